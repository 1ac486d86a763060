// The next clock boundary of a logging interval (the USER-mode start on a boundary).
#pragma once

#include <QDateTime>

namespace zelk {

// Seconds to wait from `nowtime` (local clock time; fractions of a second ignored) so that the
// next second lands on the next boundary of interval `periodindex` strictly after it, less one:
// 1 10 minutes, 2 15 minutes, 3 30 minutes, 4 1 hour, 5 2 hours, 6 3 hours, 7 4 hours, 8 6 hours,
// each boundary at second 0 of a minute (and hour) the interval divides. 10:09:59 with index 1
// gives 0, 10:10:00 gives 599. 0 for an index outside 1 to 8.
int nextboundary(const QDateTime& nowtime, int periodindex);

} // namespace zelk
