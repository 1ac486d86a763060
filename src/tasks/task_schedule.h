// When a task runs: the pure arithmetic of the scheduler on wall-clock readings (task_tables.h).
#pragma once

#include "tasks/task_tables.h"

#include <QDateTime>

namespace zelk {

// The interval in seconds: freq x 60 (units 1), x 3600 (2), x 86400 (3); 0 for an interval
// the scheduler refuses (task_interval_refusal).
qint64 task_period_secs(qint64 freq, qint64 frequnits);

// The first time of the series at_from + k x period (k = 1, 2, ...) later than `now`; with no
// at_from the series starts at `now`. `period_secs` must be positive.
QDateTime next_run_time(const QDateTime& at_from, qint64 period_secs, const QDateTime& now);

// Whether the scheduler runs the row at `now`: active, not finished, and due: `nextactive`
// earlier than now, or, for a row never run (`nextactive` empty), its at_from reached (an
// empty at_from counts as reached). A periodic row with an interval the scheduler refuses is
// never due.
bool task_due(const TaskRow& row, const QDateTime& now);

// The schedule fields after a run that ended at `now`.
struct ScheduleUpdate {
    QDateTime nextactive;
    bool executed = false;
};
// Once rows are finished. Periodic rows wait for the next time of their series and are
// finished when it lies after to_date (an empty to_date never finishes them).
ScheduleUpdate schedule_after_run(const TaskRow& row, const QDateTime& now);

} // namespace zelk
