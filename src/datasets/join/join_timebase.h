// The arithmetic of a join, apart from tables and windows: the regular grid of a time base, the
// span a dataset contributes to a grid over all chosen datasets, and the matching of a donor
// column onto the time base. Times are milliseconds on the wall clock (join_sources.h).
#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

namespace zelk {

// Rows of a grid from `start` in steps of `step` while the time is before `stop`: at least one
// (a stop not after the start gives the start alone). 0 for a step below 1 ms.
qint64 grid_rows(qint64 start, qint64 stop, qint64 step);

// Sample numbers 1..rows at start, start + step, ...
struct TimeBase {
    std::vector<qint64> sample;
    std::vector<qint64> msecs;
    qint64 rows() const { return qint64(msecs.size()); }
};
TimeBase make_grid(qint64 start, qint64 rows, qint64 step);

// The span a dataset gives a grid over all chosen datasets: from its oldest sample still held
// (`first`, 1-based) to one period after its last, from lastprog + start seconds.
struct DatasetSpan {
    qint64 start = 0, stop = 0, period = 0; // period in milliseconds
};
DatasetSpan dataset_span(qint64 lastprog, qint64 start_seconds, double period_seconds, qint64 first,
                         qint64 totsamples);

// The column one donor gives the time base. For each time-base time in order: a time outside
// the donor's first-to-last span (the times of its first and last timed rows), or a blank one,
// gets the no-data value; otherwise the first donor row from the search position on whose time
// differs by less than `margin` (strictly) gives its value, and the search position moves to
// one row before it; none found gives the no-data value and leaves the position. So a time
// takes the earliest sample within the margin at or after the position, not the closest.
//
// `every_1000` is told the 1-based time-base row at every 1000th row (progress).
struct Donor {
    std::vector<qint64> msecs; // kNoTime for a blank time
    std::vector<double> values;
};
std::vector<double> match_donor(const std::vector<qint64>& base, const Donor& donor, qint64 margin,
                                const std::function<void(qint64)>& every_1000 = {});

} // namespace zelk
