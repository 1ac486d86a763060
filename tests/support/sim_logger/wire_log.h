// Everything the simulated logger received and sent, in order, for tests to compare.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zelk::sim {

enum class WireDirection {
    ToLogger,   // bytes the program sent
    FromLogger, // bytes the logger answered
    HangUp,     // the logger dropped the link here
};

struct WireEntry {
    WireDirection direction;
    QByteArray bytes;
};

class WireLog {
  public:
    // Bytes in the same direction as the last entry join it.
    void add(WireDirection direction, const QByteArray& bytes);
    void clear() { entries_.clear(); }

    const QList<WireEntry>& entries() const { return entries_; }
    QByteArray received() const; // all bytes to the logger
    QByteArray sent() const;     // all bytes from the logger

    // One line per entry: "> 58 50" for bytes to the logger, "< 78" for its answers,
    // "-- hang up" where the link was dropped; upper-case hex.
    QString to_text() const;
    static QString hex(const QByteArray& bytes);

  private:
    QList<WireEntry> entries_;
};

} // namespace zelk::sim
