// What a trend tile draws from its column of `trend`: the scale's three texts, the time labels
// and one bar height per bin. Pure: the tile widget (trend_tile_widget.h) paints it.
#pragma once

#include "views/gauge_colours.h"
#include "views/trends/trend_period.h"

#include <QByteArray>

#include <span>
#include <vector>

namespace zelk {

// The tile's column, fixed once when the window adds it (`setup`).
struct TrendTileSetup {
    int indexnumber = 0; // value column i, 1-based
    int fieldnumber = 0; // its column in `trend` (and `active`), 1-based
    QByteArray caption;  // long name, ":" and reading kind, each trimmed
    QByteArray units;    // trimmed
    int decimalplace = 0;
    GaugeColours colours; // bar and plot background
};

inline constexpr int kTrendBarWidth = 5;
inline constexpr int kTrendBarFullHeight = 100; // pixels of a bar at the top of the scale

struct TrendTileDrawing {
    QByteArray scale_top, scale_middle, scale_bottom;
    QByteArray left_label, right_label;
    // One per bin, in pixels; 0: the bar is hidden (the scale's minimum or an empty bin).
    std::vector<int> bar_height;
    int plot_width = 2;    // 5 x bins + 2
    bool has_data = false; // some bin holds a reading
};

// drawtrend of a tile: max and min over the bins holding a reading (an empty bin, no-data, is
// left out); equal at `decimals` places widens the scale by 0.5 each way; the middle text gets
// one decimal more when the scale spans at most 1. Without any reading every bar is hidden and
// the middle text says "No Data".
TrendTileDrawing draw_trend_tile(std::span<const double> bins, int decimals,
                                 const QByteArray& units, TrendPeriod period);

// The scale texts' number form: fixed-point in at most 10 characters, without blanks.
QByteArray trend_scale_text(double value, int decimals);

} // namespace zelk
