#include "views/graph/graph_trace.h"

#include "views/statistics.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelk {

namespace {

inline bool no_reading(double v) {
    return v == kNoDataValue || std::isnan(v);
}

struct Scale {
    double low, high, lo, hi, per_unit;
    int bottom, top;
    bool clamp;

    explicit Scale(const TraceMapping& m)
        : low(m.low), high(m.high), lo(std::min(m.low, m.high)), hi(std::max(m.low, m.high)),
          bottom(m.top + m.height), top(m.top), clamp(m.clamp) {
        const double range = m.high - m.low;
        per_unit = double(m.height) / (range == 0 ? 1.0 : range);
    }
    double limit(double v) const { return clamp ? std::clamp(v, lo, hi) : v; }
    int y(double v) const {
        // Held within the box also where no clamp applies (a huge value in percentage scale).
        const double y = bottom - std::round((v - low) * per_unit);
        return int(std::clamp(y, double(top), double(bottom)));
    }
};

// Walks the window's rows as the trace visits them: plot(sample, value, new_line) for every
// plotted row. With quick drawing each plotted row heads a group of itself and the rows passed
// over after it; the group's lowest and highest valid values are plotted too, in the order
// they came, so that passing over rows never hides a sample's extreme.
template <typename Plot>
void visit_rows(const TraceRows& rows, const TraceMapping& m, Plot&& plot) {
    const qint64 s_first = m.first_sample;
    const qint64 s_last = m.last_sample;
    const size_t end = std::min({rows.end, rows.sample.size(), rows.value.size()});
    const size_t step = size_t(std::max<qint64>(0, rows.skip)) + 1;
    const auto plotted = [&](size_t i) {
        const qint64 s = rows.sample[i];
        return s >= s_first && s <= s_last && !no_reading(rows.value[i]);
    };
    bool new_line = true;
    for (size_t i = rows.begin; i < end;) {
        const qint64 s = rows.sample[i];
        if (s < s_first || s > s_last) {
            ++i;
            continue;
        }
        const double v = rows.value[i];
        if (no_reading(v)) {
            new_line = true;
            ++i;
            continue;
        }
        plot(s, v, new_line);
        new_line = false;
        if (step == 1) {
            ++i;
            continue;
        }
        const size_t to = std::min(end, i + step);
        size_t low = i, high = i;
        for (size_t k = i + 1; k < to; ++k) {
            if (!plotted(k)) continue;
            if (rows.value[k] < rows.value[low]) low = k;
            if (rows.value[k] > rows.value[high]) high = k;
        }
        const size_t a = std::min(low, high), b = std::max(low, high);
        if (a != i) plot(rows.sample[a], rows.value[a], false);
        if (b != a && b != i) plot(rows.sample[b], rows.value[b], false);
        i = to;
    }
}

class PathBuilder {
  public:
    explicit PathBuilder(TracePath& path) : path_(path) {}
    void start_run() { path_.run_starts.push_back(path_.points.size()); }
    void add(QPoint p) {
        if (path_.points.size() > path_.run_starts.back() && path_.points.back() == p) return;
        path_.points.push_back(p);
    }

  private:
    TracePath& path_;
};

} // namespace

int TraceMapping::x(qint64 sample) const {
    const qint64 span = last_sample - first_sample;
    if (span <= 0) return left;
    return left + int((sample - first_sample) * width / span);
}

int TraceMapping::y(double value) const {
    const Scale s(*this);
    return s.y(s.limit(value));
}

TracePath every_point_trace(const TraceRows& rows, const TraceMapping& m) {
    TracePath path;
    PathBuilder out(path);
    const Scale scale(m);
    visit_rows(rows, m, [&](qint64 s, double v, bool new_line) {
        if (new_line) out.start_run();
        out.add(QPoint(m.x(s), scale.y(scale.limit(v))));
    });
    return path;
}

TracePath reduced_trace(const TraceRows& rows, const TraceMapping& m) {
    TracePath path;
    PathBuilder out(path);
    const Scale scale(m);
    const qint64 span = m.last_sample - m.first_sample;
    const qint64 width = m.width;

    // The pixel column being gathered, and the samples that fall into it: from `col_from` to
    // before `col_to`, so that most rows need no division to know their column.
    bool gathering = false;
    int col = 0;
    qint64 col_from = 0, col_to = 0;
    double first = 0, low = 0, high = 0, last = 0;
    qint64 seen = 0, low_at = 0, high_at = 0; // rows of the column, and where its extremes came

    const auto flush = [&] {
        if (!gathering) return;
        const int x = m.left + col;
        // The clamp keeps the order of values, so it can wait for the column's four.
        first = scale.limit(first);
        low = scale.limit(low);
        high = scale.limit(high);
        last = scale.limit(last);
        // Within one column the line is vertical: the lowest and the highest point cover every
        // pixel the rows between would have drawn. They go in the order they came, so a column
        // never has more points than the rows it holds.
        out.add(QPoint(x, scale.y(first)));
        const bool low_first = low_at <= high_at;
        out.add(QPoint(x, scale.y(low_first ? low : high)));
        out.add(QPoint(x, scale.y(low_first ? high : low)));
        out.add(QPoint(x, scale.y(last)));
        gathering = false;
    };
    const auto enter_column = [&](qint64 s) {
        const qint64 d = s - m.first_sample;
        if (span <= 0 || width <= 0) {
            col = 0;
            col_from = std::numeric_limits<qint64>::min();
            col_to = std::numeric_limits<qint64>::max();
            return;
        }
        col = int(d * width / span);
        // Sample offsets d with col <= d * width / span < col + 1.
        col_from = m.first_sample + (qint64(col) * span + width - 1) / width;
        col_to = m.first_sample + ((qint64(col) + 1) * span + width - 1) / width;
    };

    visit_rows(rows, m, [&](qint64 s, double v, bool new_line) {
        if (new_line) {
            flush();
            out.start_run();
        }
        if (!gathering || s < col_from || s >= col_to) {
            flush();
            enter_column(s);
            gathering = true;
            first = low = high = last = v;
            seen = low_at = high_at = 0;
            return;
        }
        ++seen;
        if (v < low) {
            low = v;
            low_at = seen;
        }
        if (v > high) {
            high = v;
            high_at = seen;
        }
        last = v;
    });
    flush();
    return path;
}

qint64 quick_drawing_skip(bool graphhispd, qint64 first_sample, qint64 last_sample) {
    const qint64 span = last_sample - first_sample;
    if (!graphhispd || span <= 500) return 0;
    return span / 500;
}

void paint_trace(QPainter& painter, const TracePath& path, const QColor& colour, double width) {
    if (path.empty()) return;
    if (width > 0) {
        painter.save();
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (size_t r = 0; r < path.runs(); ++r) {
            const size_t from = path.run_starts[r];
            const size_t to = r + 1 < path.runs() ? path.run_starts[r + 1] : path.points.size();
            if (to - from == 1)
                painter.drawPoint(path.points[from]);
            else
                painter.drawPolyline(path.points.data() + from, int(to - from));
        }
        painter.restore();
        return;
    }
    // Cosmetic, square-capped and one segment at a time: every segment covers both its end
    // pixels. A polyline would leave out the pixel at some turns, and then which pixels show
    // would depend on which points the line passes through, not only on the line itself.
    QPen pen(colour, 0, Qt::SolidLine, Qt::SquareCap);
    painter.save();
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    std::vector<QLine> lines;
    lines.reserve(path.points.size());
    for (size_t r = 0; r < path.runs(); ++r) {
        const size_t from = path.run_starts[r];
        const size_t to = r + 1 < path.runs() ? path.run_starts[r + 1] : path.points.size();
        if (to - from == 1) painter.drawPoint(path.points[from]);
        for (size_t i = from + 1; i < to; ++i)
            lines.emplace_back(path.points[i - 1], path.points[i]);
    }
    if (!lines.empty()) painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}

ValueExtremes window_extremes(const TraceRows& rows, qint64 first_sample, qint64 last_sample) {
    ValueExtremes e;
    const size_t end = std::min({rows.end, rows.sample.size(), rows.value.size()});
    double lo = 0, hi = 0;
    for (size_t i = rows.begin; i < end; ++i) {
        const qint64 s = rows.sample[i];
        if (s < first_sample || s > last_sample) continue;
        const double v = rows.value[i];
        if (no_reading(v)) continue;
        if (!e.any) {
            lo = hi = v;
            e.any = true;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    e.min = lo;
    e.max = hi;
    return e;
}

} // namespace zelk
