/*
 * Runs the exchanges that bring a logger's configuration, calibration and live readings into the
 * program, and the one that stops logging. Each read pings the logger, sends its request, checks
 * length and checksum, and only then decodes into the current registry record through the tables
 * that link_tables() gives. The raw replies stay in the shared publics (configstring, raw_data,
 * realtimestring), where the decoders pick them up, and errormessage carries the outcome. The
 * configuration read and its read-back share one checking routine, so both refuse the same
 * replies.
 */
#include "link/read_commands.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "link/checksum.h"
#include "link/command.h"
#include "link/link_context.h"
#include "link/link_tables.h"
#include "logger_model/calibration_page.h"
#include "logger_model/catalogues.h"
#include "logger_model/config_image.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"
#include "logger_model/realtime.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr qint64 kConfigReplyMs = 5000;
constexpr qint64 kConfigPage1Ms = 7000;
constexpr qint64 kModemPagePauseMs = 100;
constexpr qint64 kRealtimeMs = 2000;
constexpr qint64 kStopReplyMs = 2000;
// 256 data bytes, a two-byte checksum and one trailing byte.
constexpr qsizetype kNewConfigReply = 259;
constexpr int kFirstSupportedType = 8;
constexpr int kTransporterType = 254;
constexpr int kDamagedType = 255;

Publics& publics() {
    return app().publics;
}

void box(const QByteArray& text, const QByteArray& title, MessageIcon icon) {
    app().display().message_box(text, title, icon);
}

// Length of the "U" reply of type t, checksum and trailing byte included.
qsizetype config_reply_length(int t) {
    if (is_older_generation(t)) return isZN(t) ? kZnImageSize : kKwImageSize;
    return kNewConfigReply;
}

// Ends the wait as soon as the reply can be judged, since its length is unknown until the first
// byte, the type, is in. "BOOT" has to be tested before the type: its "B" is 66, which would
// otherwise pass for a newer logger and keep the read waiting for 259 bytes.
bool config_reply_complete(const QByteArray& got) {
    if (got.startsWith("BOOT")) return true;
    if (got.isEmpty()) return false;
    const int t = quint8(got[0]);
    if (t == kTransporterType) return true;
    return got.size() >= config_reply_length(t);
}

// Steps shared by the read and the read-back: the reply of "U", checked; nothing on failure.
std::optional<QByteArray> checked_config_reply(SerialTransport& t, const LinkTables& tables) {
    Publics& p = publics();
    // Bytes left from an earlier exchange would be taken for the start of this reply, and its
    // first byte decides everything below.
    t.ClearSerialBuff();
    if (!ping_sequence(t)) return std::nullopt;
    if (!ping_command(t, 'U', "Read Config Not Acknowledged")) return std::nullopt;

    // The longest possible reply is asked for; config_reply_complete ends the read earlier for the
    // shorter, older images.
    const QByteArray reply =
        collect_reply(t, kNewConfigReply, kConfigReplyMs, config_reply_complete);
    if (reply.startsWith("BOOT")) {
        command_fails("Recieved 'BOOT' to a KPJ");
        return std::nullopt;
    }
    // An empty reply counts as type 0, so it leaves through the unsupported branch and reply[0] is
    // not read again below.
    const int type = reply.isEmpty() ? 0 : quint8(reply[0]);
    if (type < kFirstSupportedType) {
        // The flag keeps the box from coming up again on each retry. It is cleared further down,
        // once a logger of a recognised type has answered.
        if (!p.lastconnectednotsupported) {
            box("The Connected Logger Type is not supported by the ZiziZez Data Management "
                "Program",
                "Logger Type", MessageIcon::Stop);
            p.lastconnectednotsupported = true;
        }
        // A reason of its own, so the runner's failure line never repeats an earlier success.
        command_fails(reply.isEmpty() ? "ConFig Data Too Short" : "Logger Type not supported");
        return std::nullopt;
    }
    if (type == kTransporterType) {
        // The handheld transporter answered: it takes the link for its transfer, and the action
        // that was running is over.
        if (link_context().hooks.foundpalm) link_context().hooks.foundpalm();
        throw AbandonAction{};
    }
    // Tested before the table lookup, so that 255 gets its own explanation instead of the advice
    // to install a newer program.
    if (type == kDamagedType) {
        box("Logger Type was returned as 255\rThis Logger Type is not understood by Zizizez\r\r"
            "This fault may be caused by faulty eeMemory\r\r"
            "If this fault persists please return the Logger to the Manufacturer\r"
            "with a report indicating that this error has occurred\r\r"
            "Please disconnect the logger from the computer and click 'OK'",
            "Logger Type Critical Error", MessageIcon::Stop);
        command_fails("Logger Type Critical Error");
        return std::nullopt;
    }
    if (!find_logger_type(*tables.logtype, type)) {
        box("This version of Zizizez does not recognise this logger.\rLogger Type Code Number is " +
                plain(type) +
                ".\rYou may need to install a newer version of Zizizez\r"
                "to read this logger.",
            "Logger not recognised", MessageIcon::Warning);
        command_fails("Logger not recognised");
        return std::nullopt;
    }
    // Cleared before the length and checksum tests: a recognised type is enough, even if the rest
    // of the reply turns out bad.
    p.lastconnectednotsupported = false;

    const qsizetype length = config_reply_length(type);
    if (reply.size() < length) {
        command_fails("ConFig Data Too Short");
        return std::nullopt;
    }
    quint32 computed = 0;
    quint32 logger = 0;
    // The older checksum is the last byte but one. With a 109-byte reply it covers bytes 0 to 106
    // and is compared with byte 107; byte 108 is not checked. Newer replies sum bytes 0 to 255 and
    // carry the result in bytes 256 and 257.
    if (is_older_generation(type)) {
        computed = checksum8(reply.left(length - 2));
        logger = quint8(reply[length - 2]);
    } else {
        computed = checksum16(reply.left(kConfigPageSize));
        logger = received16(reply.mid(kConfigPageSize, 2));
    }
    if (computed != logger) {
        command_fails("Checksum Failed" + wide10(computed) + wide10(logger));
        return std::nullopt;
    }
    // Drops anything received past the expected length. The checksum and trailing byte are still
    // in, so callers wanting the bare page must cut it themselves.
    return reply.left(length);
}

// Decodes whatever configstring holds, so the complete image has to be stored there first.
bool decode_config(const LinkTables& tables) {
    RegistryRecord record = tables.registry();
    Catalogues catalogues = tables.catalogues();
    return ConvertConfigStringtoMaster(publics().configstring, record, catalogues);
}

std::optional<QByteArray> config_page1(SerialTransport& t) {
    PageRead read;
    read.first = 1;
    read.pause_ms = page_request_pause_ms(kModemPagePauseMs);
    read.timeout_ms = kConfigPage1Ms;
    return page_read(t, read);
}

} // namespace

bool CommandGetConfig() {
    const auto tables = link_tables();
    if (!tables) return false;
    Exchange exchange;
    const std::optional<QByteArray> reply = checked_config_reply(exchange.t(), *tables);
    if (!reply) return false;
    Publics& p = publics();
    // Older types send their whole image in the one reply, so there is no second page to fetch,
    // and configstring keeps the checksum and trailing byte too.
    if (is_older_generation(quint8(reply->at(0)))) {
        p.configstring = *reply;
        if (!decode_config(*tables)) return false;
        p.errormessage = "Read Configuration Successful";
        return true;
    }
    // Both pages or neither: a save after a failed read writes this image into its .log.
    const std::optional<QByteArray> page1 = config_page1(exchange.t());
    if (!page1) return command_fails("Read Configuration Failed");
    // Each page is cut to its 256 data bytes, which puts page 1 at offset 256 of the 512-byte
    // image.
    p.configstring = reply->left(kConfigPageSize) + page1->left(kConfigPageSize);
    if (!decode_config(*tables)) return false;
    p.errormessage = "Read Configuration Successful";
    return true;
}

std::optional<QByteArray> CommandGetConfigReadback() {
    const auto tables = link_tables();
    if (!tables) return std::nullopt;
    Exchange exchange;
    const QByteArray kept = publics().errormessage;
    std::optional<QByteArray> reply = checked_config_reply(exchange.t(), *tables);
    // Restored only on success; after a failure the new reason has to stay for the caller to show.
    if (reply) publics().errormessage = kept;
    return reply;
}

// Expects configstring to hold exactly page 0 already. A failed read appends nothing, but a second
// successful call would append page 1 again.
bool CommandGetConfig2() {
    Exchange exchange;
    const std::optional<QByteArray> page1 = config_page1(exchange.t());
    if (!page1) return false;
    publics().configstring += page1->left(kConfigPageSize);
    return true;
}

bool CommandGetCal() {
    const auto tables = link_tables();
    if (!tables) return false;
    Exchange exchange;
    Publics& p = publics();
    // The registry position is remembered and set again before each page and before the decode, so
    // the calibration lands in the record that was current at the start even if something moved
    // the table meanwhile.
    const qint64 recno = tables->master->recno();
    RegistryRecord record = tables->registry();
    const qint64 type = record.integer("logtype");
    const bool remote = record.logical("hasremote");

    // The read fetches at least what the decoder decodes (the newest generation keeps up to
    // six pages), and for types 100 and up the pages through 4, or 9 with remote channels.
    int last = is_multichannel(type) ? (remote ? 9 : 4) : 2;
    // The record's own page list can only raise the limit: for a type below 100 whose list ends at
    // 6, last goes from 2 to 6 and five pages are read.
    for (int page : calibration_pages(record, *tables->logtype))
        last = std::max(last, page);

    for (int page = 2; page <= last; ++page) {
        tables->tables->go_registry(recno);
        PageRead read;
        read.first = page;
        read.pause_ms = page_request_pause_ms(kModemPagePauseMs);
        read.timeout_ms = comm_timeout_ms() + 3000;
        read.checksum_suffix = " GetCal";
        const std::optional<QByteArray> got = page_read(exchange.t(), read);
        if (!got) return false;
        // Pages fetched before a failure stay in raw_data, though the record is not touched.
        p.raw_data[size_t(page - 1)] = *got;
        if (modem_or_radio())
            message_display("Downloading Calibration... Finished Reading Calibration Page " +
                            plain(page - 1) + "......");
    }
    tables->tables->go_registry(recno);
    RegistryRecord current = tables->registry();
    Catalogues catalogues = tables->catalogues();
    if (!ConvertRawdata123toMaster(p.raw_data, current, catalogues)) return false;
    p.errormessage = "Read Calibration Successful";
    return true;
}

void set_rt_probe(const RegistryRecord& record) {
    Publics& p = publics();
    // Cleared first, so that channels of a previously read logger do not stay switched on.
    p.rt_probe.fill(false);
    // At most 15 codes are taken, which keeps the local channels out of the remote half of
    // rt_probe. A zero code means no probe.
    const QByteArray probes = record.bytes("probes").left(15);
    for (int c = 0; c < probes.size(); ++c)
        p.rt_probe[size_t(c)] = probes[c] != '\0';
    // Remote codes start at element 15: the third one, c = 2, sets element 17, which is channel
    // 18.
    if (record.logical("hasremote")) {
        const QByteArray rprobes = record.bytes("rprobes").left(15);
        for (int c = 0; c < rprobes.size(); ++c)
            p.rt_probe[size_t(15 + c)] = rprobes[c] != '\0';
    }
}

bool CommandRead() {
    const auto tables = link_tables();
    if (!tables) return false;
    Exchange exchange;
    SerialTransport& t = exchange.t();
    Publics& p = publics();
    RegistryRecord record = tables->registry();

    set_rt_probe(record);
    const qsizetype n = realtime_reply_length(record);

    if (!ping_sequence(t)) return false;
    if (!ping_command(t, 'R', "Reading Not Acknowledged")) return false;
    QByteArray reply = collect_reply(t, n, kRealtimeMs);
    // A reply still short at the timeout gets one more chance with what the port has received
    // since. Should this make it longer than n, the checks below still count from n.
    if (reply.size() < n) reply += t.GetSerialStr();
    if (reply.size() < n)
        return command_fails("Data length too Short. Expect" + wide10(n) + " Got " +
                             wide10(reply.size()));

    qint64 logger = 0;
    qint64 computed = 0;
    // With n = 40, the current generation sums bytes 0 to 36 and sends 16 bits in bytes 37 and 38;
    // the others sum bytes 0 to 37 and send one byte, 38. Byte 39 trails in both.
    if (is_current_generation(record.integer("logtype"))) {
        computed = checksum16(reply.left(n - 3));
        logger = received16(reply.mid(n - 3, 2));
    } else {
        computed = checksum8(reply.left(n - 2));
        logger = quint8(reply[n - 2]);
    }
    if (logger != computed) {
        command_fails("Checksum Failed" + wide10(logger - computed) + " " + reply.mid(16, 3));
        box("Checksum Failed    " + plain(logger) + "    " + plain(computed), "",
            MessageIcon::None);
        return false;
    }
    // Stored once the checksum holds, so the raw reading remains available even when its
    // conversion fails.
    p.realtimestring = reply;
    if (!RealTimeConvert(reply, record, *tables->probes)) return false;
    p.errormessage = "Probe Download Successful";
    return true;
}

bool CommandStop() {
    Exchange exchange;
    SerialTransport& t = exchange.t();
    if (!ping_sequence(t)) return false;
    // No acknowledgement is awaited after the letters or digits; the two-byte answer at the end is
    // the only sign that the stop was accepted.
    t.PutSerialChar("S");
    t.PutSerialChar("T");
    for (const char* digit = kStopGuard; *digit; ++digit)
        t.PutSerialChar(QByteArray(1, *digit));
    const QByteArray reply = collect_reply(t, 2, kStopReplyMs);
    if (reply.startsWith("sf")) {
        publics().errormessage = "Logger Stopped Successful";
        return true;
    }
    // Whatever came instead of "sf", possibly nothing, is added to the message.
    return command_fails("Logger Stopped Failed " + reply);
}

} // namespace zelk
