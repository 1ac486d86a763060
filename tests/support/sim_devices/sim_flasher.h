// A simulated dodez ivuvuza on a pseudo-terminal, as a console on a serial port meets it. "R"
// asks for its reading: five fields of 13 characters (the current temperature, then the
// trigger temperatures of slots 1-4, each value in characters 5-9) and a line end. A flasher
// that is asleep answers "?" first. A trigger is set by a line of the slot digit, "=", the
// temperature and a carriage return, answered "OK" and a line end.
//
// Each byte it hears is stamped with the test's time, so a test can see the pauses between
// the characters of a write.
#pragma once

#include "pty_peer.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <functional>
#include <optional>

namespace zelk::sim {

class SimFlasher {
  public:
    explicit SimFlasher(std::function<qint64()> now_ms);

    bool open();
    PtyPeer& pty() { return pty_; }
    QString slave_path() const { return pty_.slave_path(); }

    // --- The flasher ---
    double current() const { return current_; }
    void set_current(double degrees) { current_ = degrees; }
    double trigger(int slot) const { return triggers_[size_t(slot - 1)]; }
    void set_trigger(int slot, double degrees) { triggers_[size_t(slot - 1)] = degrees; }
    // Its reading as it sends it: 65 characters of fields, then `tail` (a line end by default).
    QByteArray reading(const QByteArray& tail = "\r\n") const;

    // --- The script ---
    // The next `answers` requests are answered "?" (-1: every one).
    void set_asleep(int answers) { asleep_ = answers; }
    // Every request is answered with `reply` in place of its reading (nothing: its own again).
    void set_reply(std::optional<QByteArray> reply) { reply_ = std::move(reply); }
    // Lines for `slot` get no "OK" `times` times (-1: never).
    void refuse_slot(int slot, int times) { refused_[size_t(slot - 1)] = times; }

    // --- What happened ---
    int requests() const { return requests_; }
    struct Line {
        int slot = 0;
        QByteArray value;    // between "=" and the carriage return
        QList<qint64> times; // when each byte came, from the digit to the carriage return
    };
    const QList<Line>& lines() const { return lines_; }

  private:
    void on_bytes(const QByteArray& bytes);
    void take_line();

    PtyPeer pty_;
    std::function<qint64()> now_ms_;
    double current_ = 12.5;
    std::array<double, 4> triggers_{20.0, 5.0, 2.0, 0.0};
    int asleep_ = 0;
    std::optional<QByteArray> reply_;
    std::array<int, 4> refused_{};
    int requests_ = 0;
    QByteArray line_;
    QList<qint64> line_times_;
    QList<Line> lines_;
};

} // namespace zelk::sim
