// Test time for programs that talk to real local servers and in-process simulated devices: a
// ManualClock that lets no time pass while anything is still moving. Before a wait lets its
// time go, events run in real time until every probe stands still for kSettleMs (kStuckMs
// while a probe says something is under way, as a server needs a moment to answer); when
// anything moved meanwhile the wait looks at its condition again first. So time jumps only
// while the program and its peers are all waiting, and a server that never answers costs
// kStuckMs of real time, however long the program's time-out.
#pragma once

#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <vector>

namespace zelk::test {

class NetClock final : public Clock {
  public:
    static constexpr qint64 kSettleMs = 2;
    static constexpr qint64 kStuckMs = 400;

    explicit NetClock(QDateTime start = QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8)))
        : manual_(std::move(start)) {}

    // A count that grows whenever the peer or the program's transfers move.
    void add_activity(std::function<qint64()> moved) { moved_.push_back(std::move(moved)); }
    // True while something is under way that will move again without the program's time.
    void add_busy(std::function<bool()> busy) { busy_.push_back(std::move(busy)); }

    ManualClock& manual() { return manual_; }
    void schedule(qint64 delay_ms, std::function<void()> action) {
        manual_.schedule(delay_ms, std::move(action));
    }

    qint64 elapsed_ms() const override { return manual_.elapsed_ms(); }
    QDateTime now() const override { return manual_.now(); }
    void idle(qint64 ms) override {
        if (settle()) return;
        manual_.idle(ms);
    }

  private:
    qint64 moved() const {
        qint64 n = 0;
        for (const auto& m : moved_)
            n += m();
        return n;
    }
    bool busy() const {
        for (const auto& b : busy_)
            if (b()) return true;
        return false;
    }
    bool settle() {
        const qint64 start = moved();
        qint64 last = start;
        QElapsedTimer still;
        still.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 now = moved();
            if (now != last) {
                last = now;
                still.restart();
            }
            const qint64 quiet = still.elapsed();
            if (quiet >= kSettleMs && (!busy() || quiet >= kStuckMs)) break;
            QThread::usleep(100);
        }
        return last != start;
    }

    ManualClock manual_;
    std::vector<std::function<qint64()>> moved_;
    std::vector<std::function<bool()>> busy_;
};

} // namespace zelk::test
