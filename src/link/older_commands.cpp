/*
 * Writes configuration and calibration to older loggers and verifies them by reading the memory
 * image back. Both writes follow one course: an Exchange, the ping sequence, an acknowledged
 * command letter, the bytes sent singly with a pause after each, then a comparison of the readback
 * with what was sent. The verdict goes to errormessage, while calibration values that do not fit a
 * byte end the action with AbandonAction.
 */
#include "link/older_commands.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/checksum.h"
#include "link/command.h"
#include "link/link_tables.h"
#include "link/read_commands.h"
#include "logger_model/logger_texts.h"
#include "logger_model/older_types.h"
#include "logger_model/registry_record.h"
#include "platform/wait.h"

#include <cmath>
#include <optional>
#include <vector>

namespace zelk {

namespace {

// At this pace the configuration takes over eight seconds, since its fixed fields and the 60-byte
// user text alone make 80 bytes.
constexpr qint64 kConfigBytePauseMs = 100;
constexpr qint64 kCalBytePauseMs = 10;
constexpr qint64 kBeforeReadbackMs = 100;
constexpr int kCalReadbacks = 10;
constexpr int kOlderUserWidth = 60;
constexpr int kCalStringFirstByte = 88; // image byte of calibration string position 1

Publics& publics() {
    return app().publics;
}

void box(const QByteArray& text, const QByteArray& title, MessageIcon icon) {
    app().display().message_box(text, title, icon);
}

// Most significant byte first: 300 in width 2 gives 1, 44. Bits above the width are dropped.
void put_be(QByteArray& out, qint64 v, int width) {
    for (int k = width - 1; k >= 0; --k)
        out.append(char((v >> (8 * k)) & 0xFF));
}

double field(const dbf::Table& t, const char* name) {
    return t.get(name).number();
}

// T(v): a temperature offset in hundredths, sign and magnitude with 1.28 for the sign.
double temp_offset(double v) {
    // An offset of -0.5 becomes 178: 128 for the sign plus 50 hundredths.
    return (v >= 0 ? v : 1.28 + std::fabs(v)) * 100;
}
// M(v): a signed 16-bit value, 32767 + |v| for negatives.
double signed16(double v) {
    // -1 becomes 32768, which splits into bytes 128 and 0.
    const double r = std::round(v);
    return r >= 0 ? r : 32767 + std::fabs(r);
}
// Rounds as low() does, so the two split the same whole number: 1000 gives 3 and 232. A negative
// value or one above 65535 puts at least one of them outside 0 to 255, which makecalstring
// rejects.
double high(double v) {
    return double(std::llround(v) / 256);
}
double low(double v) {
    return double(std::llround(v) % 256);
}
double log_or_zero(double v) {
    // A gain of 0 or below has no logarithm; it is written as a gain of 1.
    return v > 0 ? std::log10(v) : 0;
}

// The three bytes of a scale field (types 19 and 24).
void scale_field(std::vector<double>& v, int at, double s, double d, bool gain) {
    const double q = d != 0 ? s / d : 0;
    double t = q != 0 ? std::log10(std::fabs(q)) : 0;
    t = std::trunc(t * 200000) / 200000;
    if (std::fabs(t) > 20) {
        box("Maximum Calibration Multiplier Exceeded", "", MessageIcon::None);
        t = 0;
    }
    // The flag marks a negative s for a gain but a positive s for an offset. It adds 2097152 steps
    // of 1/200000; a zero s is stored as 4194304 steps, first byte 64.
    const bool flagged = gain ? s < 0 : s > 0;
    if (s == 0)
        t = 20.97152;
    else if (flagged)
        t += 10.48576;
    double f = double(std::llround(t * 200000));
    // Negative logarithms are stored as sign and magnitude: t = -1 gives 200000 steps, then
    // 8588608, written as 131, 13, 64.
    if (f < 0) f = 8388608 + std::fabs(f);
    const double first = std::floor(f / 65536);
    const double rest = f - 65536 * first;
    v[size_t(at - 1)] = first;
    v[size_t(at)] = std::floor(rest / 256);
    v[size_t(at + 1)] = std::fmod(rest, 256);
}

std::optional<QByteArray> readback() {
    return CommandGetConfigReadback();
}

struct FieldCheck {
    int first; // string position
    int width;
    const char* failure;
};

} // namespace

// Field order and widths are fixed, because older_config_write compares by position: start at 4,
// stop at 8, the date at 12, the period at 19.
QByteArray makeVr2configstring() {
    const auto tables = link_tables();
    if (!tables) return {};
    const RegistryRecord r = tables->registry();
    QByteArray s;
    put_be(s, r.integer("trips"), 1);
    put_be(s, r.integer("logstatus"), 1);
    // Without the clamp a result of -1 would go out as 255.
    put_be(s, std::max(0, vr2makesetting(r)), 1);
    put_be(s, r.integer("start"), 4);
    put_be(s, r.integer("stop"), 4);
    const QDateTime last = r.get("lastprog").datetime();
    if (last.isValid()) {
        const QDate d = last.date();
        const QTime t = last.time();
        for (int b :
             {d.day(), d.month(), d.year() / 100, d.year() % 100, t.hour(), t.minute(), t.second()})
            put_be(s, b, 1);
    } else {
        // Seven zero bytes stand in for the date so that the period and later fields keep their
        // positions.
        s.append(QByteArray(7, '\0'));
    }
    put_be(s, r.integer("period"), 2);
    s.append(kOlderMemoryUsedAtStart, sizeof kOlderMemoryUsedAtStart);
    s.append(r.text_field("user").leftJustified(kOlderUserWidth, ' ', true));
    return s;
}

QByteArray makecalstring(qint64 logtype, const dbf::Table& source) {
    const auto f = [&source](const char* name) { return field(source, name); };
    // Types 19 and 24 fill positions up to 16, which exist only when isZN holds for them; set does
    // no range check.
    std::vector<double> v(isZN(logtype) ? 16 : 6, 0.0);
    const auto set = [&v](int position, double value) { v[size_t(position - 1)] = value; };
    switch (logtype) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 10:
    case 16:
    case 17:
    case 21:
    case 22:
        set(1, temp_offset(f("ch1caloff")));
        break;
    case 4:
    case 5:
        set(1, temp_offset(f("ch1caloff")));
        set(4, temp_offset(f("ch3caloff")));
        break;
    case 9:
    case 11:
        set(1, temp_offset(f("ch1caloff")));
        set(4, temp_offset(f("ch2caloff")));
        break;
    case 12:
    case 13: {
        set(1, temp_offset(f("ch1caloff")));
        // c1 and c2 are the corrections at readings 11 and 75. A gain of 1.1 with offset 0 gives
        // -1 and -7, stored as 129 and 135 with 128 for the sign.
        const double c1 = std::trunc(11 - (11 * f("ch2calgain") - f("ch2caloff")));
        const double c2 = std::trunc(75 - (75 * f("ch2calgain") - f("ch2caloff")));
        set(2, c1 < 0 ? 128 + std::fabs(c1) : c1);
        set(3, c2 < 0 ? 128 + std::fabs(c2) : c2);
        if (logtype == 13) set(4, temp_offset(f("ch3caloff")));
        break;
    }
    case 14: {
        set(1, temp_offset(f("ch1caloff")));
        // A gain of 1 gives 5120, bytes 20 and 0; the offset is divided by the scaled gain, so
        // zero gain skips it.
        const double g = f("ch2calgain") * 5120;
        const double o = g != 0 ? (f("ch2caloff") * 256 / (g / 20)) / 256 : 0;
        set(2, high(o));
        set(3, low(o));
        set(4, high(g));
        set(5, low(g));
        break;
    }
    case 15: {
        set(1, temp_offset(f("ch1caloff")));
        const double g = f("ch2calgain") * 25600;
        set(2, high(g));
        set(3, low(g));
        break;
    }
    case 19:
    case 24: {
        const double gain = f("ch1calgain");
        const double o = signed16(gain != 0 ? std::trunc(f("ch1caloff") / gain) : 0);
        // A gain of 10 has logarithm 1 and is stored as 4000, bytes 15 and 160.
        const double g = signed16(log_or_zero(gain) * 4000);
        set(1, high(o));
        set(2, low(o));
        set(3, high(g));
        set(4, low(g));
        const QByteArray units =
            RegistryRecord::padded(source, "ch1units", ' ').leftJustified(6, ' ', true);
        for (int k = 0; k < 6; ++k)
            set(5 + k, quint8(units[k]));
        // The offset is scaled relative to the gain, while the gain itself uses divisor 1.
        scale_field(v, 11, f("ch1scloff"), f("ch1sclgain"), false);
        scale_field(v, 14, f("ch1sclgain"), 1, true);
        break;
    }
    case 20: {
        set(1, temp_offset(f("ch1caloff")));
        const double gain = f("ch2calgain");
        const double o = signed16(gain != 0 ? std::trunc(f("ch2caloff") / gain) : 0) * 100;
        const double g = signed16(gain * 10000);
        set(2, high(o));
        set(3, low(o));
        set(4, high(g));
        set(5, low(g));
        break;
    }
    // Laid out like type 20 with the channels exchanged: position 1 takes channel 2's temperature
    // offset.
    case 23: {
        set(1, temp_offset(f("ch2caloff")));
        const double o = std::trunc(f("ch1caloff"));
        const double g = signed16(log_or_zero(f("ch1calgain")) * 4000);
        set(2, high(o));
        set(3, low(o));
        set(4, high(g));
        set(5, low(g));
        break;
    }
    case 25: {
        const double o = f("ch1caloff") / 16;
        // A gain of 1 is stored as log10(16) x 4000, rounded to 4816, bytes 18 and 208.
        const double g = signed16(log_or_zero(f("ch1calgain") * 16) * 4000);
        set(1, high(o));
        set(2, low(o));
        set(3, high(g));
        set(4, low(g));
        break;
    }
    default: // 18 and the types without calibration bytes: all 0
        break;
    }

    QByteArray out;
    bool outside = false;
    for (double value : v) {
        const qint64 b = std::llround(value);
        // The box appears for each value out of range; the throw waits until all have been
        // checked.
        if (b < 0 || b > 255) {
            box("Calibration Values are outside the Limits allowed for this Logger",
                "Calibration Error", MessageIcon::Warning);
            outside = true;
        }
        out.append(char(b & 0xFF));
    }
    if (outside) throw AbandonAction{};
    return out;
}

bool vr2putcal(ConfigSource source) {
    const auto tables = link_tables();
    if (!tables) return false;
    const dbf::Table* record = source == ConfigSource::Reset ? tables->freset : tables->master;
    if (!record) return command_fails("Table freset is not open");
    const qint64 type = record->get("logtype").integer();
    // Built before the Exchange opens, so an AbandonAction leaves nothing half sent.
    const QByteArray cal = makecalstring(type, *record);

    Exchange exchange;
    SerialTransport& t = exchange.t();
    if (!ping_sequence(t)) return false;
    if (!ping_command(t, 'L', "Write Calibration Data Not Acknowledged")) return false;
    for (char c : cal) {
        t.PutSerialByte(quint8(c));
        pause(kCalBytePauseMs);
    }
    pause(kBeforeReadbackMs);
    message_display("Readback Verification in progress");

    std::optional<QByteArray> back;
    // Only a missing readback is tried again, up to ten times; a mismatch is not.
    for (int n = 0; n < kCalReadbacks && !back; ++n)
        back = readback();
    bool same = bool(back);
    if (back) {
        for (int k = 1; k <= cal.size(); ++k) {
            // Position 1 is image byte 88, index 87 of the reply.
            const int sent = quint8(cal[k - 1]);
            // A reply shorter than the string (a calibration of another family sent) reads as
            // a mismatch rather than past its end.
            const qsizetype at = kCalStringFirstByte - 2 + k;
            const int got = at < back->size() ? quint8(back->at(at)) : -1;
            if (sent == got) continue;
            same = false;
            // Shows position, sent and received value, and goes on to the next difference.
            if (isZN(type)) box(wide10(k) + wide10(sent) + wide10(got), "", MessageIcon::None);
        }
    }
    publics().errormessage = same ? "Calibration Successful" : "Calibration Readback Verify Failed";
    return same;
}

bool older_config_write() {
    Exchange exchange;
    SerialTransport& t = exchange.t();
    if (!ping_sequence(t)) return false;
    if (!ping_command(t, 'C', "Write Config Not Acknowledged")) return false;
    const QByteArray s = makeVr2configstring();
    for (char c : s) {
        t.PutSerialByte(quint8(c));
        pause(kConfigBytePauseMs);
    }
    pause(kBeforeReadbackMs);
    message_display("Readback Verification in progress");

    const std::optional<QByteArray> back = readback();
    bool same = bool(back);
    if (back) {
        // String position k is image byte k + 5; status, memory count and ID are not compared.
        static const FieldCheck checks[] = {
            {1, 1, "Trip Verification Failed"},
            {3, 1, "Settings Verification Failed"},
            {4, 4, "Start Date Time Verification Failed"},
            {8, 4, "Stop Date Time Verification Failed"},
            {12, 7, "Date Verification Failed"},
            {19, 2, "Period Verification Failed"},
        };
        for (const FieldCheck& c : checks) {
            // Start, at position 4, is index 3 in s and index 8 in the image. A reply that ends
            // early yields fewer bytes and so compares unequal.
            if (s.mid(c.first - 1, c.width) == back->mid(c.first + 4, c.width)) continue;
            box(c.failure, "Readback Verification Failed", MessageIcon::Stop);
            same = false;
            // Only the first differing field is reported.
            break;
        }
    }
    const QByteArray verdict =
        same ? "Readback Verification Successful" : "Readback Verification Failed";
    message_display(verdict);
    publics().errormessage = verdict;
    return same;
}

} // namespace zelk
