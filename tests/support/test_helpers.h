// Small helpers that many tests share.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <functional>
#include <initializer_list>

namespace zelk::test {

// The bytes of the values given (each taken modulo 256).
inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// How long a wait on a peer's bytes, a socket or another process may take before the test
// calls it a hang: far past what any load on the machine needs, so only a hang reaches it.
inline constexpr int kHangMs = 60000;

// Lets events through until `done` holds; false only after `ceiling_ms` of real time. Between
// two looks it sleeps in the event loop until the next event (bytes on a socket or a
// pseudo-terminal, a timer, a signal) or a short slice, which sees what changes without an
// event of this thread (a raw pseudo-terminal end, a file another process writes).
inline bool pump_until(const std::function<bool()>& done, int ceiling_ms = kHangMs) {
    constexpr int kSliceMs = 10;
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.setSingleShot(true);
    while (!done()) {
        if (timer.elapsed() > ceiling_ms) return false;
        wake.start(kSliceMs);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Windows closed by the test are gone and what they posted is handled.
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Pending events handled `times` times over (layouts and repaints that post further events).
inline void process_events(int times) {
    for (int k = 0; k < times; ++k)
        QCoreApplication::processEvents();
}

} // namespace zelk::test
