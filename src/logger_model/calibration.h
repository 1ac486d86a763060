// Calibration maths: turns actual values typed while a channel measures a known condition into
// the channel's calibration offset and gain, which the probe equations see as co and cg.
//
// Convention: (uncalibrated unscaled value) x gain - offset = unscaled actual value. Values
// typed or read are in display units (after the channel's scale); u(v) = (v - scale offset) /
// scale gain brings them back. The rules are pure functions below; zelk_calibrate reads the
// registry record, the real-time arrays and the thermocouple tables of the current App.
//
// A rule that would divide by zero (equal points, an uncalibrated value of 0, a scale gain of
// 0, ...) or leave its table gives no result: the failure carries a message and nothing is
// stored.
#pragma once

#include "logger_model/thermocouple.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace zelk {

// Calibration types of the probe catalogue (caltype).
inline constexpr int kCalOffset = 1;   // offset from one point
inline constexpr int kCalTwoPoint = 2; // two points (5 is taken as 2)
inline constexpr int kCalGain = 3;     // gain from one point

// The status text of the logger read behind a two-point calibration.
inline constexpr char kCalibrationReadText[] = "Downloading Calibration Data";

// Probes that the logger calibrates itself: 118-127, 133 and 135-139.
bool is_self_calibrating_probe(int probe);

struct Scale {
    double offset = 0;
    double gain = 1;
};

// Result of a rule: the gain and offset, or why there are none.
struct TwoPointResult {
    bool ok = false;
    double gain = 0;
    double offset = 0;
    QByteArray error;
};

struct OnePointResult {
    bool ok = false;
    double value = 0;
    QByteArray error;
};

// u(v); none for a scale gain of 0.
std::optional<double> unscaled(double display, const Scale& scale);

// Single point: offset = V - A, gain = A / V, V being the uncalibrated value and A the actual
// one, both unscaled.
OnePointResult single_point_offset(double uncalibrated, double actual);
OnePointResult single_point_gain(double uncalibrated, double actual);

// The pH probe's correction of an actual value to the probe temperature:
// A - 0.003 x (25 - T) x |7 - A|.
double ph_corrected(double actual, double temperature);

// General rule: points (V1, A1) and (V2, A2); the offset comes from the point of the larger
// |V|, from the second on a tie.
TwoPointResult two_point_general(double v1, double a1, double v2, double a2);

// Thermocouples: actual temperatures A1, A2 at counts C1, C2, through the millivolts of
// `table`. The offset is in millivolts; `offset_in_counts` divides it by the gain (the
// 50-degree table of logger type 25, channel 1).
TwoPointResult two_point_thermocouple(const ThermocoupleTable& table, double a1, double c1,
                                      double a2, double c2, bool offset_in_counts);

// The older pH probe (probe 23): A1 and A2 already temperature-corrected; the offset is the
// count at pH 7 on the line through the two points.
TwoPointResult two_point_ph_counts(double a1, double c1, double a2, double c2);

// The water-level probe (75): actual levels A1, A2; E1, E2 its first equation at the two
// counts; T1 the water and T2 the logger temperature.
TwoPointResult two_point_water_level(double a1, double a2, double e1, double e2, double t1,
                                     double t2);

// The probe read as 0 to 90 (76): the first point reads 0 and the second 90.
TwoPointResult two_point_angle(double c1, double c2);

// The light probe behind a 15000-ohm divider (82): first count C1 and level A1, second level A2.
TwoPointResult two_point_light(double c1, double a1, double a2);

// What zelk_calibrate gives back.
struct CalibrateResult {
    bool ok = true;              // false: nothing was computed or stored; errormessage says why
    std::optional<double> value; // 1 for a self-calibrating probe; the offset (caltype 1); the
                                 // gain (caltype 3); none for a two-point step
    // Probe 76's second point: the typed value, for the editor's scale-gain box.
    std::optional<double> scale_gain_box;
};

// Reads the logger's current values into the real-time arrays: the caller passes the command
// runner's CommandRead with the status text kCalibrationReadText. True on success.
using CalibrationRead = std::function<bool()>;

// The First Point / Second Point arithmetic of the probe and calibration editor, on the
// channel (1-30) of the registry record the tables stand on (master for 1-15, submaster at
// the same record for 16-30). caltype 1 and 3 use the last real-time read; caltype 2 (or 5)
// reads the logger through `read`: button 1 keeps the first point in cal_firstread_value,
// cal_firstread_actual and cal_firstread_a2d, button 2 leaves the result in cal_2point_gain
// and cal_2point_offset. A second point needs a first point taken on the same channel: one
// from another channel (or none) is refused, since it would mix two channels' readings.
// Pressing Second Point again recomputes from the same first point; the pH rules correct
// the first actual value as typed each time, never the already corrected one.
CalibrateResult zelk_calibrate(int channel, int caltype, double actual, int button,
                               double scale_offset, double scale_gain,
                               const CalibrationRead& read = {});

// The channel's stored calibration (fields chNcaloff and chNcalgain, cut to 10 characters) on
// the current registry record; false when the record or the fields are missing.
bool channel_calibration(int channel, double* offset, double* gain);
bool store_channel_calibration(int channel, double offset, double gain);

} // namespace zelk
