#include "tasks/task_schedule.h"

namespace zelk {

qint64 task_period_secs(qint64 freq, qint64 frequnits) {
    if (!task_interval_refusal(freq, frequnits).isEmpty()) return 0;
    static constexpr qint64 kUnit[] = {60, 3600, 86400};
    return freq * kUnit[frequnits - 1];
}

QDateTime next_run_time(const QDateTime& at_from, qint64 period_secs, const QDateTime& now) {
    const QDateTime start = at_from.isValid() ? at_from : now;
    qint64 k = 1;
    if (start <= now) k = start.secsTo(now) / period_secs + 1;
    QDateTime next = start.addSecs(k * period_secs);
    // secsTo drops milliseconds: a reading within the same second may still need one step.
    while (next <= now)
        next = next.addSecs(period_secs);
    return next;
}

bool task_due(const TaskRow& row, const QDateTime& now) {
    if (!row.active || row.executed) return false;
    if (!row.once && task_period_secs(row.freq, row.frequnits) == 0) return false;
    if (row.nextactive.isValid()) return row.nextactive < now;
    return !row.at_from.isValid() || row.at_from <= now;
}

ScheduleUpdate schedule_after_run(const TaskRow& row, const QDateTime& now) {
    ScheduleUpdate u;
    u.nextactive = row.nextactive;
    if (row.once) {
        u.executed = true;
        return u;
    }
    const qint64 period = task_period_secs(row.freq, row.frequnits);
    if (period == 0) return u;
    u.nextactive = next_run_time(row.at_from, period, now);
    u.executed = row.to_date.isValid() && u.nextactive > row.to_date;
    return u;
}

} // namespace zelk
