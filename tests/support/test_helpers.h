// Small helpers that many tests share.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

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

// Lets events through until `done` holds; false after `limit_ms` of real time.
inline bool pump_until(const std::function<bool()>& done, int limit_ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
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
