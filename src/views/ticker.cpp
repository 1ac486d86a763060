/*
 * Supplies the ticker that drives timed work: a maker registered with the app if there is one,
 * otherwise a Qt timer that calls tick() at each timeout.
 */
#include "views/ticker.h"

#include "app/app.h"

#include <limits>

namespace zelk {

QtTicker::QtTicker() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void QtTicker::start(qint64 interval_ms) {
    // QTimer takes an int, so longer intervals are capped; zero or less becomes 1 ms.
    timer_.start(int(qBound<qint64>(1, interval_ms, qint64(std::numeric_limits<int>::max()))));
}

std::unique_ptr<Ticker> make_ticker() {
    if (has_app()) {
        const TickerMaker& maker = app().service<TickerMaker>();
        if (maker.make) return maker.make();
    }
    return std::make_unique<QtTicker>();
}

void set_ticker_maker(std::function<std::unique_ptr<Ticker>()> make) {
    app().service<TickerMaker>().make = std::move(make);
}

} // namespace zelk
