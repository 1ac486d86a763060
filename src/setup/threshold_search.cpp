/*
 * Converts between engineering values and raw counts by running a channel's probe equations. The
 * equations work on the shared publics, so set_condition_context() must load the channel's values
 * before threshold_count() searches; condition_value() loads them itself. The message texts and
 * the refusal class serve editors whose condition can't be accepted.
 */
#include "setup/threshold_search.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "logger_model/probe_equations.h"

#include <algorithm>
#include <cmath>

namespace zelk {

ConditionChannel condition_channel(const StartConditionChannel& row, dbf::Table& probes,
                                   double averaging_time) {
    ConditionChannel c;
    c.probe = probe_by_id(probes, row.probe_code);
    c.channel = row.channel;
    c.cal_offset = row.cal_offset;
    c.cal_gain = row.cal_gain;
    c.scale_offset = row.scale_offset;
    c.scale_gain = row.scale_gain;
    c.averaging_time = averaging_time;
    return c;
}

void set_condition_context(const ConditionChannel& c) {
    Publics& p = app().publics;
    p.co = c.cal_offset;
    p.cg = c.cal_gain;
    p.ap = c.averaging_time;
    p.so = c.scale_offset;
    p.sg = c.scale_gain;
    p.a = 15; // what the compensation channels are taken to read
    p.b = 15;
}

// x in the publics is both the input and the result. Without a probe no equations run, and the
// count comes back unchanged.
double apply_condition_equations(const ConditionChannel& c, double count) {
    Publics& p = app().publics;
    p.x = count;
    if (c.probe) run_probe_equations(*c.probe, c.channel, EquationFaults::Record);
    return p.x;
}

std::optional<double> threshold_count(const ConditionChannel& c, double target, double resolution) {
    // Comparing whole parts sets the precision: at resolution 100 a target of 12.345 gives 1234,
    // so any output from 12.34 up to but not including 12.35 matches.
    const double goal = std::trunc(resolution * target);
    double at = 32768, step = 32768;
    double x = apply_condition_equations(c, at);
    for (int moves = 0; std::trunc(resolution * x) != goal; ++moves) {
        if (moves == kThresholdMoves) return std::nullopt;
        step /= 2;
        const bool up = x < target;
        // An output below the target moves the count up, or down for a negco probe, whose output
        // falls as the count rises. The first move goes from 32768 to 49152 or 16384, the next one
        // by 8192.
        at += (up != c.negco()) ? step : -step;
        x = apply_condition_equations(c, at);
    }
    return at;
}

// The search can end between counts: 1234.5 rounds to 1235, and 65535.7 is held at 65535 to fit
// two bytes.
int threshold_bytes_count(double count) {
    return int(std::clamp(std::round(count), 0.0, 65535.0));
}

double condition_value(const ConditionChannel& c, int count) {
    set_condition_context(c);
    const double x = apply_condition_equations(c, count);
    const double value = x * c.scale_gain + c.scale_offset;
    return std::isfinite(value) ? value : 0;
}

QByteArray condition_value_text(double value) {
    return QByteArray::number(value, 'f', 2).trimmed();
}

QByteArray out_of_range_text(double value, const QByteArray& long_name) {
    return condition_value_text(value) + " is outside the range of the " + long_name.trimmed() +
           " sensor";
}

QByteArray zero_scale_gain_text(const QByteArray& long_name) {
    return "The scale gain of " + long_name.trimmed() +
           " is 0, so no value can be compared with its readings.\r\rSet its scale gain on "
           "the Channel and Probe Setup page first.";
}

void ConditionRefusal::refuse(int row, bool direction, double value, const QByteArray& text,
                              const char* title, const std::function<void()>& focus_value) {
    const Condition now{row, direction, value};
    if (refused_ == now) return;
    // Stored before the box and the focus call, so if either sets off another refusal of the same
    // condition, it returns at the test above.
    refused_ = now;
    app().display().message_box(text, title, MessageIcon::Warning);
    if (focus_value) focus_value();
}

} // namespace zelk
