/*
 * Exchanges bytes with the logger and runs commands with retries. A read or write opens with
 * ping_sequence, sends its request letter and parameters, then gathers the answer through
 * collect_reply and compares 16-bit checksums. Failure travels as a false or empty return with the
 * reason in the public errormessage, which command reads after each try to build its status lines,
 * so a failing step has to set it before returning. The order of bytes, pauses and waits is part
 * of the exchange, so steps cannot be swapped freely.
 */
#include "link/command.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "link/checksum.h"
#include "logger_model/remote_query.h"
#include "platform/clock.h"
#include "platform/wait.h"

#include <cmath>

namespace zelk {

namespace {

constexpr int kTries = 3;
constexpr qsizetype kPacket = 16;
constexpr qsizetype kPage = 256;
constexpr qint64 kWriteReplyMs = 1000;

Publics& publics() {
    return app().publics;
}

// The cast to quint8 keeps bytes above 127 from turning negative: 0x93 is shown as 147. Empty
// input gives 0.
QByteArray first_code(const QByteArray& bytes) {
    return wide10(bytes.isEmpty() ? 0 : quint8(bytes[0]));
}

} // namespace

bool command(const LoggerCommand& commandname, const QByteArray& commandmessage) {
    // Run from inside another exchange's wait: refused before any try, whatever the command.
    if (port_held_elsewhere()) return refuse_port_in_use();
    // Taken only after the refusal above, and held by scope so the port stays marked between tries
    // as well.
    PortInUse in_use;
    Publics& p = publics();
    message_display(commandmessage);
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (commandname()) {
            message_display(p.errormessage);
            return true;
        }
        if (p.statuslog) statuslog_append("Return Error " + p.errormessage);
        // The number is that of the try that just failed, so this line also appears after the
        // third one, directly before the final line.
        message_display(commandmessage + "...Retry " +
                        QByteArray::number(attempt).rightJustified(2, ' ') + " ~ " +
                        p.errormessage);
    }
    message_display(commandmessage + " " + p.errormessage);
    return false;
}

void char_pause() {
    const double ms = char_send_pause_ms(publics().delaybeforecharsend);
    // Nanoseconds keep fractions of a millisecond: 0.25 ms becomes 250000 ns.
    if (ms > 0) pause_ns(std::llround(ms * 1e6));
}

bool command_fails(const QByteArray& reason) {
    publics().errormessage = reason;
    return false;
}

bool ping_sequence(SerialTransport& t) {
    // Every command opens here: none may go out inside another exchange's wait.
    if (port_held_elsewhere()) return refuse_port_in_use();
    if (!t.Pinglogger('X')) return command_fails("Connection Not Acknowledged");
    if (!t.Pinglogger('P')) return command_fails("Program Not Acknowledged");
    return true;
}

bool ping_command(SerialTransport& t, char letter, const QByteArray& not_acknowledged) {
    if (!t.Pinglogger(letter)) return command_fails(not_acknowledged);
    return true;
}

QByteArray collect_reply(SerialTransport& t, qsizetype want, qint64 timeout_ms,
                         const std::function<bool(const QByteArray&)>& enough) {
    QByteArray got;
    // The wait's result is dropped on purpose: after a time-out the partial bytes are still
    // returned, and callers judge them by size. The input is drained at each poll, before either
    // end condition is tested.
    wait_until(
        [&] {
            if (t.inbuffercount() > 0) got += t.GetSerialStr();
            return got.size() >= want || (enough && enough(got));
        },
        timeout_ms);
    return got;
}

qint64 comm_timeout_ms() {
    return qint64(comm_timeout()) * 1000;
}

bool modem_or_radio() {
    return publics().comm_mode_modem || publics().comm_mode_radio;
}

qint64 page_request_pause_ms(qint64 modem_pause_ms) {
    return modem_or_radio() ? modem_pause_ms : 2;
}

std::optional<QByteArray> page_read(SerialTransport& t, const PageRead& read) {
    // The reply is taken apart by position, so bytes left from an earlier exchange would shift the
    // pages and the checksum.
    t.ClearSerialBuff();
    if (!ping_sequence(t)) return std::nullopt;
    t.PutSerialChar("D");
    // The low byte goes first: page 300 is sent as 44, then 1.
    t.PutSerialByte(read.first & 0xFF);
    pause(read.pause_ms);
    t.PutSerialByte((read.first >> 8) & 0xFF);
    pause(read.pause_ms);
    t.PutSerialByte(read.count);

    const qsizetype needed = 1 + kPage * read.count + 2;
    // A given awaited changes only how long to wait; the length test below still uses needed,
    // which is 515 bytes for two pages (1 + 512 + 2).
    const qsizetype awaited = read.awaited > 0 ? read.awaited : needed;
    const QByteArray reply = collect_reply(t, awaited, read.timeout_ms);
    if (reply.size() < needed) {
        command_fails("Data Too Short" + wide10(reply.size()));
        return std::nullopt;
    }
    const QByteArray pages = reply.mid(1, kPage * read.count);
    const quint16 logger = received16(reply.mid(1 + kPage * read.count, 2));
    const quint16 computed = checksum16(pages);
    if (logger != computed) {
        command_fails("Checksum Failed " + wide10(logger) + " " + wide10(computed) +
                      read.checksum_suffix);
        return std::nullopt;
    }
    // The checksum and any later bytes stay attached, so a caller wanting only page data must cut
    // at 256 x count.
    return reply.mid(1);
}

bool paced_page_write(SerialTransport& t, const PacedWrite& w,
                      const std::function<QByteArray()>& page) {
    const auto shown_fail = [&w](const QByteArray& reason) {
        command_fails(reason);
        if (w.show_outcomes) message_display(reason);
        return false;
    };
    if (!ping_sequence(t)) {
        if (w.show_outcomes) message_display(publics().errormessage);
        return false;
    }
    const QByteArray letter(1, w.letter);
    if (w.pinged) {
        if (!ping_command(t, w.letter, w.not_acknowledged)) return false;
    } else {
        // No echo is read for a raw letter, so whatever comes back counts towards handshake_bytes.
        t.PutSerialChar(letter);
    }
    if (w.request_byte >= 0) t.PutSerialByte(w.request_byte);

    // The start handshake.
    wait_until([&] { return t.inbuffercount() >= w.handshake_bytes; }, w.handshake_ms);
    // A timed-out wait is not tested by itself: the text read here then simply lacks the XON, and
    // the check below fails.
    const QByteArray start = w.xon_anywhere ? t.GetSerialStr() : t.GetSerialChar();
    const bool started = w.xon_anywhere ? start.contains(kXon) : start == QByteArray(1, kXon);
    if (!started) return command_fails(w.start_reason + (w.start_code ? first_code(start) : ""));

    if (w.clear_before_page) t.ClearSerialBuff();
    // Pads a short page with zero bytes and cuts a long one, so the loop can index exactly 256
    // bytes.
    QByteArray bytes = page().leftJustified(kPage, '\0', true);

    quint32 sum = 0;
    for (qsizetype i = 0; i < kPage; ++i) {
        char_pause();
        t.PutSerialByte(quint8(bytes[i]));
        sum += quint8(bytes[i]);
        const qsizetype count = i + 1;
        // The wait follows each 16th byte, including byte 256, so the checksum goes out only after
        // the last packet has been answered.
        if (count % kPacket != 0) continue;
        if (publics().comm_mode_modem)
            message_display(w.packet_text + plain(count / kPacket) + " sent");
        wait_until([&] { return t.inbuffercount() > 0; }, w.packet_ms);
        if (t.GetSerialChar() != QByteArray(1, kXon))
            return command_fails("Timeout during Transfer at Byte " + wide10(count));
    }
    // The sum is at most 256 x 255 = 65280, so it fits 16 bits. A page of 256 ones sums to 256,
    // giving 65279, sent as 0xFF then 0xFE.
    const quint16 checksum = quint16(65535 - (sum & 0xFFFF));
    t.PutSerialByte(checksum & 0xFF);
    t.PutSerialByte(checksum >> 8);
    if (!w.sent_text.isEmpty()) message_display(w.sent_text);

    const QByteArray reply = collect_reply(t, 3, kWriteReplyMs);
    if (reply.size() < 3) return shown_fail(w.short_text + wide10(reply.size()));
    if (received16(reply.left(2)) != checksum) return shown_fail("Checksum Failed");
    // On success errormessage carries the result text, which command displays when the try returns
    // true.
    publics().errormessage = w.success_text;
    if (w.show_outcomes) message_display(w.success_text);
    return true;
}

} // namespace zelk
