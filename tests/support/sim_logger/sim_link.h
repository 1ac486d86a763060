// A link in front of a SimLogger: hands received bytes to it and sends its answer runs, pausing
// between bytes and dropping the connection as the runs ask. Runs in the caller's event loop.
#pragma once

#include "sim_logger.h"

#include <QObject>
#include <QTimer>

#include <deque>

namespace zelk::sim {

class SimLink : public QObject {
    Q_OBJECT
  public:
    // The logger must outlive the link.
    explicit SimLink(SimLogger& logger, QObject* parent = nullptr);

    SimLogger& logger() { return logger_; }
    // Answer bytes not yet written (slow replies).
    qsizetype pending_bytes() const;

  signals:
    // After every delivery: what came in and what the logger answered at once.
    void traffic(const QByteArray& received, const QByteArray& answered);
    // The logger dropped the link (a misbehaviour) or the peer went away.
    void link_dropped();

  protected:
    void deliver(const QByteArray& in);
    // A new peer: the logger forgets any half-received request; queued answers are dropped.
    void restart();
    void discard_queue();

    virtual void write_out(const QByteArray& bytes) = 0;
    virtual void drop_link() = 0;

  private:
    void pump();

    SimLogger& logger_;
    std::deque<SimOutput> queue_;
    QTimer pace_;
};

} // namespace zelk::sim
