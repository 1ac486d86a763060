// The program's sense of time, injectable so that time-outs and pauses can be tested without
// sleeping.
//
// Every time-out, pause and "now" in the program reads the current Clock. The App installs its
// clock as current for its lifetime; without one the system clock serves.
#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <functional>
#include <map>

namespace zelk {

class Clock {
  public:
    virtual ~Clock() = default;

    // Monotonic milliseconds since an arbitrary start; never goes back.
    virtual qint64 elapsed_ms() const = 0;

    // Local wall-clock date and time.
    virtual QDateTime now() const = 0;

    // Called by the wait primitive while it has nothing to do: lets at most `ms` (> 0) pass.
    // The system clock blocks in the event loop until an event arrives or a short slice ends;
    // a manual clock advances its own time and returns at once.
    virtual void idle(qint64 ms) = 0;

    // A pause finer than the millisecond (the gap between the bytes of a paced write): lets
    // `ns` (> 0) nanoseconds pass without running events. By default whole milliseconds,
    // rounded up.
    virtual void idle_ns(qint64 ns) {
        if (ns > 0) idle((ns + 999999) / 1000000);
    }
};

// Real time: QElapsedTimer and the computer's clock.
class SystemClock final : public Clock {
  public:
    SystemClock();
    qint64 elapsed_ms() const override;
    QDateTime now() const override;
    void idle(qint64 ms) override;
    // Waits on the clock's own reading: a sleep would round up to the scheduler's slice.
    void idle_ns(qint64 ns) override;

  private:
    qint64 start_ns_ = 0;
};

// Test time: stands still until advanced. A wait advances it straight to the wait's deadline,
// or to the next scheduled action when that comes first, so a 10 s time-out passes instantly.
// Actions scheduled at a time run when the clock reaches it (in time order), which lets a test
// make something happen "after 300 ms" inside a wait.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(12, 0)));

    qint64 elapsed_ms() const override { return elapsed_; }
    QDateTime now() const override { return start_.addMSecs(elapsed_); }
    void idle(qint64 ms) override;
    // Adds to the time below the millisecond; each whole millisecond so gathered moves the
    // clock on.
    void idle_ns(qint64 ns) override;

    // Moves time on by `ms` (>= 0), running the actions that fall due on the way.
    void advance(qint64 ms);
    // Runs `action` when the clock reaches `elapsed_ms()` + `delay_ms`.
    void schedule(qint64 delay_ms, std::function<void()> action);
    // Sets the wall-clock reading without touching the monotonic time.
    void set_now(const QDateTime& now) { start_ = now.addMSecs(-elapsed_); }
    // Total time that waits have let pass (what a real run would have slept).
    qint64 idled_ms() const { return idled_ns() / 1000000; }
    qint64 idled_ns() const { return idled_ * 1000000 + fine_idled_ns_; }

  private:
    void advance_to(qint64 target);

    QDateTime start_;
    qint64 elapsed_ = 0;
    qint64 idled_ = 0;
    qint64 fine_ns_ = 0;       // idle_ns time not yet a whole millisecond of elapsed_
    qint64 fine_idled_ns_ = 0; // all idle_ns time
    std::multimap<qint64, std::function<void()>> due_;
};

// The current clock: the one installed last, else a process-wide SystemClock.
Clock& current_clock();
// Installs `clock` (nullptr: back to the system clock) and returns the one it replaces, so an
// owner can put it back. The caller keeps ownership.
Clock* set_current_clock(Clock* clock);

} // namespace zelk
