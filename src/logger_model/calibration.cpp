/*
 * Works out gain and offset for a logger channel from one or two known readings, and loads and
 * stores them in the registry tables. zelk_calibrate() removes the display scale, then chooses a
 * rule by calibration type, probe and logger type; the rules themselves are plain functions that
 * touch no shared state. A two-point calibration takes two calls, and the first point is kept in a
 * per-App session between them. Its gain and offset are left in the publics, while a one-point
 * result is returned directly.
 */
#include "logger_model/calibration.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/table_access.h"
#include "logger_model/channel_fields.h"
#include "logger_model/equations.h"
#include "platform/cp1252.h"

#include <cmath>

namespace zelk {

namespace {

constexpr int kChannels = 30;

TwoPointResult refused(const QByteArray& why) {
    return {false, 0, 0, why};
}

// Every rule ends here, so no infinity or NaN ever reaches the editor's boxes.
TwoPointResult finite(double gain, double offset) {
    if (!std::isfinite(gain) || !std::isfinite(offset))
        return refused("The calibration points give no finite gain and offset");
    return {true, gain, offset, {}};
}

QByteArray number(double v) {
    return QByteArray::number(v, 'g', 10);
}

// The first point of a two-point calibration. The publics cal_firstread_* mirror it for the
// windows; the pH rules rewrite cal_firstread_actual, so the value as typed is kept here.
struct FirstPoint {
    bool taken = false;
    int channel = 0;
    double value = 0;  // u(rt_cal)
    double actual = 0; // u(actual), uncorrected
    double count = 0;  // rt_a2d
};

// Per App, so that tests never share a first point.
struct CalibrationSession {
    FirstPoint first;
};

// A field of the channel on the current registry record. Channels 16-30 are in submaster,
// which stands on master's record number.
QVariant registry_field(int channel, const char* suffix) {
    TableAccess& tables = app().tables();
    if (channel > 15 && tables.is_open("master")) {
        // Reading a high channel may therefore move submaster; store_channel_calibration() relies
        // on this. An unusable master position leaves submaster where it is.
        const qint64 record = tables.recno("master");
        if (record > 0 && tables.recno("submaster") != record) tables.go("submaster", record);
    }
    return tables.field(channel_table(channel), channel_field_name(channel, suffix));
}

int registry_code(int channel, const char* suffix) {
    // A field that is missing or holds no number reads as 0, which matches none of the probe codes
    // tested here.
    return int(std::lround(registry_field(channel, suffix).toDouble()));
}

// Probe 75's first equation at `count`; the count stands for it when the text fails.
double water_level_equation(const QByteArray& text, double count, int channel) {
    // A text of one character or less counts as no equation.
    if (text.trimmed().size() <= 1) return count;
    Publics& p = app().publics;
    // The equation reads its input from the shared p.x, so the old value is put back straight
    // after the evaluation, whether it succeeded or not.
    const double saved = p.x;
    p.x = count;
    const EquationResult r = equations().evaluate(text.trimmed());
    p.x = saved;
    if (r.ok) return r.value;
    if (!p.this_is_a_revo_op)
        app().display().message_box("Fault in First Equation. Output Channel " +
                                        QByteArray::number(channel) + " " + to_cp1252(r.error),
                                    {}, MessageIcon::Stop);
    return count;
}

std::optional<Thermocouple> thermocouple_of_probe(int probe) {
    switch (probe) {
    case 7:
        return Thermocouple::J;
    case 8:
        return Thermocouple::N;
    case 9:
        return Thermocouple::T;
    case 53:
        return Thermocouple::K;
    case 54:
        return Thermocouple::R;
    default:
        return std::nullopt;
    }
}

} // namespace

bool is_self_calibrating_probe(int probe) {
    return (probe >= 118 && probe <= 127) || probe == 133 || (probe >= 135 && probe <= 139);
}

// Undoes display = u * gain + offset: a display of 50 with offset 10 and gain 2 gives 20. A zero
// gain has no inverse.
std::optional<double> unscaled(double display, const Scale& scale) {
    if (scale.gain == 0) return std::nullopt;
    return (display - scale.offset) / scale.gain;
}

OnePointResult single_point_offset(double uncalibrated, double actual) {
    // The offset is subtracted from a reading, here and in the two-point rules: a reading of 22
    // where 20 is true gives 2.
    const double offset = uncalibrated - actual;
    if (!std::isfinite(offset)) return {false, 0, "The reading gives no finite offset"};
    return {true, offset, {}};
}

OnePointResult single_point_gain(double uncalibrated, double actual) {
    if (uncalibrated == 0)
        return {false, 0, "The uncalibrated reading is 0, so no gain can be found"};
    // A reading of 20 where 25 is true gives 1.25.
    const double gain = actual / uncalibrated;
    if (!std::isfinite(gain)) return {false, 0, "The reading gives no finite gain"};
    return {true, gain, {}};
}

double ph_corrected(double actual, double temperature) {
    // Nothing changes at 25 degrees or at pH 7. For pH 4 at 15 degrees the correction is 0.003 *
    // 10 * 3 = 0.09, giving 3.91.
    return actual - 0.003 * (25 - temperature) * std::fabs(7 - actual);
}

TwoPointResult two_point_general(double v1, double a1, double v2, double a2) {
    if (v1 == v2) return refused("The two calibration points read the same value");
    const double g = (a1 - a2) / (v1 - v2);
    // Solves actual = v * g - o at the point of larger magnitude; either point gives the same
    // offset but for rounding. Readings 10 and 20 for actuals 21 and 41 give g = 2 and o = 40 - 41
    // = -1.
    const double o = std::fabs(v1) > std::fabs(v2) ? v1 * g - a1 : v2 * g - a2;
    return finite(g, o);
}

// Fits millivolts, not degrees, to the counts, because the table carries the curve of the
// thermocouple. Counts 1000 and 3000 at 1 and 5 mV give a gain of 0.002 and an offset of 1 mV, or
// 500 counts when the offset is wanted in counts.
TwoPointResult two_point_thermocouple(const ThermocoupleTable& table, double a1, double c1,
                                      double a2, double c2, bool offset_in_counts) {
    const auto mv1 = millivolts_at(table, a1);
    const auto mv2 = millivolts_at(table, a2);
    for (const auto& [mv, a] : {std::pair{mv1, a1}, std::pair{mv2, a2}})
        if (!mv)
            return refused("The actual temperature " + number(a) +
                           " is outside the thermocouple table");
    if (c1 == c2) return refused("The two calibration points have the same count");
    const double g = (*mv1 - *mv2) / (c1 - c2);
    const double k = std::fabs(c1) > std::fabs(c2) ? c1 * g - *mv1 : c2 * g - *mv2;
    // The offset in counts is divided by the gain, so equal temperatures, which give gain 0, must
    // be refused first.
    if (offset_in_counts && g == 0) return refused("The two actual temperatures are the same");
    return finite(g, offset_in_counts ? k / g : k);
}

TwoPointResult two_point_ph_counts(double a1, double c1, double a2, double c2) {
    if (c1 == c2) return refused("The two calibration points have the same count");
    if (a1 == a2) return refused("The corrected pH values of the two points are equal");
    const double e1 = (a1 - 7) * 59.153;
    const double e2 = (a2 - 7) * 59.153;
    const double g = -(e1 - e2) / (c1 - c2);
    // The offset is the count at which the line through both points crosses pH 7: pH 4 at 1000 and
    // pH 10 at 4000 give 2500. The gain is negative when the count rises with pH.
    const double o = c1 - (c1 - c2) * (a1 - 7) / (a1 - a2);
    return finite(g, o);
}

TwoPointResult two_point_water_level(double a1, double a2, double e1, double e2, double t1,
                                     double t2) {
    if (e1 == e2) return refused("The probe's equation gives the same value at both points");
    // The correction is zero when both temperatures are 15. With t1 = 25, t2 = 15 and a level of
    // 10 it is 10 * 0.0064 = 0.064.
    auto comp = [&](double a) { return (t1 - 15) * (a * 0.00064) - (t2 - 15) * 0.3; };
    // Two passes: the correction is taken at the once-corrected level.
    const double q1 = a1 - comp(a1 - comp(a1));
    const double q2 = a2 - comp(a2 - comp(a2));
    const double g = (q1 - q2) / (e1 - e2);
    return finite(g, e1 * g - q1);
}

TwoPointResult two_point_angle(double c1, double c2) {
    if (c1 == c2) return refused("The two calibration points have the same count");
    // The first point is taken as 0 degrees and the second as 90. Counts 1000 and 4000 give a gain
    // of 0.03 and an offset of 30, and 4000 * 0.03 - 30 is 90.
    const double g = -90 / (c1 - c2);
    return finite(g, c1 * g);
}

TwoPointResult two_point_light(double c1, double a1, double a2) {
    // Outside this range the resistance below would be zero, negative or a division by zero, and
    // its logarithm is needed.
    if (c1 <= 0 || c1 >= 65536)
        return refused("The first count gives no resistance to calibrate with");
    const double r1 = 15000 * c1 / (65536 - c1);
    // The logarithm of 1 is 0 and is divided by below.
    if (r1 == 1) return refused("The first count gives no resistance to calibrate with");
    const double m = 3775212 * (a2 / 100000);
    // Written as a negated test so that a NaN is refused as well.
    if (a1 == 0 || !(m / a1 > 0)) return refused("The light levels must be above 0 at both points");
    const double p = std::log10(m / a1) / std::log10(r1);
    return finite(p / 1.288, 3775212 - m);
}

// One-point types use the live value already in rt_cal and do not call read(). The two-point type
// calls it for each button: button 1 stores the first point, button 2 combines it with the new
// reading. Gain and offset reach the publics just when the whole rule has succeeded.
CalibrateResult zelk_calibrate(int channel, int caltype, double actual, int button,
                               double scale_offset, double scale_gain,
                               const CalibrationRead& read) {
    Publics& p = app().publics;
    CalibrateResult result;
    auto fail = [&](const QByteArray& why) {
        p.errormessage = why;
        result.ok = false;
        return result;
    };
    if (channel < 1 || channel > kChannels)
        return fail("Channel " + QByteArray::number(channel) + " is not a logger channel");

    const int probe = registry_code(channel, "probe");
    if (is_self_calibrating_probe(probe)) {
        // These probes get the value 1 without any reading being used.
        result.value = 1;
        return result;
    }
    if (caltype == 5) caltype = kCalTwoPoint;
    if (caltype != kCalOffset && caltype != kCalTwoPoint && caltype != kCalGain) return result;
    if (caltype == kCalTwoPoint && button != 1 && button != 2) return result;

    const Scale scale{scale_offset, scale_gain};
    const auto actual_u = unscaled(actual, scale);
    if (!actual_u) return fail("The scale gain is 0, so the values cannot be unscaled");
    const std::size_t i = std::size_t(channel - 1);

    if (caltype != kCalTwoPoint) {
        // The unscaling of the actual value has already ruled out a zero gain, so this optional
        // holds a value.
        const double v = *unscaled(p.rt_cal[i], scale);
        const OnePointResult r = caltype == kCalOffset ? single_point_offset(v, *actual_u)
                                                       : single_point_gain(v, *actual_u);
        if (!r.ok) return fail(r.error);
        result.value = r.value;
        return result;
    }

    FirstPoint& first = app().service<CalibrationSession>().first;
    // The first point must be from the same channel. It is not cleared after use, so the second
    // point can be taken again against it.
    if (button == 2 && (!first.taken || first.channel != channel))
        return fail("Take the First Point on channel " + QByteArray::number(channel) +
                    " before the Second Point");
    if (!read) return fail("There is no logger to read");
    // The read has to come before rt_cal, rt_a2d and rt_si are used below, as the point must come
    // from this press and not an earlier one.
    if (!read()) {
        result.ok = false; // the command runner has shown and left the reason
        return result;
    }

    if (button == 1) {
        first = {true, channel, *unscaled(p.rt_cal[i], scale), *actual_u, p.rt_a2d[i]};
        p.cal_firstread_value = first.value;
        p.cal_firstread_actual = first.actual;
        p.cal_firstread_a2d = first.count;
        return result;
    }

    const double a1 = first.actual, v1 = first.value, c1 = first.count;
    const double c2 = p.rt_a2d[i];
    std::optional<double> corrected_first; // the pH rules' A1', shown in cal_firstread_actual
    TwoPointResult r;
    const int logtype = int(std::lround(app().tables().field("master", "logtype").toDouble()));
    const auto thermocouple = thermocouple_of_probe(probe);

    // Tested ahead of the probe, so this channel uses the coarse table whatever probe it has.
    const bool coarse_k = logtype == 25 && channel == 1; // its 50-degree table, offset in counts
    if (coarse_k || thermocouple) {
        const Thermocouple kind = coarse_k ? Thermocouple::KCoarse : *thermocouple;
        QByteArray why;
        const ThermocoupleTable* table = app().service<ThermocoupleTables>().table(kind, &why);
        if (!table) return fail(why);
        r = two_point_thermocouple(*table, a1, c1, *actual_u, c2, coarse_k);
    } else if (probe == 23) {
        const double t = p.rt_si[1]; // channel 2 is the probe temperature
        corrected_first = ph_corrected(a1, t);
        r = two_point_ph_counts(*corrected_first, c1, ph_corrected(actual, t), c2);
    } else if (probe == 75) {
        TableAccess& tables = app().tables();
        // Other code shares the position in the catalogue, so it is remembered here and restored
        // on both the found and the not-found path.
        const qint64 probes_record = tables.recno("probes");
        if (!tables.locate("probes", "idnumber", 75.0)) {
            tables.go("probes", probes_record);
            return fail("Probe 75 is not in the probe catalogue");
        }
        const QByteArray text = tables.field("probes", "firsteq").toByteArray();
        tables.go("probes", probes_record);
        const double e1 = water_level_equation(text, c1, channel);
        const double e2 = water_level_equation(text, c2, channel);
        r = two_point_water_level(a1, *actual_u, e1, e2, p.rt_si[0], p.rt_si[1]);
    } else if (probe == 76) {
        r = two_point_angle(c1, c2);
        // The actual value typed for the second point goes back as the scale gain, since the rule
        // itself takes only the counts.
        if (r.ok) result.scale_gain_box = actual;
    } else if (probe == 82) {
        r = two_point_light(c1, a1, *actual_u);
    } else {
        const double v2 = *unscaled(p.rt_cal[i], scale);
        double a1g = a1, a2g = *actual_u;
        const int comp = probe == 59 ? registry_code(channel, "comp1") : 0;
        // Without a compensation channel there is no probe temperature: no correction.
        if (comp >= 1 && comp <= kChannels) {
            const double t = p.rt_si[std::size_t(comp - 1)];
            a1g = ph_corrected(a1, t);
            a2g = ph_corrected(a2g, t);
            corrected_first = a1g;
        }
        r = two_point_general(v1, a1g, v2, a2g);
    }

    if (!r.ok) return fail(r.error);
    // Only the public copy is overwritten. The session keeps the uncorrected value, so taking the
    // second point again does not correct it twice.
    if (corrected_first) p.cal_firstread_actual = *corrected_first;
    p.cal_2point_gain = r.gain;
    p.cal_2point_offset = r.offset;
    return result;
}

bool channel_calibration(int channel, double* offset, double* gain) {
    if (channel < 1 || channel > kChannels) return false;
    const QVariant o = registry_field(channel, "caloff");
    const QVariant g = registry_field(channel, "calgain");
    // Both fields are checked before either output is written, so a failed call leaves the
    // caller's values alone. Either pointer may be null.
    if (!o.isValid() || !g.isValid()) return false;
    if (offset) *offset = o.toDouble();
    if (gain) *gain = g.toDouble();
    return true;
}

bool store_channel_calibration(int channel, double offset, double gain) {
    if (channel < 1 || channel > kChannels) return false;
    registry_field(channel, "probe"); // brings submaster onto master's record
    TableAccess& tables = app().tables();
    const char* alias = channel_table(channel);
    // The gain is written only once the offset has been stored; if either fails, the message names
    // the channel.
    const bool ok = tables.replace(alias, channel_field_name(channel, "caloff"), offset) &&
                    tables.replace(alias, channel_field_name(channel, "calgain"), gain);
    if (!ok)
        app().publics.errormessage =
            "The calibration of channel " + QByteArray::number(channel) + " could not be stored";
    return ok;
}

} // namespace zelk
