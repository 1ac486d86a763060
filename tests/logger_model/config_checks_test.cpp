/*
 * Tests the checks run on a set-up, along with unit and wind direction helpers and the making of a
 * factory default record. The channel checks read probes, modes and compensation channels from the
 * current record, which channel() fills in, and report the offending pair of channels through
 * publics(). new_freset() instead copies a whole master and submaster pair into the two factory
 * tables.
 */
#include "app/publics.h"
#include "logger_model/config_checks.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class ConfigChecksTest : public test::ModelTest {
  protected:
    void channel(int n, int probe, int mode, int comp1 = 0, int comp2 = 0) {
        record_.set_channel(n, "probe", probe);
        record_.set_channel(n, "modes", mode);
        record_.set_channel(n, "comp1", comp1);
        record_.set_channel(n, "comp2", comp2);
    }
};

TEST_F(ConfigChecksTest, SomethingToLog) {
    EXPECT_FALSE(checkfor_pnt_avg_max_min(record_));
    channel(2, 0, 0x01); // a mode without a probe logs nothing
    channel(3, 1, 0x40); // a probe without a reading kind neither
    EXPECT_FALSE(checkfor_pnt_avg_max_min(record_));
    channel(20, 118, 0x08);
    EXPECT_FALSE(checkfor_pnt_avg_max_min(record_)); // no remote channels
    set({{"hasremote", true}});
    EXPECT_TRUE(checkfor_pnt_avg_max_min(record_));
    // Channel 15 is the last local one. With remote channels off again, it is what makes the check
    // pass.
    channel(15, 1, 0x02);
    set({{"hasremote", false}});
    EXPECT_TRUE(checkfor_pnt_avg_max_min(record_));
}

TEST_F(ConfigChecksTest, CompensationChannelThatLogsNothing) {
    channel(3, 7, 0x01, 5);
    channel(5, 1, 0x40); // fitted, but no reading kind
    EXPECT_TRUE(CheckForNoCompensation(record_));
    // compcheck1 names the compensation channel that logs nothing, compcheck2 the channel that
    // relies on it.
    EXPECT_EQ(publics().compcheck1, "5");
    EXPECT_EQ(publics().compcheck2, "3");

    channel(5, 1, 0x41);
    EXPECT_FALSE(CheckForNoCompensation(record_));
    // Channel 5 now logs, but channel 6 was not set up, so the search goes on to comp2.
    channel(3, 7, 0x01, 5, 6); // the second compensation channel is checked too
    EXPECT_TRUE(CheckForNoCompensation(record_));
    EXPECT_EQ(publics().compcheck1, "6");

    // A remote channel's compensation that logs nothing is found too.
    channel(3, 7, 0x01, 5);
    set({{"hasremote", true}});
    channel(17, 118, 0x01, 29);
    EXPECT_TRUE(CheckForNoCompensation(record_));
    EXPECT_EQ(publics().compcheck1, "29");
    EXPECT_EQ(publics().compcheck2, "17");
    channel(29, 118, 0x01);
    EXPECT_FALSE(CheckForNoCompensation(record_));
}

TEST(RateUnits, AmountsAndUnits) {
    // The amount is per second: 120 / 60 = 2 and 7200 / 3600 = 2. Case is ignored, and a time unit
    // that is not recognised, such as "s" or "Hour", gives 0.
    EXPECT_DOUBLE_EQ(rate_to_amount(120, "l/min"), 2);
    EXPECT_DOUBLE_EQ(rate_to_amount(7200, "m3/hr"), 2);
    EXPECT_DOUBLE_EQ(rate_to_amount(3, "l/s"), 0);
    EXPECT_DOUBLE_EQ(rate_to_amount(5, "gal/Hour"), 0);
    EXPECT_DOUBLE_EQ(rate_to_amount(5, "L/SEC"), 5);
    EXPECT_EQ(rateunits_to_amountunits("l/min"), "l");
    EXPECT_EQ(rateunits_to_amountunits("mm"), "error");
}

TEST(DegToDir, Sectors) {
    const struct {
        double degrees;
        const char* text;
    } cases[] = {{12.9, "N"}, {13, "NNE"},  {32, "NNE"}, {33, "NE"},   {57, "NE"},  {58, "ENE"},
                 {102, "E"},  {103, "ESE"}, {147, "SE"}, {167, "SSE"}, {192, "S"},  {212, "SSW"},
                 {237, "SW"}, {257, "WSW"}, {282, "W"},  {302, "WNW"}, {327, "NW"}, {347.5, "NNW"},
                 {348, "N"},  {-5, "N"},    {400, "N"}};
    // Sectors are not equally wide, and angles are not wrapped: 400 gives N, whereas 40 lies in
    // NE.
    for (const auto& c : cases)
        EXPECT_EQ(deg_to_dir(c.degrees), c.text) << c.degrees;
}

TEST_F(ConfigChecksTest, FactoryDefaultFromTheConnectedLogger) {
    set({{"filename", "Other"}});
    append_pair();
    set({{"filename", "Connected Logger"}, {"live", true}, {"logtype", 60}, {"ch16probe", 118}});
    ASSERT_TRUE(new_freset(master_, submaster_, freset_, subfreset_));
    ASSERT_EQ(freset_.reccount(), 1);
    ASSERT_EQ(subfreset_.reccount(), 1);
    EXPECT_EQ(freset_.get("logtype").integer(), 60);
    EXPECT_EQ(subfreset_.get("ch16probe").integer(), 118);

    // The connected logger's pair is the second one. Once it is no longer live the call is refused
    // and the factory table keeps its single record.
    master_.go(2);
    ASSERT_TRUE(master_.replace("live", false));
    EXPECT_FALSE(new_freset(master_, submaster_, freset_, subfreset_));
    EXPECT_EQ(freset_.reccount(), 1);
}

} // namespace
} // namespace zelk
