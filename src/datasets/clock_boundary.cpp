#include "datasets/clock_boundary.h"

#include <array>

namespace zelk {

namespace {

// The interval of each index in seconds; every one divides a day, so the boundaries fall on
// the same clock times every day.
constexpr std::array<int, 8> kIntervals{600, 900, 1800, 3600, 7200, 10800, 14400, 21600};

} // namespace

int nextboundary(const QDateTime& nowtime, int periodindex) {
    if (periodindex < 1 || periodindex > int(kIntervals.size()) || !nowtime.isValid()) return 0;
    const int interval = kIntervals[size_t(periodindex - 1)];
    const QTime t = nowtime.time();
    const int seconds = t.hour() * 3600 + t.minute() * 60 + t.second();
    // The first k from 1 on at which nowtime + k meets a boundary; the boundary now does not count.
    const int k = interval - seconds % interval;
    return k - 1;
}

} // namespace zelk
