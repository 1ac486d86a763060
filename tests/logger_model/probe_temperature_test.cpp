#include "app/publics.h"
#include "app_fixture.h"
#include "logger_model/probe_temperature.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Probe 1 as a sensor whose reading falls as the count rises: 100 - x / 500 degrees, then a
// second text that adds the calibration offset (0 here), so both texts are applied in turn.
class ProbeOneTest : public test::AppTest {
  protected:
    ProbeOneTest() {
        tables_->add_record("probes", {{"idnumber", 0.0}, {"firsteq", QByteArray("wrong")}});
        tables_->add_record("probes", {{"idnumber", 1.0},
                                       {"firsteq", QByteArray("100 - x / 500")},
                                       {"secondeq", QByteArray("x + co")}});
    }
};

TEST_F(ProbeOneTest, CountToTemperatureSetsTheContext) {
    publics().so = 5;
    publics().sg = 3;
    EXPECT_DOUBLE_EQ(convert_a2d_to_temp(25000), 50.0);
    EXPECT_EQ(publics().x, 50.0);
    EXPECT_EQ(publics().so, 0);
    EXPECT_EQ(publics().sg, 1);
    EXPECT_EQ(publics().a, 15);
    EXPECT_EQ(publics().b, 15);
    // The second text is applied to the first one's result, with co 0.
    tables_->replace("probes", "secondeq", QByteArray("x * 2 + co"));
    EXPECT_DOUBLE_EQ(convert_a2d_to_temp(25000), 100.0);
}

TEST_F(ProbeOneTest, TemperatureToCountByBisection) {
    // The temperature at count 32768 is found without a halving.
    const double at_middle = 100 - 32768.0 / 500;
    EXPECT_EQ(convert_temp_to_a2d(at_middle), 32768);

    bool in_range = false;
    const double count = convert_temp_to_a2d(50, &in_range);
    EXPECT_TRUE(in_range);
    EXPECT_EQ(std::trunc((100 - count / 500) * 100), 5000);
    EXPECT_TRUE(display_.boxes.empty());
}

TEST_F(ProbeOneTest, UnreachableTemperatureIsReported) {
    bool in_range = true;
    convert_temp_to_a2d(500, &in_range);
    EXPECT_FALSE(in_range);
    EXPECT_EQ(publics().errormessage, "500.00 is outside the range of the Temperature sensor");
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].text, publics().errormessage);

    publics().this_is_a_revo_op = true; // no dialogs while a task runs
    convert_temp_to_a2d(-500, &in_range);
    EXPECT_FALSE(in_range);
    EXPECT_EQ(display_.boxes.size(), 1u);
}

} // namespace
} // namespace zelk
