// The scale calculator's maths: the scale gain and offset that map two current values onto two
// new ones (converted value = x x gain + offset), so users can make unit systems of their own.
#pragma once

#include <optional>

namespace zelk {

// What the publics ret_offset and ret_gain hold when the calculator was cancelled.
inline constexpr double kScaleCancelled = 999999999;

struct ScaleResult {
    double gain = 1;
    double offset = 0;
};

// gain = (new high - new low) / (current high - current low), offset = new low - current low x
// gain. Nothing when the current values are equal or the result is not finite.
std::optional<ScaleResult> calc_scale(double current_high, double current_low, double new_high,
                                      double new_low);

// True when a caller has a result to take: both publics differ from the cancel value.
bool scale_result_given(double ret_offset, double ret_gain);

} // namespace zelk
