/*
 * Implements both echo pings on the virtual byte calls of whichever transport runs them, hands out
 * the current transport, and writes the statuslog table. A ping clears old input, sends its
 * letter, waits on the current clock and passes only when the reply is that letter in lower case.
 * Its outcome goes through statuslog_append, which drops the line while the switch is off.
 */
#include "link/serial_transport.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/table_access.h"
#include "platform/clock.h"
#include "platform/wait.h"

#include <algorithm>

namespace zelk {

namespace {

char lower_case(char letter) {
    return (letter >= 'A' && letter <= 'Z') ? char(letter - 'A' + 'a') : letter;
}

// The size is tested first, so an empty reply is never indexed; X passes only on the single byte
// x.
bool is_echo(const QByteArray& reply, char letter) {
    return reply.size() == 1 && reply[0] == lower_case(letter);
}

QByteArray seconds_text(qint64 ms) {
    return QByteArray::number(double(ms) / 1000.0, 'f', 3);
}

QByteArray code_text(const QByteArray& reply) {
    // The cast through quint8 keeps byte 0xFF at 255 where char is signed; an empty reply shows as
    // 0.
    return QByteArray::number(reply.isEmpty() ? 0 : int(quint8(reply[0])));
}

// The reply as a log line shows it: "nothing" (the byte 0 or the empty text) shows as nothing,
// so no NUL reaches the table.
QByteArray shown(const QByteArray& reply) {
    if (reply.isEmpty() || reply[0] == '\0') return {};
    return reply.left(1);
}

QByteArray baud_word() {
    return saved_baud_code() == 4 ? " Low Baud" : " High baud";
}

} // namespace

bool SerialTransport::ping_high_rate(char letter, int tries, qint64 wait_ms) {
    Clock& clock = current_clock();
    const QByteArray sent(1, letter);
    const QByteArray head = "Ping - Sent " + sent;
    ClearSerialBuff();
    QByteArray reply(1, '\0');
    for (int attempt = 1; attempt <= tries; ++attempt) {
        // Drops what came in since the last try, so an old byte is not read as this try's answer.
        ClearSerialBuff();
        PutSerialChar(sent);
        pump_events();
        const qint64 start = clock.elapsed_ms();
        bool timed_out = false;
        // A closed port skips the wait, and the read that follows then decides the try.
        if (portopen())
            timed_out = !wait_until(
                clock, [this] { return inbuffercount() > 0; }, wait_ms);
        if (timed_out) {
            statuslog_append(head + "   Time Out " + seconds_text(clock.elapsed_ms() - start));
        } else {
            reply = GetSerialChar();
            if (is_echo(reply, letter)) {
                statuslog_append(head + "   got Char " + code_text(reply) + " " + shown(reply) +
                                 baud_word() + " Time=" + seconds_text(clock.elapsed_ms() - start) +
                                 " Retrys=" + QByteArray::number(attempt) + "Pass");
                return true;
            }
        }
        statuslog_append(head + "   got Char " + code_text(reply) + " " + shown(reply) +
                         baud_word() + "Time=" + seconds_text(clock.elapsed_ms() - start) +
                         " Retrys=" + QByteArray::number(attempt) + " Fail");
    }
    return false;
}

bool SerialTransport::ping_low_rate(char letter, qint64 wait_ms) {
    Clock& clock = current_clock();
    const QByteArray sent(1, letter);
    QByteArray reply(1, '\0');
    ClearSerialBuff();
    PutSerialChar(sent);
    const qint64 start = clock.elapsed_ms();
    // The reads share one wait counted from the first send: with 600 ms, a wrong byte at 200
    // leaves 400 for the next.
    auto passed = [&] { return clock.elapsed_ms() - start; };
    for (int reads = 0; reads < 3;) {
        // A closed port has nothing to wait for.
        if (portopen()) {
            wait_until(
                clock, [this] { return inbuffercount() > 0; },
                std::max<qint64>(wait_ms - passed(), 0));
            if (passed() >= wait_ms) break;
        }
        reply = GetSerialChar();
        if (letter == 'X' && reply == "a") {
            // The logger was not ready for the ping: ask again, within the same wait.
            reply = QByteArray(1, '\0');
            ClearSerialBuff();
            PutSerialChar("X");
            // Wrong bytes read before the new X no longer count, but start stays, so on an open
            // port repeated a answers cannot stretch the wait.
            reads = 0;
            continue;
        }
        if (is_echo(reply, letter)) break;
        ++reads;
    }
    statuslog_append("Ping - Sent " + sent + "   got Char " + code_text(reply) + " " +
                     shown(reply));
    // The loop also ends on a time-out or a third wrong byte, so the last reply is tested again.
    return is_echo(reply, letter);
}

SerialTransport& current_transport() {
    static ClosedTransport closed;
    if (!has_app() || !app().transport) return closed;
    return *app().transport;
}

std::shared_ptr<SerialTransport> hold_current_transport() {
    if (has_app() && app().transport) return app().transport;
    return std::make_shared<ClosedTransport>();
}

int saved_baud_code() {
    return app().tables().field("options", "baudrate1").toInt();
}

void statuslog_append(const QByteArray& line) {
    App& a = app();
    if (!a.publics.statuslog) return;
    TableAccess& tables = a.tables();
    // The text is written only once the blank row exists; if none could be added, the line is
    // dropped.
    if (tables.append_blank("statuslog")) tables.replace("statuslog", "message", QVariant(line));
}

} // namespace zelk
