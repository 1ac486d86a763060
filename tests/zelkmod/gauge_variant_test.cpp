// The second viewer's gauge: settings from the dataset header, the probe's range as it is, the
// value texts of every display style from the channel value, and the lamps and dials.
#include "platform/dbf/table.h"
#include "zelk2_fixture.h"
#include "zelkmod/gauge_variant.h"

namespace zelk::test {
namespace {

class GaugeVariantTest : public Zelk2Test {
  protected:
    GaugeSetup setup_for(int probe, int dec, int channel = 2) {
        Z2Dataset d;
        d.channels = {{1, "Level", "m", 2, 30, 0x10},
                      {channel, "Tank Pressure", "kPa", dec, probe, 0x10}};
        add_dataset(d);
        return zelk2_gauge_setup(channel);
    }
    static GaugeSetup lamp(int type) {
        return gauge_setup({1, "Pump", "", 0, 0, 0, 1, 60}, {0, 1, 1, type});
    }
};

TEST_F(GaugeVariantTest, TheSettingsComeFromTheHeaderAndTheRangeStaysAsItIs) {
    // Pressure 0-2 bar (probe 136): 0 to 200, no tenfold range.
    GaugeSetup s = setup_for(136, 9);
    EXPECT_EQ(s.caption, "Tank Pressure");
    EXPECT_EQ(s.units, "kPa");
    EXPECT_EQ(s.dispdplace, 6);
    EXPECT_EQ(s.top, 200);
    EXPECT_EQ(s.bottom, 0);
    table("master2").replace("C02dec", dbf::Value(qint64(-3)));
    EXPECT_EQ(zelk2_gauge_setup(2).dispdplace, 0);
    EXPECT_EQ(zelk2_gauge_setup(1).top, 2000); // Water Height
}

TEST_F(GaugeVariantTest, EveryStyleShowsTheChannelValue) {
    const GaugeSetup s = setup_for(30, 2);
    const GaugeReading none{};
    EXPECT_EQ(zelk2_gauge_reading(s, none, kNoData, "N").value_text, "No Data");
    EXPECT_EQ(zelk2_gauge_reading(s, none, kNoData, "D").value_text, "-999999999 Dec");
    EXPECT_EQ(zelk2_gauge_reading(s, none, 1234.6, "D").value_text, "1235 Dec");
    EXPECT_EQ(zelk2_gauge_reading(s, none, 65535 + 17, "H").value_text, "0010 Hex");
    EXPECT_EQ(zelk2_gauge_reading(s, none, 1.5, "N").value_text.trimmed(), "1.50kPa");

    // Type 3: OFF and red at 0; type 5: OFF and the lamp as it was.
    const GaugeReading off3 = zelk2_gauge_reading(lamp(3), none, 0, "N");
    EXPECT_EQ(off3.value_text, "OFF");
    EXPECT_FALSE(off3.lamp_green);
    EXPECT_TRUE(zelk2_gauge_reading(lamp(3), none, 4, "N").lamp_green);
    GaugeReading green;
    green.lamp_green = true;
    const GaugeReading off5 = zelk2_gauge_reading(lamp(5), green, 0, "N");
    EXPECT_EQ(off5.value_text, "OFF");
    EXPECT_TRUE(off5.lamp_green);
    // A wind dial: the text under it and the needle are not driven by the value.
    GaugeReading dial;
    dial.reading_text = "N";
    const GaugeReading wind = zelk2_gauge_reading(lamp(4), dial, 400, "N");
    EXPECT_EQ(wind.reading_text, "N");
    EXPECT_EQ(wind.needle, NeedleState::Hidden);
    EXPECT_FALSE(wind.wind_over_360);
}

} // namespace
} // namespace zelk::test
