/*
 * Sends the commands that change the logger, each inside an Exchange that supplies the transport.
 * Configuration and calibration pages are 256 bytes and go through paced_page_write, steered by a
 * PacedWrite filled in here. The serial number and the alarm commands instead ping the logger,
 * send their letter and wait for a short reply. Results are reported by the return value, and the
 * text for the user goes to errormessage.
 */
#include "link/write_commands.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "link/checksum.h"
#include "link/command.h"
#include "link/link_tables.h"
#include "link/older_commands.h"
#include "logger_model/calibration_page.h"
#include "logger_model/catalogues.h"
#include "logger_model/codecs.h"
#include "logger_model/logger_family.h"
#include "platform/wait.h"

#include <cmath>

namespace zelk {

namespace {

constexpr qint64 kBetweenPagesMs = 200;
constexpr qint64 kSerialReplyMs = 2000;
constexpr qint64 kAlarmReplyMs = 1000;
constexpr qsizetype kPage = 256;

Publics& publics() {
    return app().publics;
}

// Firmware versions whose page-0 write starts with a raw "C" (version x 10).
bool raw_c_firmware(double firmware) {
    // Rounding to whole tenths lets a stored fraction compare exactly: 3.4 gives 34 and a raw
    // start, 3.2 gives 32 and a pinged one.
    const qint64 code = std::llround(firmware * 10);
    return code == 17 || code == 18 || code == 31 || code == 33 || code == 34;
}

bool alarm_command(char letter, const QByteArray& not_acknowledged, const QByteArray& success,
                   const QByteArray& failure) {
    Exchange exchange;
    SerialTransport& t = exchange.t();
    if (!ping_sequence(t)) return false;
    if (!ping_command(t, letter, not_acknowledged)) return false;
    const QByteArray reply = collect_reply(t, 1, kAlarmReplyMs);
    // Any other reply, including none within the second allowed, is a failure, and what did arrive
    // is added to the message.
    if (reply.startsWith('f')) {
        publics().errormessage = success;
        return true;
    }
    return command_fails(failure + reply);
}

} // namespace

PacedWrite page0_write(bool raw) {
    PacedWrite w;
    w.letter = 'C';
    w.pinged = !raw;
    w.not_acknowledged = "Write Config Not Acknowledged";
    w.handshake_bytes = raw ? 2 : 1;
    w.handshake_ms = comm_timeout_ms();
    w.xon_anywhere = raw;
    w.start_reason = raw ? "Start of Transfer Not Received " : "Timeout Before Transfer";
    w.start_code = raw;
    w.packet_ms = comm_timeout_ms() + 1000;
    // Pages are counted from 1 in the texts for the user, so page 0 of the image is shown as page
    // 1 and page 1 as page 2.
    w.packet_text = "Sending Configuration Page 1 ~ Packet ";
    w.short_text = "Checksum not received ~ Block length=";
    return w;
}

void syncfreset(dbf::Table& freset, dbf::Table& subfreset) {
    const QByteArray sync = freset.get("sync").text();
    subfreset.locate([&sync](const dbf::RecordView& r) { return r.value("sync").text() == sync; });
}

bool CommandPutConfig(ConfigSource source) {
    const auto tables = link_tables();
    if (!tables) return false;
    if (source == ConfigSource::Reset && !tables->freset)
        return command_fails("Table freset is not open");
    RegistryRecord registry = tables->registry();
    const qint64 type = source == ConfigSource::Normal ? registry.integer("logtype")
                                                       : tables->freset->get("logtype").integer();
    // The image is built before the type is tested, so the builder's updates of the source record
    // take place for the older types as well.
    const QByteArray image =
        MasterToConfig(source, registry, source == ConfigSource::Reset ? tables->freset : nullptr,
                       *tables->probes, getversion());
    if (is_older_generation(type)) return older_config_write();

    Exchange exchange;
    // The firmware comes from the registry even for a reset, because the framing must suit the
    // connected logger and not the factory record.
    const PacedWrite page0 = page0_write(raw_c_firmware(registry.number("firmware")));
    if (!paced_page_write(exchange.t(), page0, [&image] { return image.left(kPage); }))
        return false;
    pause(kBetweenPagesMs);
    // Sends bytes 256 to 511 of the image. The outer exchange is still alive while
    // CommandPutconfig2 makes its own, so an Exchange must allow nesting. On failure here the
    // logger has already taken page 0, and the page's own message is joined to the general one.
    if (!CommandPutconfig2(image.mid(kPage, kPage)))
        return command_fails("Writing Page 2 Configuration Failed" + publics().errormessage);
    publics().errormessage = "Configuration Successful";
    return true;
}

bool CommandPutconfig2(const QByteArray& page) {
    Exchange exchange;
    PacedWrite w;
    w.letter = 'L';
    w.request_byte = 1;
    w.handshake_ms = comm_timeout_ms();
    w.start_reason = "Start of Transfer Not Received ";
    w.packet_ms = comm_timeout_ms();
    w.packet_text = "Sending Configuration Page 2 ~ Packet ";
    w.sent_text = "All Configuration data sent";
    w.short_text = "Checksum not received ~ Block length=";
    w.success_text = "Configuration Page 2 Successful";
    w.show_outcomes = true;
    return paced_page_write(exchange.t(), w, [&page] { return page; });
}

bool CommandPutCal(int page, ConfigSource source) {
    const auto tables = link_tables();
    if (!tables) return false;
    if (source == ConfigSource::Reset && (!tables->freset || !tables->subfreset))
        return command_fails("Table freset is not open");
    // The older generation answers only its own calibration write. A reset goes by the factory
    // record's type: the registry may stand on any dataset then.
    const dbf::Table* typed = source == ConfigSource::Reset ? tables->freset : tables->master;
    if (is_older_generation(typed->get("logtype").integer())) return vr2putcal(source);

    Exchange exchange;
    PacedWrite w;
    w.letter = 'L';
    w.request_byte = page & 0xFF;
    w.handshake_ms = comm_timeout_ms();
    w.start_reason = "Timeout Before Transfer";
    w.packet_ms = comm_timeout_ms();
    // Calibration pages start at 2 on the wire but at 1 for the user, so page 2 is shown as
    // "Calibration Page 1".
    w.packet_text = "Sending Calibration Page " + plain(page - 1) + " ~ Packet ";
    w.sent_text = "Calibration data sent";
    w.short_text = "Checksum not received ~ Block length=";
    w.success_text = "Calibration Successful";
    return paced_page_write(exchange.t(), w, [page, source] { return loadcalpage(page, source); });
}

QByteArray loadcalpage(int page, ConfigSource source) {
    const auto tables = link_tables();
    // A source that cannot be read gives zeros of full length, so callers get 256 bytes in this
    // case too.
    if (!tables) return QByteArray(kPage, '\0');
    if (source == ConfigSource::Normal) {
        const RegistryRecord registry = tables->registry();
        return build_calibration_page(page, registry,
                                      IsVr4(registry.integer("logtype"), *tables->logtype));
    }
    if (!tables->freset || !tables->subfreset) return QByteArray(kPage, '\0');
    // Five channels to a page from page 2 on put channels 1-5 on page 2 and 16-20 on page 5, the
    // first page that needs subfreset. It has to be moved before the record below is read.
    if (page >= 5) syncfreset(*tables->freset, *tables->subfreset);
    const RegistryRecord factory(*tables->freset, *tables->subfreset);
    return build_calibration_page(page, factory,
                                  IsVr4(factory.integer("logtype"), *tables->logtype));
}

bool CommandPutNewSerialnum(const QByteArray& number, bool* sent_out) {
    // Cleared first, so that each early return below reports the number as not sent.
    if (sent_out) *sent_out = false;
    Exchange exchange;
    SerialTransport& t = exchange.t();
    const QByteArray digits = number.trimmed();
    qsizetype end = 0;
    // Only the leading digits count: "123A" gives 123, and a text that starts with no digit gives
    // 0.
    while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9')
        ++end;
    const QByteArray serial = IntToStr3(digits.left(end).toLongLong());
    // Five bytes in all; number 66051 (hex 010203) goes as 3, 2, 1 and then its checksum.
    const QByteArray sent = serial + checksum16_bytes(checksum16(serial));

    if (!ping_sequence(t)) return false;
    if (!ping_command(t, 'N', "New Serial Number Write  Not Acknowledged")) return false;
    t.PutSerialStr(sent);
    if (sent_out) *sent_out = true;
    message_display("New Serial Number sent");
    const QByteArray reply = collect_reply(t, 3, kSerialReplyMs);
    if (reply.size() < 3)
        return command_fails("Checksum not received ~ Block length=" + wide10(reply.size()));
    // The logger confirms by returning the checksum of the three number bytes; the third byte of
    // the reply is shown in the failure text but not compared.
    if (received16(reply.left(2)) != checksum16(serial)) {
        QByteArray text = "Checksum Failed\r";
        for (char c : reply)
            text += plain(quint8(c)) + ", ";
        text += "\r";
        for (char c : sent)
            text += plain(quint8(c)) + ", ";
        return command_fails(text);
    }
    publics().errormessage = "New Serial Number Write Successful";
    return true;
}

bool Commandtestalarm() {
    return alarm_command('T', "Alarm Test Not Acknowledged", "Logger Test Successful",
                         "Logger Test Failed ");
}

bool CommandResetAlarms() {
    return alarm_command('Z', "Alarm Reset Not Acknowledged", "Logger Alarm Reset Successful",
                         "Logger Alarm Reset Failed ");
}

} // namespace zelk
