// Thresholds of the start and alarm conditions. The logger compares raw A/D counts, so a value
// in engineering units becomes the count at which the channel's probe equations give it, found
// by bisection over the 16-bit range; a stored count turns back into a value through the same
// equations and the scaling.
#pragma once

#include "logger_model/catalogues.h"
#include "views/start_condition.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace zelk {

// The equation context of one condition channel.
struct ConditionChannel {
    std::optional<ProbeEntry> probe; // nothing: a code the catalogue lacks (no equations)
    int channel = 0;
    double cal_offset = 0, cal_gain = 0;     // co, cg
    double scale_offset = 0, scale_gain = 0; // so, sg
    double averaging_time = 0;               // ap: t1avgtime of the record
    bool negco() const { return probe && probe->negco; }
};

// The context of a row of a condition channel list; ap is the record's t1avgtime.
ConditionChannel condition_channel(const StartConditionChannel& row, dbf::Table& probes,
                                   double averaging_time);

// The row a stored condition on `channel` selects: lists choose by their shown text, so the
// first row named as the channel's row; 0 (the "No ..." row) when the channel is not listed.
template <class Row> int list_row_of_channel(const QList<Row>& rows, int channel) {
    int found = 0;
    for (int r = 1; r < rows.size() && found == 0; ++r)
        if (rows[r].channel == channel) found = r;
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].name == rows[found].name) return r;
    return 0;
}

// Sets co, cg, ap, so and sg and the fixed compensation readings a = b = 15.
void set_condition_context(const ConditionChannel& c);
// x = count, then the probe's equations (faults recorded, never boxed); the result x.
double apply_condition_equations(const ConditionChannel& c, double count);

// The search: try and step start at 32768, the step is halved before each move, up while the
// output is below the target for a positive coefficient (down for negco), until the whole parts
// of `resolution` x output and `resolution` x target agree (100 for a start condition, 1000
// for an alarm). Nothing when 100 moves do not get there (the value is outside the sensor's
// range). The context must be set first.
std::optional<double> threshold_count(const ConditionChannel& c, double target, double resolution);
inline constexpr int kThresholdMoves = 100;

// The two threshold bytes of a count found: rounded to a whole count within 0-65535.
int threshold_bytes_count(double count);

// The value shown for a stored count: equations, then x x sg + so; 0 when that is not a
// number. Sets the context.
double condition_value(const ConditionChannel& c, int count);

// The value box's number with two decimals, trimmed (the messages name it so).
QByteArray condition_value_text(double value);
// "<value> is outside the range of the <name> sensor".
QByteArray out_of_range_text(double value, const QByteArray& long_name);
// A scale gain of 0 leaves no unscaled value to search for.
QByteArray zero_scale_gain_text(const QByteArray& long_name);
inline constexpr char kOutOfRangeTitle[] = "Out of range";
inline constexpr char kZeroScaleGainTitle[] = "Scale Gain of 0";

// The warning box of a condition editor that refuses its condition (channel row, direction,
// value): told once for each condition refused, not at every focus change that processes it
// again; a condition stored meanwhile makes the next refusal told again.
class ConditionRefusal {
  public:
    // The box, and `focus_value` (when set) to give the value box the focus back, unless this
    // condition is the one refused last.
    void refuse(int row, bool direction, double value, const QByteArray& text, const char* title,
                const std::function<void()>& focus_value);
    // The condition was stored.
    void clear() { refused_.reset(); }

  private:
    struct Condition {
        int row;
        bool direction;
        double value;
        friend bool operator==(const Condition&, const Condition&) = default;
    };
    std::optional<Condition> refused_;
};

} // namespace zelk
