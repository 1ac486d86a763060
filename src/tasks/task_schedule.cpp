/*
 * Turns a task row's stored times and interval into the moments it runs, without writing any
 * table. Local readings pass through utc_of_reading before they meet `now`, so comparisons are
 * made in UTC. task_period_secs returns 0 for a refused interval, and its callers test for that
 * before they rely on a series. Series times come from next_run_time, which the updates after a
 * pass or a failure and the reach check share.
 */
#include "tasks/task_schedule.h"

#include "platform/clock.h"

#include <algorithm>

namespace zelk {

QDateTime utc_of_reading(const QDateTime& reading) {
    if (!reading.isValid()) return {};
    const QDateTime local(reading.date(), reading.time(), Qt::LocalTime);
    if (local.isValid()) return local.toUTC();
    // Inside the gap of spring: the offset of the day before, as a clock not yet put forward.
    const QDateTime as_utc(reading.date(), reading.time(), Qt::UTC);
    // With a clock going from UTC+1 to UTC+2 at 02:00, the reading 02:30 takes the offset 3600 and
    // becomes 01:30 UTC.
    return as_utc.addSecs(-as_utc.addDays(-1).toLocalTime().offsetFromUtc());
}

QDateTime utc_now() {
    return current_clock().now().toUTC();
}

qint64 task_period_secs(qint64 freq, qint64 frequnits) {
    if (!task_interval_refusal(freq, frequnits).isEmpty()) return 0;
    static constexpr qint64 kUnit[] = {60, 3600, 86400};
    return freq * kUnit[frequnits - 1];
}

QDateTime next_run_time(const QDateTime& at_from, qint64 freq, qint64 frequnits,
                        const QDateTime& now) {
    const qint64 period = task_period_secs(freq, frequnits);
    if (period == 0) return {};
    if (frequnits == 3 && at_from.isValid()) {
        // Days on the local calendar, so that a 09:00 task stays at 09:00 after a change.
        const QDate from = at_from.date();
        const QDate today = now.toLocalTime().date();
        // Starts near today instead of walking the series from its beginning: 1 March every 7
        // days, seen on 20 March, gives 19 / 7 = 2, so 15 March is tried, then 22 March.
        qint64 k = from < today ? std::max<qint64>(1, from.daysTo(today) / freq) : 1;
        for (;; ++k) {
            const QDateTime t =
                utc_of_reading(QDateTime(from.addDays(k * freq), at_from.time(), Qt::UTC));
            if (t > now) return t;
        }
    }
    const QDateTime start = at_from.isValid() ? utc_of_reading(at_from) : now;
    qint64 k = 1;
    // From 12:00 every 10 minutes, 12:25 gives 1500 / 600 + 1 = 3, so 12:30; a start still ahead
    // keeps k at 1.
    if (start <= now) k = start.secsTo(now) / period + 1;
    QDateTime next = start.addSecs(k * period);
    // secsTo drops milliseconds: a reading within the same second may still need one step.
    while (next <= now)
        next = next.addSecs(period);
    return next;
}

bool task_due(const TaskRow& row, const QDateTime& now) {
    if (!row.active || row.executed) return false;
    if (!row.once && task_period_secs(row.freq, row.frequnits) == 0) return false;
    if (row.nextactive.isValid()) return row.nextactive < now;
    return !row.at_from.isValid() || utc_of_reading(row.at_from) <= now;
}

std::optional<QDateTime> nextactive_in_reach(const TaskRow& row, const QDateTime& now) {
    if (!row.nextactive.isValid()) return std::nullopt;
    QDateTime reach = now.addSecs(kLongestRetryPauseSecs);
    if (!row.once) {
        if (task_period_secs(row.freq, row.frequnits) == 0) return std::nullopt;
        reach = next_run_time(row.at_from, row.freq, row.frequnits, now);
    }
    if (row.nextactive <= reach) return std::nullopt;
    return reach;
}

ScheduleUpdate schedule_after_run(const TaskRow& row, const QDateTime& now) {
    ScheduleUpdate u;
    // Once rows and refused intervals keep the stored time.
    u.nextactive = row.nextactive;
    if (row.once) {
        u.executed = true;
        return u;
    }
    if (task_period_secs(row.freq, row.frequnits) == 0) return u;
    u.nextactive = next_run_time(row.at_from, row.freq, row.frequnits, now);
    u.executed = row.to_date.isValid() && u.nextactive > utc_of_reading(row.to_date);
    return u;
}

qint64 retry_pause_secs(int failures) {
    // Failures 1, 3 and 7 give 60, 240 and 3840 seconds, the last cut to 3600; the clamp also
    // keeps the shift from going negative.
    const int doublings = std::clamp(failures - 1, 0, 6);
    return std::min(kFirstRetryPauseSecs << doublings, kLongestRetryPauseSecs);
}

ScheduleUpdate schedule_after_failure(const TaskRow& row, const QDateTime& now, int failures) {
    ScheduleUpdate u;
    u.nextactive = now.addSecs(retry_pause_secs(failures));
    if (!row.once && task_period_secs(row.freq, row.frequnits) > 0)
        u.nextactive =
            std::min(u.nextactive, next_run_time(row.at_from, row.freq, row.frequnits, now));
    return u;
}

} // namespace zelk
