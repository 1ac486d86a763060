/*
 * Records the traffic of a simulated link as runs of bytes and hang-up marks, then gives it back
 * as one joined stream per direction or as readable text, one run to a line.
 */
#include "wire_log.h"

namespace zelk::sim {

void WireLog::add(WireDirection direction, const QByteArray& bytes) {
    if (direction != WireDirection::HangUp && bytes.isEmpty()) return;
    // A hang-up is always an entry of its own, even twice in a row, and it also splits a run: 58,
    // a hang-up and 50, both bytes to the logger, give three entries, where without the hang-up
    // they would join as 58 50.
    if (direction != WireDirection::HangUp && !entries_.isEmpty() &&
        entries_.last().direction == direction) {
        entries_.last().bytes += bytes;
        return;
    }
    entries_.append({direction, bytes});
}

QByteArray WireLog::received() const {
    QByteArray out;
    for (const auto& e : entries_)
        if (e.direction == WireDirection::ToLogger) out += e.bytes;
    return out;
}

QByteArray WireLog::sent() const {
    QByteArray out;
    for (const auto& e : entries_)
        if (e.direction == WireDirection::FromLogger) out += e.bytes;
    return out;
}

QString WireLog::hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString WireLog::to_text() const {
    QString out;
    for (const auto& e : entries_) {
        switch (e.direction) {
        case WireDirection::ToLogger:
            out += QStringLiteral("> ") + hex(e.bytes);
            break;
        case WireDirection::FromLogger:
            out += QStringLiteral("< ") + hex(e.bytes);
            break;
        case WireDirection::HangUp:
            out += QStringLiteral("-- hang up");
            break;
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace zelk::sim
