// When a task runs: the pure arithmetic of the scheduler.
//
// The tables hold `at_from` and `to_date` as the local wall-clock readings the user set (as
// the editor shows them), but `nextactive` and `lastactive` in UTC, so that the schedule
// follows real time through the changes of summer time: an hour that the clock repeats in
// autumn neither stops a task nor runs it early. Intervals in minutes and hours are counted in
// real time; intervals in days keep the local time of day of `at_from`.
#pragma once

#include "tasks/task_tables.h"

#include <QDateTime>

#include <optional>

namespace zelk {

// A local wall-clock reading as the tables hold it (task_tables.h), in UTC. A reading inside
// the gap of spring counts with the offset before the gap; one inside the hour repeated in
// autumn as the system zone resolves it.
QDateTime utc_of_reading(const QDateTime& reading);
// The current clock's time in UTC.
QDateTime utc_now();

// The interval in seconds: freq x 60 (units 1), x 3600 (2), x 86400 (3); 0 for an interval
// the scheduler refuses (task_interval_refusal).
qint64 task_period_secs(qint64 freq, qint64 frequnits);

// The first time (UTC) of the series at_from + k x interval (k = 1, 2, ...) later than `now`
// (UTC); with no at_from the series starts at `now`. The interval must not be refused.
QDateTime next_run_time(const QDateTime& at_from, qint64 freq, qint64 frequnits,
                        const QDateTime& now);

// Whether the scheduler runs the row at `now` (UTC): active, not finished, and due:
// `nextactive` earlier than now, or, for a row never run (`nextactive` empty), its at_from
// reached (an empty at_from counts as reached). A periodic row with an interval the scheduler
// refuses is never due.
bool task_due(const TaskRow& row, const QDateTime& now);

// A `nextactive` further ahead than any run could have set it (the clock was put back, or an
// older table holds a local reading there) is brought back to the next time of the series;
// for a once row to now plus the longest retry pause. Nothing when the stored one stands.
std::optional<QDateTime> nextactive_in_reach(const TaskRow& row, const QDateTime& now);

// The schedule fields after a run that ended at `now` (UTC).
struct ScheduleUpdate {
    QDateTime nextactive;
    bool executed = false;
};
// A passed run: once rows are finished. Periodic rows wait for the next time of their series
// and are finished when it lies after to_date (an empty to_date never finishes them).
ScheduleUpdate schedule_after_run(const TaskRow& row, const QDateTime& now);

inline constexpr qint64 kFirstRetryPauseSecs = 60;
inline constexpr qint64 kLongestRetryPauseSecs = 3600;
// The pause after `failures` failed runs in a row (1 for the first): 1, 2, 4 ... minutes, at
// most an hour, so that a failing task neither hammers its logger nor waits a whole interval.
qint64 retry_pause_secs(int failures);
// A failed run (`failures` in a row, this one included): due again after the retry pause, a
// periodic row no later than the next time of its series. Nothing is finished by a failure.
ScheduleUpdate schedule_after_failure(const TaskRow& row, const QDateTime& now, int failures);

} // namespace zelk
