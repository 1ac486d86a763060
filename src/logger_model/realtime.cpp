/*
 * Decodes a real-time reply into raw counts and then into readings, with one path for the current
 * generation and one for the older. Each path checks the length, unpacks the counts into rt_a2d,
 * then runs each fitted channel's probe equations twice, with its calibration and without. Data
 * passes through the publics: the equations read their inputs there and leave their result in x,
 * so the context is set afresh for each channel. Conversion order matters, because a channel can
 * be compensated by the value of one converted before it.
 */
#include "logger_model/realtime.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/catalogues.h"
#include "logger_model/codecs.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"
#include "logger_model/probe_equations.h"

namespace zelk {

namespace {

constexpr qint64 kRemoteNoReading = 65535;

size_t at(int channel) {
    return size_t(channel - 1);
}

// The remote flag is tested first, so flags left in rt_probe for channels 16-30 do not count on a
// record without remote channels. Both the reply length and the unpacking rely on this test; if
// they differed, the counts would be read from the wrong places.
bool has_probe(const Publics& p, const RegistryRecord& r, int channel) {
    if (channel > 15 && !r.logical("hasremote")) return false;
    return p.rt_probe[at(channel)];
}

int fitted_channels(const Publics& p, const RegistryRecord& r) {
    int n = 0;
    for (int c = 1; c <= 30; ++c)
        n += has_probe(p, r, c) ? 1 : 0;
    return n;
}

// The value of a compensation channel from one of the real-time arrays; 0 for none.
double compensation(const std::array<double, kRealTimeChannels>& values, qint64 channel) {
    return channel >= 1 && channel <= 30 ? values[at(int(channel))] : 0;
}

bool refuse(const QByteArray& reason) {
    app().publics.errormessage = reason;
    return false;
}

struct Calibration {
    double co, cg, so, sg;
    qint64 comp1, comp2, probe;
};

Calibration channel_calibration(const RegistryRecord& r, int c) {
    return {r.channel_number(c, "caloff"), r.channel_number(c, "calgain"),
            r.channel_number(c, "scloff"), r.channel_number(c, "sclgain"),
            r.channel_integer(c, "comp1"), r.channel_integer(c, "comp2"),
            r.channel_integer(c, "probe")};
}

std::optional<ProbeEntry> channel_probe(dbf::Table& probes, qint64 code, Publics& p) {
    auto probe = probe_by_record(probes, code);
    if (!probe)
        p.errormessage = "Probe type " + QByteArray::number(code) + " is not in the probe list";
    return probe;
}

// Compensation comes from rt_noscale, the values before user scaling, so a change of displayed
// unit does not disturb it. Channels are converted in ascending order, so a lower-numbered channel
// supplies its value from this same reply.
void convert_channel(int c, RegistryRecord& r, dbf::Table& probes, Publics& p, int vrefch) {
    const double raw = p.rt_a2d[at(c)];
    if (c > 15 && raw == kRemoteNoReading) {
        p.rt_si[at(c)] = kNoData;
        return;
    }
    const Calibration cal = channel_calibration(r, c);
    const auto probe = channel_probe(probes, cal.probe, p);
    // Only rt_si is marked as having no reading; rt_noscale and rt_cal keep their earlier values.
    if (!probe) {
        p.rt_si[at(c)] = kNoData;
        return;
    }
    p.x = raw;
    p.a = compensation(p.rt_noscale, cal.comp1);
    p.b = compensation(p.rt_noscale, cal.comp2);
    p.co = cal.co;
    p.cg = cal.cg;
    p.so = cal.so;
    p.sg = cal.sg;
    p.ap = r.number("t1avgtime");
    p.asi = r.number("avgsubint");
    p.lp = r.number("period");
    run_probe_equations(*probe, c, EquationFaults::Box);
    p.rt_si[at(c)] = p.x * p.sg + p.so;
    // Must be saved before the second pass overwrites x.
    p.rt_noscale[at(c)] = p.x;

    // Uncalibrated, for working out new calibration constants; the pH probes are referred to
    // 25 degrees.
    p.x = raw;
    if (c <= 15 && (cal.probe == 59 || cal.probe == 23)) p.a = 25;
    // Only the calibration is neutralised. The scale and compensation stay in force, so rt_cal is
    // in the same units as rt_si and the two can be compared.
    p.co = 0;
    p.cg = 1;
    // Runs the same texts again, so a box here would repeat one already shown by the first pass.
    run_probe_equations(*probe, c, EquationFaults::Record);
    p.rt_cal[at(c)] = p.x * p.sg + p.so;

    if (c <= 15 && c == vrefch) r.set("vref", p.rt_si[at(c)]);
}

void split_trend(const QByteArray& trend, Publics& p) {
    // Forced to 18 bytes so that the fixed positions below exist: a 2-byte value, 14 signed single
    // bytes and another 2-byte value. A single byte of 254 is -2.
    const QByteArray t = trend.leftJustified(18, '\0', true);
    p.rt_trend_a2d[0] = double(StringToInt(byte_slice(t, 0, 2)));
    for (int k = 0; k < 14; ++k)
        p.rt_trend_a2d[size_t(k + 1)] = double(qint8(t[2 + k]));
    p.rt_trend_a2d[15] = double(StringToInt(byte_slice(t, 16, 2)));
}

bool convert_current(const QByteArray& reply, RegistryRecord& r, dbf::Table& probes) {
    Publics& p = app().publics;
    const int n = fitted_channels(p, r);
    const int trendsize = std::max(0, int(r.integer("trendsize")));
    // The 8 is made up of the 4-byte sample count, the alarm status, the 2-byte checksum and the
    // trailing byte: 3 channels and 18 trend bytes need 32.
    const int wanted = 2 * n + 8 + trendsize;
    if (reply.size() < wanted)
        return refuse("Real-time reply too short: expected " + QByteArray::number(wanted) +
                      " bytes, got " + QByteArray::number(reply.size()));

    p.rt_totsamples = StringToInt(byte_slice(reply, 0, 4));
    int offset = 4;
    for (int c = 1; c <= 30; ++c) {
        if (!has_probe(p, r, c)) {
            // A channel without a probe takes no bytes in the reply, so the offset must not move.
            p.rt_a2d[at(c)] = 0;
            continue;
        }
        p.rt_a2d[at(c)] = double(StringToInt(byte_slice(reply, offset, 2)));
        offset += 2;
    }
    // The offset now stands just past the last count, at 4 + 2n.
    r.set("almstatus", quint8(reply[offset]));
    p.rt_trendstring = reply.mid(offset + 1, trendsize);

    const int vrefch = int(r.integer("vrefch"));
    for (int c = 1; c <= 30; ++c)
        if (has_probe(p, r, c)) convert_channel(c, r, probes, p, vrefch);
    if (!p.rt_trendstring.isEmpty()) split_trend(p.rt_trendstring, p);
    return true;
}

// The counts of the older generation's reply (bytes counted from 1).
void older_counts(int type, const QByteArray& reply, Publics& p) {
    const auto B = [&](int n) { return double(quint8(reply[n - 1])); };
    const auto BE = [&](int n) { return double(Vr2StringToInt(byte_slice(reply, n - 1, 2))); };
    auto& a = p.rt_a2d;
    switch (type) {
    case 0:
    case 1:
    case 10:
        a[0] = B(2) * 256;
        break;
    case 2:
    case 3:
    case 12:
        a[0] = B(2) * 256;
        a[1] = B(1) * 256;
        break;
    case 4:
    case 5:
    case 13:
        a[0] = B(2) * 256;
        a[1] = B(1) * 256;
        a[2] = B(3) * 256;
        break;
    case 9:
    case 11:
    case 14:
    case 15:
        a[0] = B(2) * 256;
        a[1] = B(3) * 256;
        break;
    case 22:
        a[0] = B(2) * 256;
        a[1] = B(3);
        break;
    case 17:
        a[0] = BE(3) * 16;
        break;
    case 19:
    case 24:
        a[0] = BE(3);
        break;
    case 20:
        a[0] = BE(3) * 16;
        a[1] = BE(1) * 16;
        break;
    case 23:
        a[0] = BE(1);
        a[1] = BE(3) * 16;
        break;
    case 25:
        // The division is in floating point and keeps its fraction: 20 gives 2.5, then 40.
        a[0] = BE(1) / 8 * 16;
        a[1] = B(4) * 256;
        break;
    default:
        break;
    }
}

bool convert_older(const QByteArray& reply, RegistryRecord& r, dbf::Table& probes) {
    Publics& p = app().publics;
    const int type = int(r.integer("logtype"));
    const int wanted = isZN(type) ? 6 : 5;
    if (reply.size() < wanted)
        return refuse("Real-time reply too short: expected " + QByteArray::number(wanted) +
                      " bytes, got " + QByteArray::number(reply.size()));
    older_counts(type, reply, p);
    const bool reversed = converts_realtime_reversed(type);
    for (int k = 0; k < 3; ++k) {
        // Compensation here reads rt_si, so the compensating channel has to be converted first;
        // reversed types go 3, 2, 1 for that.
        const int c = reversed ? 3 - k : k + 1;
        if (!p.rt_probe[at(c)]) continue;
        const Calibration cal = channel_calibration(r, c);
        const auto probe = channel_probe(probes, cal.probe, p);
        if (!probe) {
            p.rt_si[at(c)] = kNoData;
            continue;
        }
        const double raw = p.rt_a2d[at(c)];
        p.x = raw;
        p.a = compensation(p.rt_si, cal.comp1);
        p.b = compensation(p.rt_si, cal.comp2);
        p.co = cal.co;
        p.cg = cal.cg;
        p.so = cal.so;
        p.sg = cal.sg;
        run_probe_equations(*probe, c, EquationFaults::Record);
        p.rt_si[at(c)] = p.x * p.sg + p.so;
        // x holds the calibrated result by now, so the raw count is put back before the
        // uncalibrated pass.
        p.x = raw;
        p.co = 0;
        p.cg = 1;
        run_probe_equations(*probe, c, EquationFaults::Record);
        p.rt_cal[at(c)] = p.x * p.sg + p.so;
    }
    return true;
}

} // namespace

// Repeats the length rules of the two converters, and must change with them. A negative trendsize
// counts as 0.
int realtime_reply_length(const RegistryRecord& record) {
    const qint64 type = record.integer("logtype");
    if (is_older_generation(type)) return isZN(type) ? 6 : 5;
    return 2 * fitted_channels(app().publics, record) + 8 +
           std::max(0, int(record.integer("trendsize")));
}

bool RealTimeConvert(const QByteArray& reply, RegistryRecord& record, dbf::Table& probes) {
    if (is_older_generation(record.integer("logtype"))) return convert_older(reply, record, probes);
    return convert_current(reply, record, probes);
}

} // namespace zelk
