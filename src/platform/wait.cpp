#include "platform/wait.h"

#include "platform/clock.h"

#include <QCoreApplication>

#include <algorithm>

namespace zelk {

void pump_events() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool wait_until(Clock& clock, const std::function<bool()>& done, qint64 timeout_ms) {
    const qint64 deadline = clock.elapsed_ms() + std::max<qint64>(timeout_ms, 0);
    for (;;) {
        pump_events();
        if (done()) return true;
        const qint64 now = clock.elapsed_ms();
        if (now >= deadline) return false;
        clock.idle(deadline - now);
    }
}

bool wait_until(const std::function<bool()>& done, qint64 timeout_ms) {
    return wait_until(current_clock(), done, timeout_ms);
}

void pause(Clock& clock, qint64 ms) {
    wait_until(
        clock, [] { return false; }, ms);
}

void pause(qint64 ms) {
    pause(current_clock(), ms);
}

} // namespace zelk
