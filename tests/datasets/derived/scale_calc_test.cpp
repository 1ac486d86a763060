// The scale calculator's gain and offset, and the values it refuses.
#include "datasets/derived/scale_calc_logic.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk {
namespace {

TEST(ScaleCalc, GainAndOffsetMapTheCurrentValuesOntoTheNewOnes) {
    const struct {
        double ch, cl, nh, nl, gain, offset;
    } cases[] = {
        {100, 0, 1300, 0, 13, 0},      // millivolts to parts per million
        {20, 4, 100, 0, 6.25, -25},    // 4 to 20 mA onto 0 to 100 %
        {0, 100, 0, 212 - 32, 1.8, 0}, // high below low works the same
        {5, 1, 5, 1, 1, 0},
    };
    for (const auto& c : cases) {
        const std::optional<ScaleResult> r = calc_scale(c.ch, c.cl, c.nh, c.nl);
        ASSERT_TRUE(r.has_value());
        EXPECT_DOUBLE_EQ(r->gain, c.gain);
        EXPECT_DOUBLE_EQ(r->offset, c.offset);
        // Both points land where they should.
        EXPECT_DOUBLE_EQ(c.ch * r->gain + r->offset, c.nh);
        EXPECT_DOUBLE_EQ(c.cl * r->gain + r->offset, c.nl);
    }
}

TEST(ScaleCalc, EqualCurrentValuesGiveNoResultAndTheCancelValueIsNone) {
    EXPECT_FALSE(calc_scale(4, 4, 100, 0).has_value());
    const double big = std::numeric_limits<double>::max();
    EXPECT_FALSE(calc_scale(big, -big, big, -big).has_value()); // not finite
    EXPECT_FALSE(scale_result_given(kScaleCancelled, kScaleCancelled));
    EXPECT_FALSE(scale_result_given(0, kScaleCancelled));
    EXPECT_TRUE(scale_result_given(0, 1));
}

} // namespace
} // namespace zelk
