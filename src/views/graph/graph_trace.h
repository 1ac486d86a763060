// One trace of the graph: the rows of the shown window mapped onto the plot box and joined into
// lines, with a break across every run of no-data rows.
//
// reduced_trace() keeps, of the rows that fall into one pixel column, only the first, the
// lowest, the highest and the last, so a trace costs at most four points a column however many
// samples the window holds; drawn with paint_trace() it gives the same pixels as
// every_point_trace(), which keeps every row.
#pragma once

#include <QPoint>

#include <span>
#include <vector>

class QColor;
class QPainter;

namespace zelk {

// How a sample lands on the plot box: x = left + (Sample - S) width / (E - S) and y = bottom -
// (v - low) height / (high - low), in whole pixels; a range of 0 counts as 1. With `clamp` (auto
// and manual scale) a value beyond the scale is drawn on the box's edge.
struct TraceMapping {
    int left = 0, top = 0, width = 0, height = 0;
    qint64 first_sample = 0, last_sample = 0; // S and E
    double low = 0, high = 1;
    bool clamp = true;

    int x(qint64 sample) const;
    int y(double value) const;
};

// The rows of a window and how to visit them.
struct TraceRows {
    std::span<const qint64> sample; // the copy's Sample column, row after row
    std::span<const double> value;  // the reading's converted values
    size_t begin = 0, end = 0;      // 0-based rows to visit, end excluded
    // Rows passed over after each plotted row (quick drawing); 0 plots every valid row. The
    // lowest and the highest valid value of each such group are plotted all the same.
    qint64 skip = 0;
};

struct TracePath {
    std::vector<QPoint> points;
    std::vector<size_t> run_starts; // each run is one connected line, from here to the next
    bool empty() const { return points.empty(); }
    size_t runs() const { return run_starts.size(); }
    friend bool operator==(const TracePath&, const TracePath&) = default;
};

// Rows whose Sample lies outside S .. E are not in the window and passed over; rows holding the
// no-data value (or a blank) end the present line, and the next valid row starts a new one.
TracePath reduced_trace(const TraceRows& rows, const TraceMapping& mapping);
// The same rows, every plotted point kept (only a point repeating the one before is dropped).
TracePath every_point_trace(const TraceRows& rows, const TraceMapping& mapping);

// Quick drawing: over a window wider than 500 samples, J = whole part of (E - S) / 500 rows are
// passed over after each plotted row (but for their lowest and highest value); otherwise, or
// without quick drawing, none.
qint64 quick_drawing_skip(bool graphhispd, qint64 first_sample, qint64 last_sample);

// One-pixel lines in `colour`, a lone point as a dot; with a `width` (in the painter's units,
// for paper) each run is one line of that width with round ends and joins.
void paint_trace(QPainter& painter, const TracePath& path, const QColor& colour, double width = 0);

// The smallest and the largest valid value of the window's rows (every row, plotted or not).
struct ValueExtremes {
    bool any = false;
    double min = 0, max = 0;
};
ValueExtremes window_extremes(const TraceRows& rows, qint64 first_sample, qint64 last_sample);

} // namespace zelk
