// A simulated bench tester box on a pseudo-terminal. Every command is "T" and one byte, the
// command number. Command 0 answers "Ver." and the version times ten as one byte; every other
// command answers "OK", commands 24 to 27 with the sensed alarm state as a byte before it.
#pragma once

#include "pty_peer.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace zelk::sim {

class SimTesterBox {
  public:
    SimTesterBox();

    bool open();
    PtyPeer& pty() { return pty_; }
    QString slave_path() const { return pty_.slave_path(); }

    // --- The box ---
    void set_version(int tenths) { version_ = tenths; }
    // The alarm state sensed by command n (24-27); by default 0.
    std::function<int(int command)> alarm_state;
    // Told of every command before it is answered (a test moves the logger on command 23).
    std::function<void(int command)> on_command;

    // --- The script ---
    // The next `commands` commands get no answer.
    void set_silent(int commands) { silent_ = commands; }
    // Answers without the "OK" (or the "Ver." marker).
    void set_no_ack(bool on) { no_ack_ = on; }

    // --- What happened ---
    const QList<int>& commands() const { return commands_; }

  private:
    void on_bytes(const QByteArray& bytes);

    PtyPeer pty_;
    QByteArray pending_;
    int version_ = 12;
    int silent_ = 0;
    bool no_ack_ = false;
    QList<int> commands_;
};

} // namespace zelk::sim
