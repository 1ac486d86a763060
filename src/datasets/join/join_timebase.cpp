/*
 * Holds the time arithmetic of a join, with no tables or messages: laying out a grid, working out
 * the span of a dataset and picking a donor value for each base time. dataset_span's stop and
 * grid_rows fit together, so that a grid at a dataset's own period has one row per sample. Times
 * are in milliseconds, and kNoTime marks a blank that must be kept out of the arithmetic.
 */
#include "datasets/join/join_timebase.h"

#include "datasets/join/join_sources.h"

#include <algorithm>
#include <cmath>

namespace zelk {

qint64 grid_rows(qint64 start, qint64 stop, qint64 step) {
    if (step < 1) return 0;
    if (stop <= start) return 1;
    const qint64 span = stop - start;
    // Rounds up and leaves the stop out: 0 to 100 by 30 gives 4 rows (0, 30, 60, 90), while 0 to
    // 90 gives 3.
    return span / step + (span % step ? 1 : 0);
}

TimeBase make_grid(qint64 start, qint64 rows, qint64 step) {
    TimeBase t;
    t.sample.reserve(size_t(std::max<qint64>(rows, 0)));
    t.msecs.reserve(size_t(std::max<qint64>(rows, 0)));
    for (qint64 i = 0; i < rows; ++i) {
        t.sample.push_back(i + 1);
        t.msecs.push_back(start + i * step);
    }
    return t;
}

DatasetSpan dataset_span(qint64 lastprog, qint64 start_seconds, double period_seconds, qint64 first,
                         qint64 totsamples) {
    DatasetSpan s;
    s.period = std::llround(period_seconds * 1000.0);
    const qint64 origin = lastprog + start_seconds * 1000;
    s.start = origin + s.period * (first - 1);
    // One period past the last sample: 10 samples at 60 s from sample 1 span 600 s, which
    // grid_rows turns into 10 rows.
    s.stop = origin + s.period * totsamples;
    return s;
}

std::vector<double> match_donor(const std::vector<qint64>& base, const Donor& donor, qint64 margin,
                                const std::function<void(qint64)>& every_1000) {
    // Each row starts as no-data and changes only when a donor row is found.
    std::vector<double> out(base.size(), kNoData);
    const std::vector<qint64>& t = donor.msecs;
    const size_t m = std::min(t.size(), donor.values.size());
    // The span: the first and the last donor rows that have a time.
    size_t first = 0, last = m;
    while (first < m && t[first] == kNoTime)
        ++first;
    while (last > first && t[last - 1] == kNoTime)
        --last;
    const bool any = first < last;
    const qint64 first_time = any ? t[first] : 0, last_time = any ? t[last - 1] : 0;
    // Times in order (the usual case) are searched by halving, with the same result as the
    // record-by-record search: the first row from the position whose time is above
    // time - margin is the only candidate.
    bool ordered = true;
    // One blank time or one step backwards is enough to switch to the record-by-record search,
    // since halving needs sorted times.
    for (size_t j = 0; j + 1 < m && ordered; ++j)
        ordered = t[j] != kNoTime && t[j + 1] != kNoTime && t[j] <= t[j + 1];

    size_t p = 0;
    for (size_t i = 0; i < base.size(); ++i) {
        if (every_1000 && (i + 1) % 1000 == 0) every_1000(qint64(i + 1));
        const qint64 time = base[i];
        // Base times outside the donor's span stay at no-data even when its first or last sample
        // lies within the margin.
        if (!any || time == kNoTime || time < first_time || time > last_time) continue;
        size_t found = m;
        if (ordered) {
            const auto at =
                std::upper_bound(t.begin() + qsizetype(p), t.begin() + qsizetype(m), time - margin);
            const size_t j = size_t(at - t.begin());
            // The earliest sample within the margin wins, not the nearest: for time 100 and margin
            // 10, donor times 92 and 100 give 92. A sample exactly at 90 or 110 is outside.
            if (j < m && t[j] < time + margin) found = j;
        } else {
            for (size_t j = p; j < m; ++j) {
                if (t[j] == kNoTime) continue;
                const qint64 d = t[j] - time;
                if (d < margin && -d < margin) {
                    found = j;
                    break;
                }
            }
        }
        if (found == m) continue;
        out[i] = donor.values[found];
        // The next search starts one row before this match, so a donor row can serve several base
        // times. This relies on base times that mostly rise, because rows before p are not
        // searched.
        p = found > 0 ? found - 1 : 0;
    }
    return out;
}

} // namespace zelk
