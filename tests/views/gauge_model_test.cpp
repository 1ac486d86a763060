/*
 * These tests drive the gauge model in two stages and check the plain results, without painting
 * anything. The first stage turns a channel's record fields and its catalogue probe into a
 * GaugeSetup; the second combines that setup with a value, a raw count and a style letter into a
 * GaugeReading. The fixture tests go through the record and the catalogue, while the GaugeReading
 * tests build their setup directly with setup_of.
 */
#include "logger_model/realtime.h"
#include "model_fixture.h"
#include "views/gauge_model.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class GaugeSetupTest : public test::ModelTest {
  protected:
    // Writes all six fields on each call, so a channel used again keeps nothing from an earlier
    // call. The default gain of 1 and offset of 0 leave the probe's range as it is.
    void channel(int n, int probe, const char* name, const char* units, int dp, double sg = 1,
                 double so = 0) {
        record_.set_channel(n, "probe", probe);
        record_.set_channel(n, "long", name);
        record_.set_channel(n, "units", units);
        record_.set_channel(n, "dp", dp);
        record_.set_channel(n, "sclgain", sg);
        record_.set_channel(n, "scloff", so);
    }
};

TEST_F(GaugeSetupTest, ReadsChannelAndCatalogue) {
    set({{"period", 60}});
    channel(1, 1, "  Water Temp ", "C", 1); // thermistor: -40 to 80, scheme 1, thermometer
    const GaugeSetup s = bar_guage_setup(1, record_, probes_);
    EXPECT_EQ(s.caption, "Water Temp");
    EXPECT_EQ(s.units, "C");
    EXPECT_EQ(s.dispdplace, 1);
    EXPECT_EQ(s.period, 60);
    EXPECT_EQ(s.kind, GaugeKind::Thermometer);
    EXPECT_TRUE(s.parts.bulb);
    EXPECT_EQ(s.colours, (GaugeColours{{255, 0, 0}, {0, 0, 255}}));
    // The scale texts run downwards: index 0 is the top end and index 5 the bottom.
    EXPECT_EQ(s.scale.texts[0], "80");
    EXPECT_EQ(s.scale.texts[5], "-40");
}

TEST_F(GaugeSetupTest, RangeThroughTheChannelScale) {
    struct Case {
        int channel, probe;
        double sg, so;
        const char* top;
        const char* bottom;
    } cases[] = {
        {2, 19, 2, 10, "110", "10"},      // rain fall 0 to 50, scaled
        {3, 19, 0, 5, "50", "0"},         // a gain of 0 leaves the range, offset included
        {4, 19, 1, 0, "50", "0"},         // the identity
        {5, 19, -1, 0, "-50.0", "0.000"}, // upside down; a top below 0.1 asks for 3 places
        {6, 135, 1, 0, "1000", "0"},      // pressure: ten times
        {7, 136, 0.5, 0, "1000", "0"},    // pressure after the scale
        {20, 19, 1, 100, "150", "100"},   // a remote channel's fields are in submaster
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // The range ends are scaled as end * gain + offset, so 0 to 50 with gain 2 and offset 10
        // gives 10 to 110. The dp is 0 in each row, yet channel 5 expects "-50.0", so the scale
        // texts take their decimals from the range instead.
        channel(c.channel, c.probe, "P", "u", 0, c.sg, c.so);
        const GaugeSetup s = bar_guage_setup(c.channel, record_, probes_);
        EXPECT_EQ(s.scale.texts[0], c.top);
        EXPECT_EQ(s.scale.texts[5], c.bottom);
    }
}

TEST_F(GaugeSetupTest, ProbeMissingFromTheCatalogue) {
    // An unknown probe number still yields a usable setup: type 0, the default colours and an
    // empty range.
    channel(1, 200, "Odd", "", 2);
    const GaugeSetup s = bar_guage_setup(1, record_, probes_);
    EXPECT_EQ(s.gaugetype, 0);
    EXPECT_EQ(s.kind, GaugeKind::Thermometer);
    EXPECT_EQ(s.colours, kDesignedGaugeColours);
    EXPECT_EQ(s.scale.shown_top, 0);
    EXPECT_EQ(s.scale.shown_bottom, 0);
}

GaugeSetup setup_of(int gaugetype, double bottom = 0, double top = 100, int dp = 1,
                    double period = 60) {
    GaugeChannel c;
    c.channel = 1;
    c.long_name = "Ch";
    c.units = "mm";
    c.decimals = dp;
    c.period = period;
    // The bottom of the range comes before the top here, and the gauge type is last.
    return gauge_setup(c, GaugeProbe{bottom, top, 1, gaugetype});
}

TEST(GaugeReading, DecimalsAreKeptBetweenZeroAndSix) {
    EXPECT_EQ(setup_of(1, 0, 100, -2).dispdplace, 0);
    EXPECT_EQ(setup_of(1, 0, 100, 9).dispdplace, 6);
}

// Style N prints the value, while D and H print the count and so still show a number when the
// value is no data. Hex is padded to four digits, 10 giving 000A. The last row drops the two
// decimals asked for and rounds up.
TEST(GaugeReading, ValueTextsByStyle) {
    const GaugeSetup bar = setup_of(1, 0, 100, 2);
    struct Case {
        double v, count;
        const char* style;
        const char* text;
    } cases[] = {
        {12.345, 1234, "N", "12.35mm"},
        {kNoData, 65535, "N", "No Data"},
        {kNoData, 65535, "D", "65535 Dec"},
        {kNoData, 65535, "H", "FFFF Hex"},
        {3, 10, "H", "000A Hex"},
        {3, 0x1abcd, "H", "ABCD Hex"}, // the last four digits
        {123456789.5, 0, "N", "123456790mm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gauge_reading(bar, c.v, c.count, c.style).value_text, c.text) << c.v;
}

TEST(GaugeReading, NoDataIsNeverANumber) {
    // Even on a scale that reaches below the no-data value.
    for (int type = 0; type <= 7; ++type) {
        SCOPED_TRACE(type);
        const GaugeReading r = gauge_reading(setup_of(type, -2e9, 0), kNoData, 65535, "N");
        EXPECT_EQ(r.value_text, "No Data");
        EXPECT_EQ(r.bar_top, kBarEmptyTop);
        EXPECT_TRUE(r.reading_text.isEmpty());
        EXPECT_EQ(r.needle, NeedleState::Hidden);
    }
}

// For type 5 the text follows the value and the green also depends on the period: at period 60, 20
// is ON but not green and 30 is green, while at period 0, 20 is green already.
TEST(GaugeReading, Lamps) {
    struct Case {
        int type;
        double v, period;
        const char* text;
        bool green;
    } cases[] = {
        {3, 0, 60, "OFF", false},          {3, 1, 60, "ON", true},
        {3, kNoData, 60, "No Data", true}, {5, kNoData, 60, "No Data", false},
        {5, 20, 60, "ON", false},          {5, 30, 60, "ON", true},
        {5, 0, 60, "OFF", false},          {5, 20, 0, "ON", true},
        {5, 0, 0, "OFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.v << " " << c.period);
        const GaugeReading r = gauge_reading(setup_of(c.type, 0, 1, 0, c.period), c.v, 0, "N");
        EXPECT_EQ(r.value_text, c.text);
        EXPECT_EQ(r.lamp_green, c.green);
    }
}

// Type 4 drops the fraction of a degree. Type 6 turns 15 degrees for each whole hour and ignores
// the minutes: 13.5 gives 13 * 15 = 195, and 24.5 wraps round to 0. Type 7 reads FWD at 1 and REV
// at both 0 and 2.
TEST(GaugeReading, Dials) {
    struct Case {
        int type;
        double v;
        const char* reading;
        NeedleState needle;
        double bearing;
        bool over_360;
    } cases[] = {
        {4, 359, "N", NeedleState::Shown, 359, false},
        {4, 90.7, "E", NeedleState::Shown, 90, false},
        {4, 360, "N", NeedleState::Shown, 360, false},
        {4, 400, "N", NeedleState::Unchanged, 0, true},
        {4, -5, "N", NeedleState::Hidden, 0, false},
        {6, 13.5, "13hr 30min", NeedleState::Shown, 195, false},
        {6, 6, "06hr 00min", NeedleState::Shown, 90, false},
        {6, 24.5, "24hr 30min", NeedleState::Shown, 0, false},
        {6, -1, "-01hr 00min", NeedleState::Hidden, 0, false},
        {7, 1, "FWD", NeedleState::Shown, 0, false},
        {7, 0, "REV", NeedleState::Shown, 180, false},
        {7, 2, "REV", NeedleState::Shown, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.v);
        const GaugeReading r = gauge_reading(setup_of(c.type), c.v, 0, "N");
        EXPECT_EQ(r.reading_text, c.reading);
        EXPECT_EQ(r.needle, c.needle);
        // The bearing counts only for a shown needle; the zeros in the other rows are fillers.
        if (c.needle == NeedleState::Shown) {
            EXPECT_EQ(r.bearing, c.bearing);
        }
        EXPECT_EQ(r.wind_over_360, c.over_360);
    }
}

} // namespace
} // namespace zelk
