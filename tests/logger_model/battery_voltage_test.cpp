/*
 * Checks a battery voltage conversion that runs a raw reading through a probe's equations and then
 * the channel's scaling, including a faulty equation and a missing probe.
 */
#include "app/publics.h"
#include "logger_model/battery_voltage.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class BatteryVoltageTest : public test::ModelTest {};

TEST_F(BatteryVoltageTest, BatteryConversion) {
    use_probes({{44, "x*cg-co", " "}, {45, "1/(x-x)", "x+1"}});
    set({{"ch5probe", 44},
         {"ch5calgain", 0.001},
         {"ch5caloff", 0.5},
         {"ch5sclgain", 2.0},
         {"ch5scloff", 1.0},
         {"ch5comp1", 2},
         {"t1avgtime", 9}});
    // The marks 33 and 9 (t1avgtime) must turn up in `a` and `ap` after the conversion.
    publics().rt_si[1] = 33;
    // (3000 x 0.001 - 0.5) x 2 + 1; the blank second equation is not evaluated.
    EXPECT_DOUBLE_EQ(ConvertBatVolt(3000, 5, record_, probes_), 6);
    EXPECT_EQ(publics().a, 33);
    EXPECT_EQ(publics().ap, 9);
    EXPECT_TRUE(display_.boxes.empty());

    set({{"ch5probe", 45}});
    EXPECT_DOUBLE_EQ(ConvertBatVolt(10, 5, record_, probes_), 23); // (10 + 1) x 2 + 1
    // 1/(x-x) divides by zero, so the first equation brings up a box, yet the second still
    // supplies the result.
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_TRUE(display_.boxes[0].text.startsWith("Fault in First Equation. Output Channel 5 "));

    // The catalogue's last record counts as missing.
    set({{"ch5probe", 46}});
    EXPECT_EQ(ConvertBatVolt(10, 5, record_, probes_), 0);
    EXPECT_EQ(display_.boxes.back().text, "Error in finding probe type");
    EXPECT_EQ(display_.boxes.back().title, "Error");
}

} // namespace
} // namespace zelk
