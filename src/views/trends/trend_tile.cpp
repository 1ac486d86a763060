/*
 * Turns one column of bin averages into scale texts and bar heights, finding the range of the
 * readings first and then measuring each bar against it.
 */
#include "views/trends/trend_tile.h"

#include "views/number_text.h"
#include "views/statistics.h"

#include <cmath>

namespace zelk {

QByteArray trend_scale_text(double value, int decimals) {
    return fixed_number_text(value, 10, qMax(0, decimals));
}

TrendTileDrawing draw_trend_tile(std::span<const double> bins, int decimals,
                                 const QByteArray& units, TrendPeriod period) {
    TrendTileDrawing d;
    const TrendPeriodInfo& info = trend_period_info(period);
    d.left_label = info.left_label;
    d.right_label = info.right_label;
    const int n = int(std::min<size_t>(bins.size(), kTrendBars));
    d.plot_width = kTrendBarWidth * n + 2;
    d.bar_height.assign(size_t(n), 0);
    const QByteArray u = units.trimmed();

    double max = 0, min = 0;
    for (int k = 0; k < n; ++k) {
        const double v = bins[size_t(k)];
        if (is_no_data(v)) continue;
        if (!d.has_data) {
            max = min = v;
            d.has_data = true;
        }
        max = std::max(max, v);
        min = std::min(min, v);
    }
    if (!d.has_data) {
        d.scale_middle = "No Data";
        return d;
    }
    // A range whose ends would print the same is widened, which also keeps the division below from
    // being by zero: a column holding only 20 gets 19.5 to 20.5, a middle text with one extra
    // decimal and bars of 50 pixels.
    if (trend_scale_text(max, decimals) == trend_scale_text(min, decimals)) {
        max += 0.5;
        min -= 0.5;
    }
    const double mid = min + (max - min) / 2;
    const double range = max - min;
    d.scale_top = trend_scale_text(max, decimals) + u;
    d.scale_middle = trend_scale_text(mid, range <= 1 ? decimals + 1 : decimals) + u;
    d.scale_bottom = trend_scale_text(min, decimals) + u;
    for (int k = 0; k < n; ++k) {
        const double v = bins[size_t(k)];
        if (is_no_data(v) || range <= 0) continue;
        // On a scale from 10 to 20, a 15 gives 50 pixels; the minimum gives 0 and so stays hidden.
        d.bar_height[size_t(k)] = int(std::lround((v - min) / range * double(kTrendBarFullHeight)));
    }
    return d;
}

} // namespace zelk
