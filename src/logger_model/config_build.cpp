/*
 * Assembles the logger's configuration image as two zero-filled pages, into which the put_ helpers
 * write record fields at the config_offset positions. MasterToConfig settles the channel strings
 * first, rebuilding and storing them for Normal or copying the factory record's for Reset, and
 * then runs build_page0 and build_page1. Derived fields have to be stored before the pages are
 * built, since the builders read them back through Source. config_page1 goes straight to
 * build_page1 and skips that preparation.
 */
#include "logger_model/config_build.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/catalogues.h"
#include "logger_model/codecs.h"
#include "logger_model/config_image.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

using namespace config_offset;

// Negative values become 0, so a bad field cannot wrap into a plausible byte.
int to_byte(qint64 v) {
    return int(std::clamp<qint64>(v, 0, 255));
}

void put_byte(QByteArray& page, int offset, qint64 v) {
    page[offset] = char(to_byte(v));
}

// Unlike put_byte this does not clamp: bytes above `width` are dropped, so 70000 (0x11170) in two
// bytes is stored as 70 11. `width` may be at most 4, the length IntToStr4 returns.
void put_le(QByteArray& page, int offset, qint64 v, int width) {
    const QByteArray b = IntToStr4(v);
    for (int k = 0; k < width; ++k)
        page[offset + k] = b[k];
}

// Short values are filled with zero bytes and long ones cut, so b holds exactly `width` bytes for
// the loop.
void put_bytes(QByteArray& page, int offset, const QByteArray& bytes, int width) {
    const QByteArray b = bytes.leftJustified(width, '\0', true);
    for (int k = 0; k < width; ++k)
        page[offset + k] = b[k];
}

// The field of a table's current record, read as the registry view reads it.
struct Source {
    // A reference, not a copy: reads follow the table's current record, so the table must stay on
    // that record while a page is built.
    dbf::Table& table;
    dbf::Value get(QByteArrayView name) const { return table.get(name); }
    qint64 integer(QByteArrayView name) const { return table.get(name).integer(); }
    QByteArray bytes(QByteArrayView name) const {
        return RegistryRecord::padded(table, name, '\0');
    }
    QByteArray text_field(QByteArrayView name) const {
        return RegistryRecord::padded(table, name, ' ');
    }
};

struct Strings {
    QByteArray probes, rprobes, modes, rmodes;
};

// The probe and mode strings rebuilt from the channel fields of the registry pair.
Strings rebuilt_strings(RegistryRecord& r, dbf::Table& probes) {
    Strings s{QByteArray(15, '\0'), QByteArray(15, '\0'), QByteArray(15, '\0'),
              QByteArray(15, '\0')};
    // Local channels above numofch keep probe and mode 0, whatever their fields hold.
    const int local = std::clamp(int(r.integer("numofch")), 0, 15);
    for (int n = 1; n <= local; ++n) {
        const qint64 code = r.channel_integer(n, "probe");
        int mode = to_byte(r.channel_integer(n, "modes"));
        if (code != 0) {
            mode |= 0x40;
            const auto probe = probe_by_id(probes, code);
            // Bits 4 and 5 are cleared first, so stale flags go when the probe changes; an unknown
            // code leaves both clear. Mode 0x85 with a probe that has intref but not negco becomes
            // 0xC5 with bit 6, then 0xD5.
            mode = (mode & ~0x30) | (probe && probe->intref ? 0x10 : 0) |
                   (probe && probe->negco ? 0x20 : 0);
        } else {
            mode &= ~0x40;
        }
        s.probes[n - 1] = char(to_byte(code));
        s.modes[n - 1] = char(mode);
    }
    const bool remote = r.logical("hasremote");
    for (int n = 16; n <= 30; ++n) {
        const qint64 code = r.channel_integer(n, "probe");
        const int mode = to_byte(r.channel_integer(n, "modes"));
        // Without hasremote the remote probe codes stay 0, which also makes prtz7 come out as 0;
        // rmodes is filled either way.
        if (remote) s.rprobes[n - 16] = char(to_byte(code));
        s.rmodes[n - 16] = char(code != 0 ? mode | 0x40 : mode & ~0x40);
    }
    return s;
}

// The largest catalogue prt among the non-zero probe codes of `codes`, over `divisor`.
int largest_prt(const QByteArray& codes, dbf::Table& probes, int divisor) {
    int largest = 0;
    for (const char c : codes) {
        if (c == 0) continue;
        const auto probe = probe_by_id(probes, quint8(c));
        // Codes without a catalogue record do not count towards the maximum; with none found the
        // result is 0.
        if (probe) largest = std::max(largest, probe->prt);
    }
    // Divides as a double and rounds to nearest: 50 over 3 gives 17, where integer division would
    // give 16.
    return int(std::lround(double(largest) / divisor));
}

QByteArray build_page0(const Source& src, const Strings& s, qint64 trips) {
    QByteArray p(kConfigPageSize, '\0');
    put_byte(p, kLogtype, src.integer("logtype"));
    // Sent in tenths, so 3.2 becomes 32; rounding guards against a product just below the whole
    // number.
    put_byte(p, kFirmware, std::lround(src.get("firmware").number() * 10));
    // The serial number is text in the record; text that is not a number gives 0.
    put_le(p, kSerial, src.get("serialnum").text().trimmed().toLongLong(), 3);
    put_byte(p, kLogstatus, src.integer("logstatus"));
    put_le(p, kPeriod, src.integer("period"), 2);
    put_le(p, kTotsamples, src.integer("totsamples"), 4);
    put_le(p, kLogtime, src.integer("logtime"), 4);
    put_byte(p, kTrips, trips);
    put_le(p, kStart, src.integer("start"), 4);
    put_le(p, kStop, src.integer("stop"), 4);
    const QDateTime last = src.get("lastprog").datetime();
    // An invalid date and time leaves these seven bytes 0. The year takes two of them: 2024 is
    // stored as 20 and 24.
    if (last.isValid()) {
        const QDate d = last.date();
        const QTime t = last.time();
        const int values[] = {d.year() / 100, d.year() % 100, d.month(), d.day(),
                              t.hour(),       t.minute(),     t.second()};
        for (int k = 0; k < 7; ++k)
            put_byte(p, kLastprog + k, values[k]);
    }
    put_bytes(p, kProbes, s.probes, 15);
    put_bytes(p, kRprobes, s.rprobes, 15);
    put_bytes(p, kModes, s.modes, 15);
    put_bytes(p, kRmodes, s.rmodes, 15);
    put_bytes(p, kRaddress, src.bytes("raddress"), 15);
    put_byte(p, kPrtall, src.integer("prtall"));
    for (int k = 1; k <= 7; ++k)
        put_byte(p, kPrtz + k - 1, src.integer("prtz" + QByteArray::number(k)));
    put_le(p, kWdinc, src.integer("wdinc"), 2);
    put_byte(p, kT1avgtime, src.integer("t1avgtime"));
    put_byte(p, kAvgsubint, src.integer("avgsubint"));
    // Comes from the publics, so it is the same for Normal and Reset.
    put_le(p, kAirPComp, std::lround(app().publics.airpresscomp), 2);
    put_bytes(p, kStartcond, src.bytes("startcond"), 3);
    return p;
}

QByteArray build_page1(const Source& src, RegistryRecord& registry, const QString& version) {
    QByteArray p(kConfigPageSize, '\0');
    // Read from the registry pair even when src is a factory record, as are the pager texts below,
    // so a reset keeps the connected logger's alarm contacts.
    const bool dualsms = registry.sub("dualsms").logical();
    put_byte(p, kStdbaud, src.integer("stdbaud"));
    put_byte(p, kDlbaud, src.integer("dlbaud"));
    put_bytes(p, kAlarms, src.bytes("alarms"), 24);
    put_byte(p, kAlarmwait, src.integer("alarmwait"));
    put_byte(p, kAlmretime, src.integer("almretime"));
    put_byte(p, kAlmrenum, src.integer("almrenum"));
    // The pager texts and the dual-SMS strings go out ended by their zero byte (the table
    // engine does not keep a trailing one), blank-filled as the field holds them.
    const auto pager = [&](const char* name) {
        // "CALL" becomes CALL, a zero byte and 25 blanks.
        return pager_text(registry.text(name)).leftJustified(30, ' ', true);
    };
    // The same two slots carry either the pager texts or the first dial and response strings,
    // depending on dualsms.
    put_bytes(p, kAlarmstr1, pager(dualsms ? "alarmdial1" : "alarmstr1"), 30);
    put_bytes(p, kAlarmstr2, pager(dualsms ? "alarmresp1" : "alarmstr2"), 30);
    const auto [major, minor] = version_bytes(version);
    put_byte(p, kMajor, major);
    put_byte(p, kMinor, minor);
    // The user text goes back as it came, zero bytes and all.
    put_bytes(p, kUser, src.bytes("user"), 60);
    put_bytes(p, kAlarmdir, src.bytes("alarmdir"), 1);
    put_le(p, kRefcalgain, src.integer("refcalgain"), 2);
    put_byte(p, kPagstrwait, src.integer("pagstrwait"));
    put_byte(p, kSystype, src.integer("systype"));
    if (dualsms) {
        put_bytes(p, kAlarmdial2, pager("alarmdial2"), 30);
        put_bytes(p, kAlarmresp2, pager("alarmresp2"), 30);
    }
    return p;
}

// Writes to the table's current record, so the caller must have positioned it.
void trim_pager_texts(dbf::Table& table) {
    for (const char* name : {"alarmstr1", "alarmstr2"})
        table.replace(name, pager_text(table.get(name).text()));
}

} // namespace

QByteArray pager_text(const QByteArray& text) {
    // Zero bytes a previous build left at the end go too, so that building again does not add
    // one more each time.
    qsizetype end = text.size();
    // Blanks and zero bytes are removed in whatever order they are mixed, so text already ended by
    // a zero byte and then blank-filled comes back unchanged.
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0'))
        --end;
    qsizetype start = 0;
    // Stopping at `end` lets a text of blanks alone reduce to the single zero byte.
    while (start < end && text[start] == ' ')
        ++start;
    return text.mid(start, end - start) + '\0';
}

QByteArray config_page1(RegistryRecord& registry, const QString& version) {
    return build_page1(Source{registry.master()}, registry, version);
}

std::pair<int, int> version_bytes(const QString& version) {
    const QStringList parts = version.split('.');
    // Reads leading digits and ignores what follows, so "2b1" counts as 2; a part without leading
    // digits gives 0.
    const auto digits = [](const QString& s) {
        qsizetype n = 0;
        while (n < s.size() && s[n].isDigit())
            ++n;
        return s.left(n).toInt();
    };
    return {digits(parts.value(0)) + 50, parts.size() > 1 ? digits(parts[1]) : 0};
}

QByteArray MasterToConfig(ConfigSource source, RegistryRecord& registry, dbf::Table* factory,
                          dbf::Table& probes, const QString& version) {
    // Reset with a null factory pointer takes the Normal path, including its changes to the
    // registry record.
    const bool reset = source == ConfigSource::Reset && factory;
    Strings strings;
    if (reset) {
        const Source f{*factory};
        // Copied as the factory record holds them: no flags are recomputed and the registry's
        // strings stay untouched.
        strings = {f.bytes("probes"), f.bytes("rprobes"), f.bytes("modes"), f.bytes("rmodes")};
        trim_pager_texts(*factory);
    } else {
        strings = rebuilt_strings(registry, probes);
        registry.set("probes", strings.probes);
        registry.set("rprobes", strings.rprobes);
        registry.set("modes", strings.modes);
        registry.set("rmodes", strings.rmodes);
        // Has to be stored before build_page0, which reads prtall and prtz7 from the record.
        registry.set("prtall", largest_prt(strings.probes, probes, 3));
        registry.set("prtz7", largest_prt(strings.rprobes, probes, 10));
        trim_pager_texts(registry.master());
    }
    const Source src{reset ? *factory : registry.master()};
    // The trip count is passed separately because src may be the factory record, while the count
    // belongs to the connected logger.
    return build_page0(src, strings, registry.integer("trips")) +
           build_page1(src, registry, version);
}

} // namespace zelk
