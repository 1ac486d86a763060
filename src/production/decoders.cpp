/*
 * Turns raw logger bytes into readable text: the probes and modes of the channels, the alarm
 * conditions and the cause of the last reset. The text functions work on bytes alone; the show
 * functions fetch those bytes from the current registry record and hand them on, giving an empty
 * text when the master or submaster table is not available. A read past the end of a field gives
 * 0, so a short field decodes as if filled up with zero bytes.
 */
#include "production/decoders.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "logger_model/catalogues.h"
#include "logger_model/registry_record.h"

#include <optional>

namespace zelk {

namespace {

constexpr int kChannels = 15;
constexpr int kConditions = 6;

// Only the upper end is checked, so i must not be negative. The cast keeps high bytes positive:
// 0xF0 is 240, not -16 where char is signed.
quint8 at(const QByteArray& bytes, int i) {
    return i < bytes.size() ? quint8(bytes[i]) : 0;
}

// Pads to two digits but does not cut: 10 gives "0A", 256 would give "100".
QByteArray hex2(int value) {
    return QByteArray::number(value, 16).toUpper().rightJustified(2, '0');
}

QByteArray num(qint64 n) {
    return QByteArray::number(n);
}

bool bit(int value, int n) {
    return (value >> n) & 1;
}

struct Flag {
    int bit;
    const char* set;
    const char* clear;
};
// The rows stand in print order, which is not bit order: bit 2 comes before bit 3. Mode 5 has bits
// 2 and 0 set, so it prints Max and Pnt and the clear text of the other six.
constexpr Flag kModeFlags[] = {
    {7, " HiRes  ", " LowRes"},      {6, " ProbeNot0", " ProbeIs0  "}, {5, " NegCo", " PosCo"},
    {4, " IntRef    ", " NoIntRef"}, {2, " Max    ", " NoMax"},        {3, " Min    ", " NoMin"},
    {1, " Avg    ", " NoAvg"},       {0, " Pnt    ", " NoPnt"},
};

QByteArray channel_line(int channel, int probe, int mode, const ProbeName& name) {
    QByteArray line = "Channel " + num(channel);
    line += "  Probe " + num(probe) + "[" + hex2(probe) + "hex]";
    // An empty name function is allowed and leaves the name blank.
    line += " " + (name ? name(probe).trimmed() : QByteArray()) + " ";
    line += "  Mode " + num(mode) + "[" + hex2(mode) + "hex]";
    for (const Flag& f : kModeFlags)
        line += bit(mode, f.bit) ? f.set : f.clear;
    return line + '\r';
}

struct Meaning {
    const char* set;
    const char* clear;
};
// The index is the bit number. Several bits report their event when clear, so a 0 at bit 0 reads
// "Brownout Reset".
constexpr Meaning kResetBefore4[8] = {
    {"No Brownout Reset", "Brownout Reset"},
    {"No Power On Reset", "Power On Reset"},
    {"Not Used", "Not Used"},
    {"Normal PowerUp reset", "Unexplained Non Normal Reset"},
    {"No Watchdog Timeout", "Watchdog Timeout OOps"},
    {"Not Used", "Not Used"},
    {"Not Used", "Not Used"},
    {"Not Used", "Not Used"},
};
// Bits 0 and 1 mean the same as in the table above, but others differ: the watchdog timeout, for
// one, moves from bit 4 to bit 3.
constexpr Meaning kResetFrom4[8] = {
    {"No Brownout Reset", "Brownout Reset"},
    {"No Power On Reset", "Power On Reset"},
    {"Power Up or CLRW DT instruction", "Last Instruction Sleep"},
    {"No Watchdog Timeout", "Watchdog Timout"},
    {"Normal Powerup reset", "Reset via a Reset Instruction"},
    {"Stop command sent", "No Stop Command"},
    {"Illegale write to Page 0", "No Illegale write to Page 0"},
    {"Priority Interupts Enabled", "Priority Interupts Disabled (16C Compat mode)"},
};

} // namespace

QByteArray probe_mode_text(const QByteArray& probes, const QByteArray& modes,
                           const QByteArray& rprobes, const QByteArray& rmodes,
                           const ProbeName& name) {
    QByteArray text;
    for (int i = 0; i < kChannels; ++i)
        if (const int probe = at(probes, i)) text += channel_line(i + 1, probe, at(modes, i), name);
    // Place 0 of the remote bytes is channel 16 and place 14 is channel 30. A probe code of 0
    // skips the channel, whatever its mode byte holds.
    for (int i = 0; i < kChannels; ++i)
        if (const int probe = at(rprobes, i))
            text += channel_line(i + 16, probe, at(rmodes, i), name);
    return text;
}

QByteArray alarms_text(const QByteArray& alarms, quint8 alarmdir) {
    QByteArray text;
    for (int k = 1; k <= kConditions; ++k) {
        // Four bytes per condition: condition 3 starts at byte 8 and ends at byte 11.
        const int base = 4 * (k - 1);
        const quint8 b[4] = {at(alarms, base), at(alarms, base + 1), at(alarms, base + 2),
                             at(alarms, base + 3)};
        text += "Condition " + num(k) + ": ";
        for (const quint8 v : b)
            text += hex2(v) + " ";
        text += "  ";
        for (const quint8 v : b)
            text += num(v) + ",";
        const QByteArray direction = bit(alarmdir, k - 1) ? " Set Alarm" : " Clear Alarm";
        // Bit 7 of the first byte marks the condition as in use. An unused one still shows its raw
        // bytes and its direction.
        if (!bit(b[0], 7)) {
            text += "  No Alarm " + direction + '\r';
            continue;
        }
        // The low five bits hold the channel counted from 0, and bit 5 the comparison: 0xA3 is in
        // use, channel 4, "greater than".
        text += "  Ch" + num((b[0] & 0x1F) + 1);
        if (bit(b[3], 7)) text += " Alarm1";
        if (bit(b[3], 6)) text += " Alarm2";
        text += " Trigger if ";
        text += bit(b[0], 5) ? "greater than " : "less than ";
        // The low byte comes first: bytes 16 and 2 give 16 + 512 = 528.
        text += num(b[1] + 256 * b[2]);
        text += direction + '\r';
    }
    text += '\r';
    text += "Alarm Direction byte = " + num(alarmdir) + " decimal\r";
    // Lists the direction for all six conditions, unused ones included. A byte of 5 has bits 0 and
    // 2 set, so conditions 1 and 3 read "Set Alarm".
    for (int k = 1; k <= kConditions; ++k)
        text += "Condition " + num(k) + " = " +
                (bit(alarmdir, k - 1) ? "1 Set Alarm" : "0 Clear Alarm") + '\r';
    return text;
}

QByteArray lastreset_text(quint8 lastreset, double firmware) {
    // The firmware is held to one decimal; compare it as such, so 3.9 stays below 4.
    const bool newer = qRound(firmware * 10) >= 40;
    // After the rounding, 3.94 counts as 39 and takes the older table, while 3.96 counts as 40 and
    // takes the newer one.
    const Meaning* meanings = newer ? kResetFrom4 : kResetBefore4;
    QByteArray text = "Last Reset\r";
    text += hex2(lastreset) + " Hex   (" + num(lastreset) + " Dec)\r";
    for (int n = 0; n < 8; ++n) {
        const bool set = bit(lastreset, n);
        text += "Bit " + num(n) + (set ? " Hi       " : " Low   ") +
                (set ? meanings[n].set : meanings[n].clear) + '\r';
    }
    return text;
}

namespace {

// The record is built over both tables together, so one missing table means no record.
std::optional<RegistryRecord> current_record() {
    Tables* t = shared_tables();
    dbf::Table* master = t ? t->table("master") : nullptr;
    dbf::Table* submaster = t ? t->table("submaster") : nullptr;
    if (!master || !submaster) return std::nullopt;
    return RegistryRecord(*master, *submaster);
}

} // namespace

QByteArray show_probe_mode_text() {
    const auto record = current_record();
    if (!record) return {};
    Tables* t = shared_tables();
    dbf::Table* probes = t->table("probes");
    // Shares the probe table with the rest of the program, so the record number is saved before
    // the lookup and restored after it. Without the table the names stay blank, but codes and
    // modes are still listed.
    const ProbeName name = [probes](int code) -> QByteArray {
        if (!probes) return {};
        const qint64 keep = probes->recno();
        const auto entry = probe_by_id(*probes, code);
        probes->go(keep);
        return entry ? entry->name : QByteArray();
    };
    return probe_mode_text(record->bytes("probes"), record->bytes("modes"),
                           record->bytes("rprobes"), record->bytes("rmodes"), name);
}

QByteArray show_alarms_text() {
    const auto record = current_record();
    if (!record) return {};
    // An empty alarmdir field reads as 0, which shows every condition as "Clear Alarm".
    return alarms_text(record->bytes("alarms"), at(record->bytes("alarmdir"), 0));
}

QByteArray show_lastreset_text() {
    const auto record = current_record();
    if (!record) return {};
    return lastreset_text(at(record->bytes("lastreset"), 0), record->number("firmware"));
}

} // namespace zelk
