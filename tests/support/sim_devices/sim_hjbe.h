// A simulated HJ-BE water-level sensor on a pseudo-terminal. Its commands: "L" (zero point),
// "H" (high point), the three letters "CAL" (recalculate the calibration), "R" (reading), "Z"
// (diagnostic reading), "S" and five digits (a fixed output value), "F" (full-scale output
// for a minute), "K" and four digits (reference in mV), "O" and four digits (output span in
// mV), "V" (version). Each answer is the command's letter, a carriage return and a line feed,
// then its text, padded to the command's reply length.
#pragma once

#include "pty_peer.h"

#include <QByteArray>
#include <QByteArrayList>

namespace zelk::sim {

class SimHjbe {
  public:
    SimHjbe();

    bool open();
    PtyPeer& pty() { return pty_; }
    QString slave_path() const { return pty_.slave_path(); }

    // The reply length of a command's first letter ('C' for "CAL"); 0 for none.
    static qsizetype reply_length(char letter);

    // --- The sensor ---
    void set_level_mm(int mm) { level_mm_ = mm; }
    int span_mv() const { return span_mv_; }
    int reference_mv() const { return reference_mv_; }
    int calibrations() const { return calibrations_; }

    // --- The script ---
    // The next `requests` commands get no answer.
    void set_silent(int requests) { silent_ = requests; }
    // Answers `delta` characters longer (negative: shorter) than they should be.
    void set_length_error(int delta) { delta_ = delta; }

    // --- What happened ---
    // Every complete command as it came ("L", "CAL", "S00250", "O0999", ...).
    const QByteArrayList& commands() const { return commands_; }

  private:
    void on_bytes(const QByteArray& bytes);
    void take(const QByteArray& command);
    QByteArray answer_text(const QByteArray& command);

    PtyPeer pty_;
    QByteArray pending_;
    int level_mm_ = 1234;
    int span_mv_ = 2000;
    int reference_mv_ = 2400;
    int calibrations_ = 0;
    bool zero_ = false, high_ = false;
    int silent_ = 0;
    int delta_ = 0;
    QByteArrayList commands_;
};

} // namespace zelk::sim
