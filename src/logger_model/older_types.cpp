/*
 * Turns the calibration image of an older logger into channels 1-3 of a master record, and derives
 * from a record the setting code to send back. vr2pramstomaster takes the type from byte 1, checks
 * it against the catalogue, then fills a local array of three channels from the type table, the
 * calibration bytes, the units and the setting code. The record is written only after that, and
 * the decimal places and channel maps follow from what was stored. vr2makesetting goes the other
 * way, from the channel modes; its codes have to agree with the table older_setting searches, or a
 * setting written by one is misread by the other.
 */
#include "logger_model/older_types.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "logger_model/channel_maps.h"
#include "logger_model/decimal_places.h"
#include "logger_model/logger_family.h"

#include <cmath>

namespace zelk {

namespace {

struct ChannelDef {
    int probe = -1; // -1: the type has no such channel
    const char* long_name = "";
    const char* short_name = "";
};

constexpr ChannelDef kTemp41{41, "Temperature", "Temp"};
constexpr ChannelDef kTemp1{1, "Temperature", "Temp"};
constexpr ChannelDef kHumidity{10, "Rel Humidity", "%RH"};
constexpr ChannelDef kNone{};
// Types 19 and 24 take their names from the units text of the image (probe code only here).
constexpr ChannelDef kFromUnits22{22, "", ""};
constexpr ChannelDef kFromUnits20{20, "", ""};

// Indexed by type, then by channel less one, so the row order is part of the data: a row moved or
// left out shifts the meaning of the types after it. The column number is also the bit number in
// the logged and two_bytes masks. A type above 25 has no row, so callers test the range before
// indexing.
const ChannelDef kTypes[26][3] = {
    {kTemp41, kNone, kNone},                                                       // 0
    {kTemp41, kNone, kNone},                                                       // 1
    {kTemp41, kHumidity, kNone},                                                   // 2
    {kTemp41, kHumidity, kNone},                                                   // 3
    {kTemp41, kHumidity, kTemp41},                                                 // 4
    {kTemp41, kHumidity, kTemp41},                                                 // 5
    {kTemp41, {17, "Light Intensity", "Light"}, kNone},                            // 6
    {kTemp41, {21, "Voltage", "Volt"}, kNone},                                     // 7
    {kTemp41, {19, "Rain Fall", "Rain"}, kNone},                                   // 8
    {{41, "Int Temperature", "InTmp"}, {41, "Ext Temperature", "ExTmp"}, kNone},   // 9
    {kTemp1, kNone, kNone},                                                        // 10
    {{1, "Int Temperature", "InTmp"}, {1, "Ext Temperature", "ExTmp"}, kNone},     // 11
    {kTemp1, kHumidity, kNone},                                                    // 12
    {{1, "Int Temperature", "InTmp"}, kHumidity, {1, "Ext Temperature", "ExTmp"}}, // 13
    {kTemp1, {30, "Water Height", "WtrHi"}, kNone},                                // 14
    {kTemp1, {17, "Light Intensity", "Light"}, kNone},                             // 15
    {kTemp1, {14, "Pressure", "Press"}, kNone},                                    // 16
    {kTemp1, kNone, kNone},                                                        // 17
    {kTemp1, {30, "Water Height", "WtrHi"}, kNone},                                // 18
    {kFromUnits22, kNone, kNone},                                                  // 19
    {kTemp1, {4, "PT100 Temp", "PT100"}, kNone},                                   // 20
    {kTemp1, {14, "General", "Gen"}, kNone},                                       // 21
    {kTemp1, {19, "Rain Fall", "Rain"}, kNone},                                    // 22
    {{23, "pH", "pH"}, {42, "Probe Temp", "PTemp"}, kNone},                        // 23
    {kFromUnits20, kNone, kNone},                                                  // 24
    {{6, "KTC Temperature", "KTemp"}, kTemp1, kNone},                              // 25
};

// Setting codes as the reader takes them: channels logged (bit k - 1 for channel k) and
// which of them are stored as two bytes.
struct SettingCode {
    int type, code, logged, two_bytes;
};
// The key is the pair of type and code, because one code means different channels on different
// types: 13 logs channels 1 and 2 (mask 3) on type 11 but 1 and 3 (mask 5) on type 13. The two
// masks can differ as well: type 25, code 33 logs two channels and stores only the first as two
// bytes.
const SettingCode kSettings[] = {
    {0, 0, 1, 0},   {0, 1, 1, 0},   {0, 2, 1, 0},   {1, 0, 1, 0},   {1, 1, 1, 0},   {1, 2, 1, 0},
    {2, 0, 1, 0},   {2, 1, 1, 0},   {2, 2, 1, 0},   {2, 3, 3, 0},   {3, 0, 1, 0},   {3, 1, 1, 0},
    {3, 2, 1, 0},   {3, 3, 3, 0},   {4, 0, 1, 0},   {4, 1, 1, 0},   {4, 2, 1, 0},   {4, 3, 3, 0},
    {4, 4, 7, 0},   {5, 0, 1, 0},   {5, 1, 1, 0},   {5, 2, 1, 0},   {5, 3, 3, 0},   {5, 4, 7, 0},
    {6, 0, 1, 0},   {6, 1, 1, 0},   {6, 2, 1, 0},   {6, 6, 3, 0},   {6, 8, 2, 0},   {7, 0, 1, 0},
    {7, 1, 1, 0},   {7, 2, 1, 0},   {7, 5, 2, 0},   {7, 7, 3, 0},   {8, 0, 1, 0},   {8, 1, 1, 0},
    {8, 2, 1, 0},   {8, 9, 3, 0},   {8, 10, 2, 0},  {9, 0, 1, 0},   {9, 1, 1, 0},   {9, 2, 1, 0},
    {9, 11, 3, 0},  {10, 12, 1, 0}, {11, 12, 1, 0}, {11, 13, 3, 0}, {12, 12, 1, 0}, {12, 14, 3, 0},
    {13, 12, 1, 0}, {13, 13, 5, 0}, {13, 14, 3, 0}, {13, 15, 7, 0}, {14, 12, 1, 0}, {14, 16, 2, 0},
    {14, 17, 3, 0}, {15, 12, 1, 0}, {15, 18, 2, 0}, {15, 19, 3, 0}, {16, 12, 1, 0}, {16, 20, 2, 0},
    {16, 21, 3, 0}, {17, 22, 1, 1}, {18, 22, 1, 1}, {18, 23, 2, 2}, {18, 24, 3, 3}, {19, 25, 1, 1},
    {20, 22, 1, 1}, {20, 26, 2, 2}, {20, 27, 3, 3}, {21, 22, 1, 1}, {21, 28, 2, 2}, {21, 29, 3, 3},
    {22, 12, 1, 0}, {22, 10, 2, 0}, {22, 30, 3, 0}, {23, 22, 1, 1}, {23, 31, 3, 3}, {24, 32, 1, 1},
    {25, 33, 3, 1},
};

// Working copy of one channel. The defaults are neutral (offset 0, gain 1) and are what the record
// receives for a channel the type lacks; there the probe code is 0, not the -1 of ChannelDef.
struct Channel {
    int probe = 0;
    int mode = 0;
    QByteArray long_name, short_name, units;
    double caloff = 0, calgain = 1, scloff = 0, sclgain = 1;
    int comp1 = 0;
    bool defined = false;
};

// The calibration bytes of the image.
struct Bytes {
    const QByteArray& image;
    // Counts from 1 and gives 0 past the end of the image, so the shorter image can go through the
    // same code without a length test in each case.
    int B(int n) const { return n >= 1 && n <= image.size() ? quint8(image[n - 1]) : 0; }
    // The top bit carries the sign and the rest the size: 5 stays 5, and 133 becomes -5. This is
    // not two's complement, so a cast to a signed byte would give other values.
    int S(int n) const { return B(n) > 128 ? -(B(n) - 128) : B(n); } // sign and magnitude
    int W(int n) const { return B(n) * 256 + B(n + 1); }
    // X gives words above 32767 a negative sign, P drops the sign and keeps the size: 40000 is
    // -7233 through X and 7233 through P.
    static int X(int v) { return v <= 32767 ? v : -(v - 32767); }
    static int P(int v) { return v <= 32767 ? v : v - 32767; }
};

// Humidity of types 12 and 13 from its two reference bytes.
void humidity_from_points(const Bytes& b, Channel& ch) {
    // The bytes shift the two reference points from 11 and 75. The gain stretches their distance
    // to 64 and the offset is taken after the gain, so x * calgain - caloff gives 11 at c1 and 75
    // at c2. With both bytes 0 the gain is 1 and the offset 0; with both at 2 the points are 13
    // and 77, the gain 1 and the offset 2.
    const double c1 = 11 + b.S(89), c2 = 75 + b.S(90);
    if (c2 != c1) {
        ch.calgain = 64 / (c2 - c1);
        ch.caloff = c2 * ch.calgain - 75;
    } // equal points give no gain: the channel stays uncalibrated
    // Set even when the points are equal: the humidity equation still takes channel 1 as its
    // compensation.
    ch.comp1 = 1;
}

// Fills only offsets, gains and the first compensation channel; whatever a case does not mention
// keeps its neutral default. Byte 88 is channel 1's signed offset on many types but in two scales:
// times 256 on types 0-8, as raw counts are for one-byte readings, and in hundredths on most later
// ones. So 3 is 768 on type 2 and 0.03 on type 10.
void calibrate(int type, const Bytes& b, Channel ch[3]) {
    switch (type) {
    case 0:
    case 1:
    case 7:
    case 8:
        ch[0].caloff = b.S(88) * 256.0;
        break;
    case 2:
    case 3:
        ch[0].caloff = b.S(88) * 256.0;
        ch[1].comp1 = 1;
        break;
    case 4:
    case 5:
        ch[0].caloff = b.S(88) * 256.0;
        ch[1].comp1 = 1;
        ch[2].caloff = b.S(91) * 256.0;
        break;
    case 6:
        ch[0].caloff = b.S(88) * 256.0;
        // The word is a gain in units of 1/25600: bytes 100 and 0 make 25600, a gain of 1.
        ch[1].calgain = b.W(89) / 25600.0;
        break;
    case 9:
    case 11:
        ch[0].caloff = b.S(88) / 100.0;
        ch[1].caloff = b.S(91) / 100.0;
        break;
    case 10:
    case 16:
    case 17:
    case 22:
        ch[0].caloff = b.S(88) / 100.0;
        break;
    case 12:
        ch[0].caloff = b.S(88) / 100.0;
        humidity_from_points(b, ch[1]);
        break;
    case 13:
        ch[0].caloff = b.S(88) / 100.0;
        humidity_from_points(b, ch[1]);
        ch[2].caloff = b.S(91) / 100.0;
        break;
    case 14: {
        ch[0].caloff = b.S(88) / 100.0;
        // Two layouts share these bytes. With 91 and 92 both 32, offset and gain are the single
        // bytes 89 and 90; otherwise they are the words at 89 and 91. The formulas are the same in
        // both: a gain figure of 20 makes k 1, so the offset is taken as it stands and the gain is
        // 20 / 5120, or 1/256.
        if (b.B(91) == 32 && b.B(92) == 32) {
            const double k = b.B(90) / 20.0;
            ch[1].caloff = b.B(89) * k;
            ch[1].calgain = b.B(90) / 5120.0;
        } else {
            const double k = b.W(91) / 20.0;
            ch[1].caloff = b.W(89) * k;
            ch[1].calgain = b.W(91) / 5120.0;
        }
        break;
    }
    case 15:
        ch[0].caloff = b.S(88) / 100.0;
        ch[1].calgain = b.W(89) / 25600.0;
        break;
    case 18:
        ch[0].caloff = b.S(88) / 100.0;
        ch[1].caloff = b.W(89) * 256.0;
        ch[1].calgain = b.W(91) / 256.0;
        break;
    case 19:
    case 24: {
        // The gain is stored as a logarithm, 4000 steps to a factor of ten: word 0 gives 1, word
        // 4000 gives 10. The offset is multiplied by the gain, so it applies to the value after
        // the gain: with a gain of 10, a stored 25 becomes 250.
        const double g = std::pow(10.0, Bytes::X(b.W(90)) / 4000.0);
        ch[0].calgain = g;
        ch[0].caloff = Bytes::X(b.W(88)) * g;
        break;
    }
    case 20: {
        ch[0].caloff = b.S(88) / 100.0;
        // Gain in ten-thousandths and offset in hundredths, the offset again carried through the
        // gain: words 20000 and 150 give a gain of 2 and an offset of 3.
        const double g = Bytes::P(b.W(91)) / 10000.0;
        ch[1].calgain = g;
        ch[1].caloff = Bytes::P(b.W(89)) / 100.0 * g;
        break;
    }
    case 21:
        ch[0].caloff = b.S(88) / 100.0;
        ch[1].calgain = (b.W(91) > 32765 ? b.W(91) - 32765 : b.W(91)) / 1000.0;
        ch[1].caloff = Bytes::P(b.W(89)) / 100.0;
        break;
    case 23:
        // Unlike types 19 and 24, the offset stays in counts and is not multiplied by the gain.
        ch[0].caloff = b.W(89);
        ch[0].calgain = std::pow(10.0, Bytes::X(b.W(91)) / 4000.0);
        ch[0].comp1 = 2;
        ch[1].caloff = b.S(88) / 100.0;
        break;
    case 25:
        // Offset times 16 and gain divided by 16 belong together and must change together: word 88
        // at 10 gives 160, and word 90 at 0 gives a gain of 0.0625.
        ch[0].caloff = b.W(88) * 16.0;
        ch[0].calgain = std::pow(10.0, Bytes::X(b.W(90)) / 4000.0) / 16;
        ch[0].comp1 = 2;
        break;
    default:
        break;
    }
}

// Units, names and scale of a user-scaled channel (types 19 and 24).
void units_from_image(int type, const QByteArray& image, Channel& ch) {
    // Bytes 92-97 counted from 1. Padding makes a short or missing text start with a space, which
    // selects the default units. Otherwise the units keep their padding to six characters while
    // both names are trimmed.
    const QByteArray text = image.mid(91, 6).leftJustified(6, ' ');
    if (text.startsWith(' ')) {
        ch.units = type == 19 ? "mA" : "V";
        ch.long_name = type == 19 ? "milli Amps" : "Voltage";
        ch.short_name = ch.units;
    } else {
        ch.units = text;
        ch.long_name = ch.short_name = text.trimmed();
    }
    // The gain has to be known first, since the stored offset is subtracted before scaling: fields
    // 2 (offset) and 5 (gain) give scloff -10, and x * 5 - 10 equals (x - 2) * 5.
    ch.sclgain = older_scale_field(image, 101);
    ch.scloff = -older_scale_field(image, 98) * ch.sclgain;
}

// Gives the mode byte: 0 for a channel that is not logged, otherwise 1 for a point reading, with
// 128 added when it is stored as two bytes. k counts from 0 here.
int channel_mode(int type, int k, const OlderSetting& s, int status) {
    const int bit = 1 << k;
    if (!(s.logged & bit)) return 0;
    if (k == 0 && type == 10) {
        // Status bits 6, 4 and 5 become mode bits 2, 4 and 8, and several can be set together: a
        // status of 80 has bits 6 and 4, which gives mode 6. With none set the channel logs
        // points.
        const int mode =
            ((status >> 6) & 1 ? 2 : 0) + ((status >> 4) & 1 ? 4 : 0) + ((status >> 5) & 1 ? 8 : 0);
        return mode ? mode : 1;
    }
    if (k == 0 && type == 11) return (status >> 6) & 1 ? 2 : 1;
    return (s.two_bytes & bit) ? 129 : 1;
}

// Channels the type lacks are written too, with the defaults, so nothing of a previous logger
// stays in channels 1-3. The 15-byte probes and modes strings are replaced whole, with zeros in
// places 4-15, and must match the per-channel fields.
void store(RegistryRecord& r, const Channel ch[3]) {
    QByteArray probes(15, '\0'), modes(15, '\0');
    for (int k = 0; k < 3; ++k) {
        const Channel& c = ch[k];
        const int n = k + 1;
        probes[k] = char(c.probe);
        modes[k] = char(c.mode);
        r.set_channel(n, "probe", c.probe);
        r.set_channel(n, "modes", c.mode);
        r.set_channel(n, "long", c.long_name);
        r.set_channel(n, "short", c.short_name);
        r.set_channel(n, "units", c.units);
        r.set_channel(n, "caloff", c.caloff);
        r.set_channel(n, "calgain", c.calgain);
        r.set_channel(n, "scloff", c.scloff);
        r.set_channel(n, "sclgain", c.sclgain);
        r.set_channel(n, "comp1", c.comp1);
    }
    r.set("probes", probes);
    r.set("modes", modes);
}

} // namespace

OlderSetting older_setting(int logtype, int setting) {
    for (const SettingCode& s : kSettings)
        if (s.type == logtype && s.code == setting) return {s.logged, s.two_bytes};
    // Both masks 0, so each channel of the type ends up with mode 0.
    return {};
}

bool vr2pramstomaster(const QByteArray& image, RegistryRecord& record, Catalogues& catalogues) {
    const Bytes b{image};
    const int type = b.B(1);
    // Tested before anything is stored, so a refusal leaves the record untouched.
    if (!find_logger_type(catalogues.logtype, type)) {
        Publics& p = app().publics;
        p.errormessage = "Logger Type was not found in the Logger List";
        if (!p.this_is_a_revo_op)
            app().display().message_box(p.errormessage, {}, MessageIcon::None);
        return false;
    }

    Channel ch[3];
    // A type that is in the catalogue but has no row in the table skips this block, and three
    // blank channels are stored.
    if (type >= 0 && type <= 25) {
        for (int k = 0; k < 3; ++k) {
            const ChannelDef& d = kTypes[type][k];
            if (d.probe < 0) continue;
            ch[k].defined = true;
            ch[k].probe = d.probe;
            ch[k].long_name = d.long_name;
            ch[k].short_name = d.short_name;
        }
        calibrate(type, b, ch);
        const OlderSetting setting = older_setting(type, b.B(8));
        for (int k = 0; k < 3; ++k) {
            Channel& c = ch[k];
            if (!c.defined) continue;
            if (has_scaled_units(type)) {
                units_from_image(type, image, c);
            } else {
                // A quantity without a chosen unit reads in its base unit.
                const CurrentUnit u = current_unit(c.probe, catalogues, image);
                c.units = u.unit;
                c.scloff = u.found ? u.offset : 0;
                c.sclgain = u.found ? u.gain : 1;
            }
            c.mode = channel_mode(type, k, setting, b.B(7));
        }
    }
    store(record, ch);
    // Both take the record, so they come after store; earlier they would work from the previous
    // channels.
    CalculateDecimalPlaces(record, catalogues.probes);
    makeoutchmap(record, catalogues.probes);
    return true;
}

// Works from the modes alone. Where a type has several codes for channel 1 alone (0, 1 and 2 on
// type 2), the one given is 0, so reading an image and writing it back can change the code but not
// the channels logged.
int vr2makesetting(const RegistryRecord& record) {
    const int type = int(record.integer("logtype"));
    const auto point = [&](int n) { return (record.channel_integer(n, "modes") & 1) != 0; };
    // Types 10 and 11 log channel 1's average, maximum and minimum through the status byte:
    // any reading of it counts as its point does.
    const bool p1 =
        carries_modes_in_status(type) ? (record.channel_integer(1, "modes") & 0x0F) != 0 : point(1);
    // Only types 10 and 11 need the wider test above: mode 6 has no Point bit and still means that
    // channel 1 is logged.
    const bool p2 = point(2), p3 = point(3);
    // Codes by the first condition that holds: both, only channel 1, only channel 2, neither.
    const auto pick = [&](int both, int one, int two, int neither) {
        if (p1 && p2) return both;
        if (p1) return one;
        if (p2) return two;
        return neither;
    };
    switch (type) {
    case 0:
    case 1:
        return 0;
    case 2:
    case 3:
        // Channel 2 cannot be logged alone on these types, so that choice also falls back to code
        // 0, which logs channel 1.
        return p1 && p2 ? 3 : 0;
    case 4:
    case 5:
        return p1 && p2 && p3 ? 4 : p1 && p2 ? 3 : 0;
    case 6:
        return pick(6, 0, 8, 0);
    case 7:
        return pick(7, 0, 5, 0);
    case 8:
        return pick(9, 0, 10, 0);
    case 9:
        return p1 && p2 ? 11 : 0;
    case 10:
        return 12;
    case 11:
        return p1 && p2 ? 13 : 12;
    case 12:
        return p1 && p2 ? 14 : 12;
    case 13:
        // Tested from the most channels to the fewest, since three logged channels also meet the
        // two-channel conditions. Channels 2 and 3 without 1 have no code and fall to 12, channel
        // 1 alone.
        return p1 && p2 && p3 ? 15 : p1 && p2 ? 14 : p1 && p3 ? 13 : 12;
    case 14:
        return pick(17, 12, 16, 12);
    case 15:
        return pick(19, 12, 18, 12);
    case 16:
        return pick(21, 12, 20, 12);
    case 17:
        return 22;
    case 18:
        return pick(24, 22, 23, 22);
    case 19:
        return 25;
    case 20:
        return pick(27, 22, 26, 22);
    case 21:
        return pick(29, 22, 28, 22);
    case 22:
        return pick(30, 12, 10, 12);
    case 23:
        return p1 && p2 ? 31 : 22;
    case 24:
        return 32;
    case 25:
        return 33;
    default:
        return -1;
    }
}

} // namespace zelk
