#include "platform/clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace zelk {

namespace {

// A wait wakes at least this often on the system clock, so a condition that changes without
// an event (a flag set elsewhere) is seen promptly.
constexpr qint64 kIdleSliceMs = 10;

qint64 monotonic_ns() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed();
}

Clock* g_current = nullptr;

} // namespace

SystemClock::SystemClock() : start_ns_(monotonic_ns()) {}

qint64 SystemClock::elapsed_ms() const {
    return (monotonic_ns() - start_ns_) / 1000000;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::idle(qint64 ms) {
    if (ms <= 0) return;
    const int slice = int(std::min(ms, kIdleSliceMs));
    QThread* thread = QThread::currentThread();
    if (!QCoreApplication::instance() || !thread->eventDispatcher()) {
        QThread::msleep(ulong(slice));
        return;
    }
    // The timer guarantees that the blocking pass returns within the slice; any other event
    // (bytes arriving, a window event) returns it sooner.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(slice);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void SystemClock::idle_ns(qint64 ns) {
    if (ns <= 0) return;
    const qint64 until = monotonic_ns() + ns;
    while (monotonic_ns() < until) {
    }
}

ManualClock::ManualClock(QDateTime start) : start_(std::move(start)) {}

void ManualClock::idle_ns(qint64 ns) {
    if (ns <= 0) return;
    fine_idled_ns_ += ns;
    fine_ns_ += ns;
    const qint64 whole = fine_ns_ / 1000000;
    fine_ns_ %= 1000000;
    if (whole > 0) advance_to(elapsed_ + whole);
}

void ManualClock::idle(qint64 ms) {
    if (ms <= 0) return;
    qint64 target = elapsed_ + ms;
    if (!due_.empty()) target = std::min(target, std::max(elapsed_, due_.begin()->first));
    idled_ += target - elapsed_;
    advance_to(target);
}

void ManualClock::advance(qint64 ms) {
    advance_to(elapsed_ + std::max<qint64>(ms, 0));
}

void ManualClock::schedule(qint64 delay_ms, std::function<void()> action) {
    due_.emplace(elapsed_ + std::max<qint64>(delay_ms, 0), std::move(action));
}

void ManualClock::advance_to(qint64 target) {
    // An action may schedule further actions; take them one at a time.
    while (!due_.empty() && due_.begin()->first <= target) {
        auto node = due_.extract(due_.begin());
        elapsed_ = std::max(elapsed_, node.key());
        node.mapped()();
    }
    elapsed_ = std::max(elapsed_, target);
}

Clock& current_clock() {
    if (g_current) return *g_current;
    static SystemClock system;
    return system;
}

Clock* set_current_clock(Clock* clock) {
    Clock* previous = g_current;
    g_current = clock;
    return previous;
}

} // namespace zelk
