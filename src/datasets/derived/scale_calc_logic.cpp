/*
 * Finds the straight line through two pairs of values: the gain is the ratio of the spans, and the
 * offset moves the low point into place. Current 20 and 4 onto new 100 and 0 give gain 6.25 and
 * offset -25.
 */
#include "datasets/derived/scale_calc_logic.h"

#include <cmath>

namespace zelk {

std::optional<ScaleResult> calc_scale(double current_high, double current_low, double new_high,
                                      double new_low) {
    if (current_high == current_low) return std::nullopt;
    ScaleResult r;
    r.gain = (new_high - new_low) / (current_high - current_low);
    r.offset = new_low - current_low * r.gain;
    if (!std::isfinite(r.gain) || !std::isfinite(r.offset)) return std::nullopt;
    return r;
}

bool scale_result_given(double ret_offset, double ret_gain) {
    return ret_offset != kScaleCancelled && ret_gain != kScaleCancelled;
}

} // namespace zelk
