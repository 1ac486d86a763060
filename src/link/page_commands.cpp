/*
 * Carries out single exchanges with the logger: reading a page, writing the modem page and sending
 * one calibration point. Each exchange holds its own Exchange object until it ends and takes the
 * transport from it. Failed reads give an empty optional and failed writes give false. Both modem
 * writes share one routine and differ only in the page they pass to it.
 */
#include "link/page_commands.h"

#include "app/app.h"
#include "app/publics.h"
#include "link/checksum.h"
#include "link/command.h"
#include "link/link_tables.h"

namespace zelk {

namespace {

constexpr qint64 kGetpageModemPauseMs = 10;
constexpr qsizetype kPage = 256;
constexpr qsizetype kStringWidth = 30;
constexpr int kModemPageNumber = 8;
constexpr qint64 kModemHandshakeMs = 2000;
constexpr qint64 kModemPacketMs = 1000;

// The pieces add up to 60 + 5 + 3 + 5 + 3 = 76 bytes, which with the 180 bytes of text before them
// fill a page of 256. A change in either part must be balanced in the other.
QByteArray modem_tail() {
    return QByteArray(60, '\0') + "ATQ0\r" + QByteArray(3, '\0') + "ATQ1\r" + QByteArray(3, '\0');
}

bool write_modem_page(const QByteArray& page) {
    Exchange exchange;
    PacedWrite w;
    w.letter = 'L';
    w.pinged = true;
    w.not_acknowledged = "Write Modem String Not Acknowledged";
    w.request_byte = kModemPageNumber;
    w.handshake_bytes = 1;
    w.handshake_ms = kModemHandshakeMs;
    w.xon_anywhere = false;
    w.start_reason = "Timeout Before Transfer";
    w.clear_before_page = false;
    w.packet_ms = kModemPacketMs;
    w.packet_text = "Sending Modem Page  ~ Packet ";
    w.sent_text = "all data sent";
    w.short_text = "Checksum not received";
    w.success_text = "Modem String Write Successful";
    return paced_page_write(exchange.t(), w, [&page] { return page; });
}

} // namespace

std::optional<QByteArray> getpage(int page) {
    Exchange exchange;
    PageRead read;
    read.first = page;
    read.pause_ms = page_request_pause_ms(kGetpageModemPauseMs);
    read.timeout_ms = comm_timeout_ms() + 3000;
    read.awaited = 1 + kPage + 3;
    // Saved so that a successful read can put the earlier text back; after a failure the text left
    // by the read stays for the caller.
    const QByteArray kept = app().publics.errormessage;
    std::optional<QByteArray> got = page_read(exchange.t(), read);
    if (got) app().publics.errormessage = kept;
    return got;
}

std::optional<QByteArray> getpage0_with_U(int) {
    Exchange exchange;
    SerialTransport& t = exchange.t();
    t.ClearSerialBuff();
    if (!ping_sequence(t)) return std::nullopt;
    if (!ping_command(t, 'U', "Read Config Not Acknowledged")) return std::nullopt;
    const QByteArray reply = collect_reply(t, kPage + 3, comm_timeout_ms() + 3000);
    // The length must be tested first, since the checksum is taken from fixed positions behind the
    // page.
    if (reply.size() < kPage + 3) {
        command_fails("Data Too Short" + wide10(reply.size()));
        return std::nullopt;
    }
    const quint16 logger = received16(reply.mid(kPage, 2));
    // Only the first 256 bytes are summed. The checksum is at indexes 256 and 257, and the byte
    // after it is not compared.
    const quint16 computed = checksum16(reply.left(kPage));
    if (logger != computed) {
        command_fails("Checksum Failed " + wide10(logger) + " " + wide10(computed));
        return std::nullopt;
    }
    return reply;
}

QByteArray modem_page() {
    QByteArray page;
    const auto tables = link_tables();
    for (const char* name :
         {"alarmdial1", "alarmresp1", "alarmdial2", "alarmresp2", "alarmdial3", "alarmresp3"}) {
        // The text as stored, ended (and filled) by zero bytes.
        const QByteArray text =
            tables ? RegistryRecord::padded(*tables->master, name, '\0') : QByteArray();
        // Each text takes exactly 30 bytes so that the next starts at its fixed place: 12
        // characters get 18 zero bytes, and 40 are cut to 30. Without tables all six are zeros,
        // which equals the blank page.
        page += text.leftJustified(kStringWidth, '\0', true);
    }
    return page + modem_tail();
}

QByteArray blank_modem_page() {
    return QByteArray(180, '\0') + modem_tail();
}

bool commandputmodemstrings() {
    return write_modem_page(modem_page());
}

bool commandputblankmodemstring() {
    return write_modem_page(blank_modem_page());
}

bool commandsendcalibrationpoints(const QByteArray& channel, const QByteArray& point,
                                  const QByteArray& value) {
    Exchange exchange;
    SerialTransport& t = exchange.t();
    if (!ping_sequence(t)) return false;
    if (!ping_command(t, 'K', "Send Calibration Pointes Not Acknowledged")) return false;
    // Nothing is sent between the texts, so "3", "10" and "250" go out as 310250 before the
    // carriage return. An empty text is skipped.
    for (const QByteArray& text : {channel, point, value})
        if (!text.isEmpty()) t.PutSerialChar(text);
    t.PutSerialChar("\r");
    return true;
}

} // namespace zelk
