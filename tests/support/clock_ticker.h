// A Ticker on a test's ManualClock: it ticks as the clock is advanced, and inside waits that
// let the clock run, as a QTimer would tick inside an exchange that lets events through.
#pragma once

#include "platform/clock.h"
#include "views/ticker.h"

#include <memory>

namespace zelk::test {

class ClockTicker final : public Ticker {
  public:
    explicit ClockTicker(ManualClock& clock) : clock_(clock) {}
    ~ClockTicker() override { *alive_ = false; }

    void start(qint64 interval_ms) override {
        ++generation_;
        interval_ = interval_ms;
        active_ = true;
        ++starts;
        arm();
    }
    void stop() override {
        ++generation_;
        active_ = false;
    }
    bool active() const override { return active_; }
    qint64 interval() const { return interval_; }

    int starts = 0;
    int ticks = 0;

  private:
    void arm() {
        clock_.schedule(interval_, [this, g = generation_, alive = alive_] {
            if (!*alive || g != generation_ || !active_) return;
            arm();
            ++ticks;
            tick();
        });
    }

    ManualClock& clock_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    qint64 interval_ = 0;
    bool active_ = false;
    int generation_ = 0;
};

} // namespace zelk::test
