/*
 * Checks how many decimal places a channel shows: the probe's own number, adjusted by the
 * channel's scale gain. CalculateDecimalPlaces() joins the parts, taking probe numbers from the
 * master record's strings, places from the probes table and gains from master or submaster, and
 * stores the result in the dp fields.
 */
#include "app_fixture.h"
#include "logger_model/channel_fields.h"
#include "logger_model/decimal_places.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(DecimalPlaces, ByScaleGain) {
    // Large gains take places away, stopping at 0, and small gains add them: 3 places at gain 100
    // leave 1, and 1 place at 0.001 becomes 4. Gains of 0 and -50 change nothing.
    const struct {
        int places;
        double gain;
        int expected;
    } cases[] = {
        {2, 0, 2},     {2, 1, 2},    {2, 10, 2},    {2, 0.1, 2}, {2, 250, 0},
        {2, 5000, 0},  {1, 0.05, 2}, {1, 0.002, 3}, {1, -50, 1}, {3, 100, 1},
        {1, 0.001, 4}, {0, 1000, 0}, {2, 10.5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(channel_decimal_places(c.places, c.gain), c.expected)
            << c.places << " places, gain " << c.gain;
}

TEST(DecimalPlaces, FieldNamesAreCutToTen) {
    EXPECT_EQ(channel_field_name(1, "sclgain"), "ch1sclgain");
    // "ch10sclgain" has eleven characters, one more than a dBASE field name can hold.
    EXPECT_EQ(channel_field_name(10, "sclgain"), "ch10sclgai");
    EXPECT_EQ(channel_field_name(16, "calgain"), "ch16calgai");
    EXPECT_EQ(channel_field_name(12, "dp"), "ch12dp");
    EXPECT_STREQ(channel_table(15), "master");
    EXPECT_STREQ(channel_table(16), "submaster");
}

class CalculateDecimalPlacesTest : public test::AppTest {
  protected:
    CalculateDecimalPlacesTest() {
        tables_->add_record("probes", {{"idnumber", 1.0}, {"dispdplace", 1.0}});
        tables_->add_record("probes", {{"idnumber", 2.0}, {"dispdplace", 2.0}});
    }
    int dp(const char* table, int channel) {
        return tables_->field(table, channel_field_name(channel, "dp")).toInt();
    }
};

TEST_F(CalculateDecimalPlacesTest, LocalAndRemoteChannels) {
    // Byte k holds the probe of channel k + 1; in rprobes it is channel k + 16.
    QByteArray probes(15, '\0');
    probes[0] = 1;  // channel 1: probe 1
    probes[1] = 2;  // channel 2: probe 2
    probes[9] = 2;  // channel 10: probe 2
    probes[2] = 99; // channel 3: no such probe
    QByteArray rprobes(15, '\0');
    rprobes[0] = 2; // channel 16
    tables_->add_record("master", {{"numofch", 10.0},
                                   {"probes", probes},
                                   {"rprobes", rprobes},
                                   {"hasremote", true},
                                   {"ch1sclgain", 0.05},
                                   {"ch2sclgain", 250.0},
                                   {"ch3sclgain", 1.0},
                                   {"ch10sclgai", 1.0},
                                   {"ch11dp", 7.0}});
    tables_->add_record("submaster", {{"ch16sclgai", 0.002}});
    CalculateDecimalPlaces();
    EXPECT_EQ(dp("master", 1), 2);
    // Probe 2 has two places, and gain 250 removes both.
    EXPECT_EQ(dp("master", 2), 0);
    EXPECT_EQ(dp("master", 3), 0);
    EXPECT_EQ(dp("master", 10), 2);
    EXPECT_EQ(dp("master", 11), 7); // beyond numofch: untouched
    // Two places from the probe plus two for gain 0.002.
    EXPECT_EQ(dp("submaster", 16), 4);

    // Without remote channels the submaster record is left alone.
    tables_->replace("master", "hasremote", false);
    // Unlike the 4 computed above, so a recalculation would show.
    tables_->replace("submaster", "ch16dp", 9.0);
    CalculateDecimalPlaces();
    EXPECT_EQ(dp("submaster", 16), 9);
}

} // namespace
} // namespace zelk
