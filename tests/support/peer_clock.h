// Test time for programs that talk to simulated devices on pseudo-terminals: a ManualClock
// that lets no time pass while bytes are still on their way. Before a wait lets its time go,
// the events run (in real time) until every peer is quiet; when anything moved meanwhile the
// wait looks at its condition again first, as a real wait woken by the bytes would. So time
// jumps only while the program and its peers are both waiting, and a device stamps each byte
// with the program time at which it was sent.
#pragma once

#include "platform/clock.h"
#include "sim_modem/pty_peer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <vector>

namespace zelk::test {

class PeerClock final : public Clock {
  public:
    // How long (real time) bytes may take to come through, and how long a peer whose bytes
    // nobody reads (a port closed under it) is waited for.
    static constexpr qint64 kSettleMs = 3;
    static constexpr qint64 kStuckMs = 30;

    explicit PeerClock(QDateTime start = QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8)))
        : manual_(start) {}

    void add_peer(sim::PtyPeer* peer) { peers_.push_back(peer); }
    ManualClock& manual() { return manual_; }
    void schedule(qint64 delay_ms, std::function<void()> action) {
        manual_.schedule(delay_ms, std::move(action));
    }

    qint64 elapsed_ms() const override { return manual_.elapsed_ms(); }
    QDateTime now() const override { return manual_.now(); }
    void idle(qint64 ms) override {
        if (settle()) return; // something came: the wait looks again before time goes on
        manual_.idle(ms);
    }

  private:
    qint64 moved() const {
        qint64 n = 0;
        for (const sim::PtyPeer* p : peers_)
            n += p->moved();
        return n;
    }
    bool quiet() const {
        for (const sim::PtyPeer* p : peers_)
            if (!p->quiet()) return false;
        return true;
    }
    // Runs events until the peers are quiet and nothing moved for kSettleMs; true when
    // anything moved.
    bool settle() {
        const qint64 start = moved();
        QElapsedTimer all, still;
        all.start();
        still.start();
        qint64 last = start;
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 now = moved();
            if (now != last) {
                last = now;
                still.restart();
            }
            if (still.elapsed() >= kSettleMs && (quiet() || all.elapsed() >= kStuckMs)) break;
            QThread::usleep(100);
        }
        return last != start;
    }

    ManualClock manual_;
    std::vector<sim::PtyPeer*> peers_;
};

} // namespace zelk::test
