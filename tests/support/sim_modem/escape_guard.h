// The "+++" escape of a modem in data mode: three escape characters with a guard time of
// silence before and after them. Bytes that turn out not to be an escape go on as data.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zelk::sim {

class EscapeGuard {
  public:
    explicit EscapeGuard(qint64 guard_ms = 1000) : guard_ms_(guard_ms) {}
    qint64 guard_ms() const { return guard_ms_; }

    // One byte from the program at `now_ms`: returns what passes as data now (a held-back
    // "+" run that was no escape comes out with it).
    QByteArray take(char byte, qint64 now_ms) {
        QByteArray out;
        if (held_ == 3) {
            // A byte inside the trailing guard: no escape.
            out = QByteArray(3, '+');
            held_ = 0;
        }
        const bool starts = held_ == 0 && byte == '+' && now_ms - last_ms_ >= guard_ms_;
        const bool continues = held_ > 0 && byte == '+' && now_ms - last_ms_ < guard_ms_;
        last_ms_ = now_ms;
        if (starts || continues) {
            ++held_;
            return out;
        }
        out += QByteArray(held_, '+');
        held_ = 0;
        out += byte;
        return out;
    }
    // True once `now_ms` is a guard time past a complete "+++" with nothing after it; the
    // escape is then taken.
    bool escaped(qint64 now_ms) {
        if (held_ != 3 || now_ms - last_ms_ < guard_ms_) return false;
        held_ = 0;
        return true;
    }
    // A complete "+++" waits for its trailing guard.
    bool pending() const { return held_ == 3; }
    // Data mode begins at `now_ms`: the guard before an escape counts from there.
    void restart(qint64 now_ms) {
        held_ = 0;
        last_ms_ = now_ms;
    }

  private:
    qint64 guard_ms_;
    qint64 last_ms_ = -1000000;
    int held_ = 0;
};

} // namespace zelk::sim
