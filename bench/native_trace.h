// For the graph anchors: a trace drawn as plain C++ with QPainter would draw it, over the same
// columns: the extremes of the window, then per pixel column of the box the first, lowest,
// highest and last value (readings without data left out), painted as one polyline. Not a
// graph that draws every point: the same reduction a careful hand-written plot makes.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace zelk::bench {

inline bool native_missing(double v) {
    return v != v || v == -999999999.0;
}

struct NativeExtremes {
    double low = 0, high = 0;
    bool any = false;
};

inline NativeExtremes native_extremes(std::span<const double> values) {
    NativeExtremes e;
    for (double v : values) {
        if (native_missing(v)) continue;
        if (!e.any) e.low = e.high = v, e.any = true;
        e.low = std::min(e.low, v);
        e.high = std::max(e.high, v);
    }
    return e;
}

// The polyline of samples first .. last (in the box from left to left + width) between the
// values low (bottom) and high (top).
inline QPolygon native_trace(std::span<const qint64> samples, std::span<const double> values,
                             QRect box, qint64 first, qint64 last, double low, double high) {
    QPolygon points;
    const double span = double(std::max<qint64>(last - first, 1));
    const double scale = high > low ? box.height() / (high - low) : 0;
    const auto y_of = [&](double v) {
        return box.bottom() - int(std::lround((std::clamp(v, low, high) - low) * scale));
    };
    int column = -1;
    double lo = 0, hi = 0, first_v = 0, last_v = 0;
    const auto flush = [&] {
        if (column < 0) return;
        const int x = box.left() + column;
        points << QPoint(x, y_of(first_v)) << QPoint(x, y_of(lo)) << QPoint(x, y_of(hi))
               << QPoint(x, y_of(last_v));
    };
    for (size_t i = 0; i < samples.size(); ++i) {
        const double v = values[i];
        if (native_missing(v) || samples[i] < first || samples[i] > last) continue;
        const int c = int(double(samples[i] - first) / span * (box.width() - 1));
        if (c != column) {
            flush();
            column = c;
            lo = hi = first_v = v;
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        last_v = v;
    }
    flush();
    return points;
}

inline void native_paint(QPainter& painter, const QPolygon& points, QColor colour) {
    painter.setPen(QPen(colour, 0));
    painter.drawPolyline(points);
}

} // namespace zelk::bench
