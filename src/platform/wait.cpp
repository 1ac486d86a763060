/*
 * Each wait here comes down to one loop that runs pending events, tests a condition and then idles
 * on the clock until the deadline. The millisecond pauses use it with a condition that stays
 * false. A per-thread counter goes up around every stretch that lets events run, so nested waits
 * add up.
 */
#include "platform/wait.h"

#include "platform/clock.h"

#include <QCoreApplication>

#include <algorithm>

namespace zelk {

namespace {

thread_local int pump_depth = 0;

} // namespace

EventPumpScope::EventPumpScope() {
    ++pump_depth;
}

EventPumpScope::~EventPumpScope() {
    --pump_depth;
}

int event_pump_depth() {
    return pump_depth;
}

void pump_events() {
    if (!QCoreApplication::instance()) return;
    const EventPumpScope pumping;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool wait_until(Clock& clock, const std::function<bool()>& done, qint64 timeout_ms) {
    const qint64 deadline = clock.elapsed_ms() + std::max<qint64>(timeout_ms, 0);
    for (;;) {
        pump_events();
        if (done()) return true;
        // The clock is read after the test, so a condition that comes true during a slow event
        // pass still counts, even past the deadline.
        const qint64 now = clock.elapsed_ms();
        if (now >= deadline) return false;
        const EventPumpScope pumping; // an idle clock lets events run too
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

void pause_ns(Clock& clock, qint64 ns) {
    if (ns <= 0) return;
    // 2500000 ns becomes a pause of 2 ms and an idle of 500000 ns.
    const qint64 whole_ms = ns / 1000000;
    if (whole_ms > 0) pause(clock, whole_ms);
    clock.idle_ns(ns % 1000000);
}

void pause_ns(qint64 ns) {
    pause_ns(current_clock(), ns);
}

} // namespace zelk
