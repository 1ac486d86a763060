/*
 * Checks how a battery voltage becomes a status with its text, colour and level height, how the
 * two message texts are laid out, and which record the voltages come from. The window's name picks
 * the device, the device picks the record, and the voltages read there go into the status.
 */
#include "app_fixture.h"
#include "views/battery_status.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(BatteryStatus, ThresholdsAreMarginal) {
    struct Case {
        double vref;
        BatteryStatus status;
        const char* text;
        int height;
    } cases[] = {
        {3.6, BatteryStatus::Ok, "OK", 85},
        {3.2, BatteryStatus::Marginal, "Marginal", 55}, // on vrefok
        {3.0, BatteryStatus::Marginal, "Marginal", 55},
        {2.9, BatteryStatus::Marginal, "Marginal", 55}, // on vrefdead
        {2.89, BatteryStatus::Replace, "Replace", 25},
        {0, BatteryStatus::Replace, "Replace", 25},
    };
    for (const Case& c : cases) {
        // Both limits belong to Marginal: from 2.9 up to and including 3.2. The cases on the
        // limits use the same literals as the arguments, so the comparisons are exact.
        const BatteryStatus s = battery_status(c.vref, 3.2, 2.9);
        EXPECT_EQ(s, c.status) << c.vref;
        EXPECT_EQ(battery_look(s).text, c.text);
        EXPECT_EQ(battery_look(s).level_height, c.height);
    }
    EXPECT_EQ(battery_look(BatteryStatus::Ok).colour, (Rgb{0, 255, 0}));
    EXPECT_EQ(battery_look(BatteryStatus::Marginal).colour, (Rgb{255, 255, 0}));
    EXPECT_EQ(battery_look(BatteryStatus::Replace).colour, (Rgb{255, 0, 0}));
}

TEST(BatteryStatus, BoxTexts) {
    // The measured voltage has three places and is rounded, 3.4567 to 3.457; the two limits have
    // two.
    EXPECT_EQ(battery_check_text({3.4567, 3.2, 2.9}),
              "Actual Battery Voltage 3.457V\r\rOK above 3.20V\rFlat below 2.90V");
    QByteArray page(258, '\0');
    // The count has its low byte first: 0x34 is 52, 0x0c is 12, and 12 * 256 + 52 = 3124.
    page[123] = char(0x34);
    page[124] = char(0x0c);
    const auto count = battery_count(page);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->count, 0x0c34);
    // The voltage is handed in and printed as given; this text does not work it out from the
    // count.
    EXPECT_EQ(batt_info_text(*count, 3.125),
              "Lsb = 52\r\nMsb = 12\r\nA2D = 3124\r\nVoltage = 3.125");
    // 124 bytes end at index 123, so the low byte is there but the high byte is not.
    EXPECT_FALSE(battery_count(page.left(124))); // a short page is refused, not read past
}

class BatteryDeviceTest : public test::AppTest {};

TEST_F(BatteryDeviceTest, LoggerFromMasterTransporterFromItsOwnRecord) {
    tables_->add_record("master", {{"vref", 3.6}, {"vrefok", 3.2}, {"vrefdead", 2.9}});
    // 2.5 is below this record's own limit of 2.7. If the logger's record were read by mistake,
    // its 3.6 would give Ok.
    tables_->add_record("transport_master", {{"vref", 2.5}, {"vrefok", 3.0}, {"vrefdead", 2.7}});
    EXPECT_EQ(battery_device_for_window("zelk_control"), BatteryDevice::Logger);
    EXPECT_EQ(battery_device_for_window("zelk_transporter"), BatteryDevice::Transporter);
    // A window with any unlisted name counts as Other, and for that there are no voltages rather
    // than zeros, which would read as a flat battery.
    EXPECT_EQ(battery_device_for_window("view"), BatteryDevice::Other);
    const auto logger = battery_voltages(BatteryDevice::Logger);
    const auto transporter = battery_voltages(BatteryDevice::Transporter);
    ASSERT_TRUE(logger && transporter);
    EXPECT_EQ(battery_status(logger->vref, logger->vrefok, logger->vrefdead), BatteryStatus::Ok);
    EXPECT_EQ(battery_status(transporter->vref, transporter->vrefok, transporter->vrefdead),
              BatteryStatus::Replace);
    EXPECT_FALSE(battery_voltages(BatteryDevice::Other));
}

} // namespace
} // namespace zelk
