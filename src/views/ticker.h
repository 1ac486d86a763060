// A repeating timer the views' logic can be given, so tests drive it on a manual clock: the
// real-time display's read timer and the alarm pop-ups' 3-second sound repetition.
#pragma once

#include <QTimer>

#include <functional>
#include <memory>

namespace zelk {

class Ticker {
  public:
    virtual ~Ticker() = default;
    // (Re)starts ticking every `interval_ms` (> 0) from now.
    virtual void start(qint64 interval_ms) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;

    // Called on every tick; set by the owner.
    std::function<void()> on_tick;

  protected:
    void tick() {
        if (on_tick) on_tick();
    }
};

// A QTimer on the event loop.
class QtTicker final : public Ticker {
  public:
    QtTicker();
    void start(qint64 interval_ms) override;
    void stop() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};

// Makes the tickers of the views: QtTickers unless a test set its own maker on the App.
std::unique_ptr<Ticker> make_ticker();
struct TickerMaker {
    std::function<std::unique_ptr<Ticker>()> make;
};
void set_ticker_maker(std::function<std::unique_ptr<Ticker>()> make);

} // namespace zelk
