/*
 * Turns a logger's raw configuration image into registry fields and picks identity, times and
 * serial text out of such images. ConvertConfigStringtoMaster chooses the decoder by image length:
 * two 256-byte pages for the current generation, one big-endian block for the older one. Each
 * decoder checks type and length before its first write, then fills the record and asks once at
 * the end whether a write failed. Refusals put their reason in the shared errormessage and return
 * false. Within the two-page decoder the order counts, because later steps read fields set by
 * earlier ones.
 */
#include "logger_model/config_image.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/battery_voltage.h"
#include "logger_model/channel_maps.h"
#include "logger_model/codecs.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"
#include "logger_model/older_types.h"

#include <QTime>
#include <QTimeZone>

namespace zelk {

namespace {

using namespace config_offset;

// Reading past the end gives 0 rather than failing, so short input decodes as zeros. The cast to
// quint8 keeps bytes from 0x80 up positive: 0xFF is 255, not -1.
int byte_at(const QByteArray& b, int offset) {
    return offset >= 0 && offset < b.size() ? quint8(b[offset]) : 0;
}

// Low byte first, as in the 512-byte image: bytes 0x10 0x27 give 10000. The older images go
// through be, which takes the high byte first.
qint64 le(const QByteArray& b, int offset, int width) {
    return StringToInt(byte_slice(b, offset, width));
}

qint64 be(const QByteArray& b, int offset, int width) {
    return Vr2StringToInt(byte_slice(b, offset, width));
}

// The result is false in every case, so that a decoder can set the reason and leave in one return
// statement.
bool refuse(const QByteArray& reason) {
    app().publics.errormessage = reason;
    return false;
}

// The set calls in the decoders are not checked one by one; the record gathers their failure and
// this reads it once all fields are written.
bool stored(const RegistryRecord& record) {
    if (record.failure().isEmpty()) return true;
    return refuse("The registry record could not take the configuration: " +
                  record.failure().toLatin1());
}

// Probe codes of 255 are erased bytes: no probe.
int probe_code(int byte) {
    return byte == 255 ? 0 : byte;
}

// The catalogue fields the record carries for its logger type (blank for an unknown type).
void copy_type_fields(RegistryRecord& r, const std::optional<LoggerType>& found) {
    // An unknown type yields a default LoggerType, so the fields of a logger decoded earlier into
    // this record are overwritten instead of lingering.
    const LoggerType t = found.value_or(LoggerType{});
    r.set("numofch", t.numofch);
    r.set("vrefch", t.vrefch);
    r.set("vrefok", t.vrefok);
    r.set("vrefdead", t.vrefdead);
    r.set("trendsize", t.trendsize);
    r.set("hasremote", t.hasremote);
    r.set("hastrigger", t.hastrigger);
    r.set("haswdinc", t.haswdinc);
    r.set("hasavesub", t.hasavesub);
    r.set("hast1ave", t.hast1ave);
    r.set("has_areset", t.has_areset);
    r.set("alarm1name", t.alarm1name);
    r.set("alarm2name", t.alarm2name);
    r.set_sub("dualsms", t.dualsms);
}

void decode_page0(const QByteArray& p0, RegistryRecord& r, Catalogues& catalogues,
                  const std::optional<LoggerType>& type) {
    const int logtype = byte_at(p0, kLogtype);
    r.set("logtype", logtype);
    // The byte holds tenths: 18 is firmware 1.8. The start and stop below depend on this value.
    const double firmware = byte_at(p0, kFirmware) / 10.0;
    r.set("firmware", firmware);
    r.set("serialnum", serial_text(le(p0, kSerial, 3)));
    r.set("logstatus", byte_at(p0, kLogstatus));
    r.set("period", le(p0, kPeriod, 2));
    r.set("totsamples", le(p0, kTotsamples, 4));
    r.set("logtime", le(p0, kLogtime, 4));
    r.set("trips", byte_at(p0, kTrips));
    // The stop follows the start's rule, as the Start Logger page writes both by one rule.
    r.set("start", config_time_value(byte_slice(p0, kStart, 4), logtype, firmware));
    r.set("stop", config_time_value(byte_slice(p0, kStop, 4), logtype, firmware));
    const auto d = [&](int k) { return byte_at(p0, kLastprog + k); };
    r.set("lastprog", lastprog_from_bytes(d(0), d(1), d(2), d(3), d(4), d(5), d(6)));

    r.set("probes", p0.mid(kProbes, 15));
    r.set("rprobes", p0.mid(kRprobes, 15));
    r.set("modes", p0.mid(kModes, 15));
    r.set("rmodes", p0.mid(kRmodes, 15));
    r.set("raddress", p0.mid(kRaddress, 15));
    r.set("memsize", byte_at(p0, kMemsize));
    r.set("prtall", byte_at(p0, kPrtall));
    for (int k = 1; k <= 7; ++k) {
        // Values of 10 and up are stored as 0, so an erased byte of 255 does not reach the field.
        const int v = byte_at(p0, kPrtz + k - 1);
        r.set("prtz" + QByteArray::number(k), v < 10 ? v : 0);
    }
    r.set("wdinc", le(p0, kWdinc, 2));
    r.set("t1avgtime", byte_at(p0, kT1avgtime));
    r.set("avgsubint", byte_at(p0, kAvgsubint));
    r.set("almstatus", byte_at(p0, kAlmstatus));
    // With the channel settings the record has before this image's channels are stored.
    const int vrefch = type ? type->vrefch : 0;
    const double vref = vrefch >= 1 && vrefch <= 15 ? ConvertBatVolt(double(le(p0, kBattAtoD, 2)),
                                                                     vrefch, r, catalogues.probes)
                                                    : 0.0;
    r.set("vref", vref);
    r.set("lastreset", p0.mid(kLastreset, 1));
    r.set("startcond", p0.mid(kStartcond, 3));
}

void decode_page1(const QByteArray& p1, RegistryRecord& r, bool dualsms) {
    // A code of 10 or more leaves the record's earlier baud setting in place, where the prtz
    // fields would be set to 0.
    if (byte_at(p1, kStdbaud) < 10) r.set("stdbaud", byte_at(p1, kStdbaud));
    if (byte_at(p1, kDlbaud) < 10) r.set("dlbaud", byte_at(p1, kDlbaud));
    r.set("alarms", p1.mid(kAlarms, 24));
    r.set("alarmwait", byte_at(p1, kAlarmwait));
    r.set("almretime", byte_at(p1, kAlmretime));
    r.set("almrenum", byte_at(p1, kAlmrenum));
    // The same two 30-byte areas serve different fields by logger type: dial and response text
    // with dualsms, two alarm strings without it.
    r.set(dualsms ? "alarmdial1" : "alarmstr1", p1.mid(kAlarmstr1, 30));
    r.set(dualsms ? "alarmresp1" : "alarmstr2", p1.mid(kAlarmstr2, 30));
    const int major = byte_at(p1, kMajor);
    // The major byte carries both the version and the program: 53 gives lpmajor 3 and "ZiziZez", 3
    // gives lpmajor 3 and "Vindra". Exactly 50 is not reduced.
    r.set("lpmajor", major > 50 ? major - 50 : major);
    r.set("lpapp", major > 50 ? "ZiziZez" : "Vindra");
    r.set("lpminor", byte_at(p1, kMinor));
    r.set("user", p1.mid(kUser, 60));
    r.set("alarmdir", p1.mid(kAlarmdir, 1));
    r.set("pagstrwait", byte_at(p1, kPagstrwait));
    r.set("systype", byte_at(p1, kSystype));
    if (dualsms) {
        r.set("alarmdial2", p1.mid(kAlarmdial2, 30));
        r.set("alarmresp2", p1.mid(kAlarmresp2, 30));
    }
}

void decode_channels(const QByteArray& p0, RegistryRecord& r) {
    for (int n = 1; n <= 15; ++n) {
        r.set_channel(n, "probe", probe_code(byte_at(p0, kProbes + n - 1)));
        r.set_channel(n, "modes", byte_at(p0, kModes + n - 1));
    }
    // This has to follow the loop, which would otherwise overwrite channel 11 with the image's own
    // code, and it needs the lpapp that decode_page1 stored.
    if (r.text("lpapp") == "Vindra") r.set_channel(11, "probe", 44);
    for (int n = 16; n <= 30; ++n) {
        r.set_channel(n, "probe", probe_code(byte_at(p0, kRprobes + n - 16)));
        r.set_channel(n, "modes", byte_at(p0, kRmodes + n - 16));
        const int address = byte_at(p0, kRaddress + n - 16);
        // One byte packs two addresses counted from 0, while the record counts from 1: 0x3A gives
        // addr1 4 and addr2 11.
        r.set_channel(n, "addr1", (address >> 4) + 1);
        r.set_channel(n, "addr2", (address & 0x0f) + 1);
    }
}

bool decode_two_pages(const QByteArray& config, RegistryRecord& r, Catalogues& catalogues) {
    const int logtype = byte_at(config, kLogtype);
    if (is_older_generation(logtype))
        return refuse("The configuration image is damaged: a 512-byte image of logger type " +
                      QByteArray::number(logtype));
    // A type the catalogue lacks is not refused here, unlike in decode_older; the type-dependent
    // fields are then blank and vref is 0.
    const auto type = find_logger_type(catalogues.logtype, logtype);
    const QByteArray page0 = config.left(kConfigPageSize);
    const QByteArray page1 = config.right(kConfigPageSize);
    decode_page0(page0, r, catalogues, type);
    decode_page1(page1, r, type && type->dualsms);
    copy_type_fields(r, type);
    decode_channels(page0, r);
    return stored(r);
}

bool decode_older(const QByteArray& image, RegistryRecord& r, Catalogues& catalogues) {
    const int logtype = byte_at(image, 0);
    // The type byte decides which length is right, so an image of 99 bytes with a ZN type is
    // refused although 99 is a valid size for the other family.
    const int wanted = isZN(logtype) ? kZnImageSize : kKwImageSize;
    if (is_current_generation(logtype) || image.size() != wanted)
        return refuse("The configuration image is damaged: " + QByteArray::number(image.size()) +
                      " bytes for logger type " + QByteArray::number(logtype));
    const auto type = find_logger_type(catalogues.logtype, logtype);
    if (!type) return refuse("Logger Type was not found in the Logger List");

    r.set("logtype", logtype);
    r.set("numofch", type->numofch);
    r.set("firmware", byte_at(image, 1) / 10.0);
    r.set("serialnum", serial_text(be(image, 2, 3)));
    r.set("trips", byte_at(image, 5));
    r.set("logstatus", byte_at(image, 6));
    r.set("start", be(image, 8, 4));
    r.set("stop", be(image, 12, 4));
    const auto d = [&](int k) { return byte_at(image, 16 + k); };
    // The older image stores day, month, century, year, hour, minute, second, hence the
    // reordering: bytes 15, 6, 20, 24, 10, 30, 0 mean 15 June 2024, 10:30:00.
    r.set("lastprog", lastprog_from_bytes(d(2), d(3), d(1), d(0), d(4), d(5), d(6)));
    r.set("period", be(image, 23, 2));
    r.set("user", image.mid(27, 60));
    r.set("logtime", be(image, wanted == kZnImageSize ? 103 : 93, 4));
    // The sample length below is taken from outchmap, so the channel maps have to be rebuilt for
    // this image first.
    if (!vr2pramstomaster(image, r, catalogues)) return false;

    const qint64 length = sample_length(app().publics.outchmap);
    // The image holds a total that is divided by the length of one sample, dropping a remainder:
    // 1000 with length 8 gives 125 samples. A length of 0 gives 0 instead of a division by zero.
    r.set("totsamples", length ? be(image, 25, 2) / length : 0);
    app().publics.znkwsamplelength = length;
    return stored(r);
}

} // namespace

QDateTime lastprog_from_bytes(int century, int year, int month, int day, int hour, int minute,
                              int second) {
    // QDate alone would not catch an oversized part: century 20 with year 124 would pass as 2124.
    // Erased bytes of 255 are stopped here too.
    for (const int v : {century, year, month, day, hour, minute, second})
        if (v >= 100) return {};
    const QDate date(century * 100 + year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return {};
    // UTC has no daylight-saving gaps, so the logger's clock reading is kept exactly as its bytes
    // give it.
    return QDateTime(date, time, Qt::UTC);
}

QByteArray serial_text(qint64 serial) {
    // 1234 becomes "0001234". Padding does not truncate, so the largest three-byte serial,
    // 16777215, keeps its eight digits.
    return QByteArray::number(serial).rightJustified(7, '0');
}

std::optional<ConfigIdentity> config_identity(const QByteArray& config) {
    if (config.isEmpty()) return std::nullopt;
    ConfigIdentity id;
    id.logtype = byte_at(config, 0);
    if (is_current_generation(id.logtype)) {
        // The memory-size byte is the last one needed, so 108 bytes are enough and a single page 0
        // can be identified without page 1.
        if (config.size() <= kMemsize) return std::nullopt;
        id.serial = le(config, kSerial, 3);
        id.memsize = byte_at(config, kMemsize);
    } else {
        // The older serial number ends at byte 4, so five bytes suffice.
        if (config.size() < 5) return std::nullopt;
        id.serial = be(config, 2, 3);
    }
    return id;
}

// The 32 bits are reinterpreted as signed, so 0xFFFFFFFF is -1. For the early firmware a positive
// 65280 (0xFF00) becomes -256; a value already negative is left alone, as it would otherwise be
// lowered twice.
qint64 config_time_value(QByteArrayView four_bytes, qint64 logtype, double firmware) {
    const qint64 v = qint32(quint32(StringToInt(byte_slice(four_bytes, 0, 4))));
    // Firmware below 1.9 counts in 16 bits: an offset with bit 15 set was written 65536 higher
    // (the check allows for the tenths stored in a double).
    if (has_signed_start_before_185(logtype) && firmware < 1.85 && v >= 0 && (v & 0x8000))
        return v - 65536;
    return v;
}

QByteArray older_image_from_log(const QByteArray& image) {
    if (image.size() != kLogFileOlderImageSize) return image;
    return image.left(isZN(quint8(image.at(0))) ? kZnImageSize : kKwImageSize);
}

bool ConvertConfigStringtoMaster(QByteArray& config, RegistryRecord& record,
                                 Catalogues& catalogues) {
    // The caller's image is replaced by the cut one, and the length tests below rely on that,
    // since none of them accepts 120.
    if (config.size() == kLogFileOlderImageSize) config = older_image_from_log(config);
    // Without this, a failed write left over from earlier use of the record would make stored
    // refuse a good image.
    record.clear_failure();
    if (config.size() == kConfigImageSize) return decode_two_pages(config, record, catalogues);
    if (config.size() == kZnImageSize || config.size() == kKwImageSize)
        return decode_older(config, record, catalogues);
    return refuse("The configuration image has " + QByteArray::number(config.size()) +
                  " bytes; a logger image has 512, 120, 109 or 99");
}

} // namespace zelk
