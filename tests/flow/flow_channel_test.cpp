// The flow setup wizard's channel formulas over the shipped unit tables: names, units texts,
// probe codes, calibration and scale of every sensor kind, the refusal of a volume sensor with
// no pulses per unit, and the channels of the step 2 entries.
#include "app/publics.h"
#include "flow/flow_channel.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class FlowChannelTest : public StoreTest {
  protected:
    FlowFactors factors() {
        const std::optional<FlowFactors> f = load_flow_factors();
        EXPECT_TRUE(f.has_value()) << s().publics().errormessage.data();
        return f.value_or(FlowFactors{});
    }
};

FlowChoices analog(int kind, int flow_unit, double span, int report_volume, int report_time) {
    FlowChoices c;
    c.sensortypeselect = kind;
    c.channelselect = "Input Channel 1 Analog";
    c.analogunitsselect = flow_unit;
    c.maxunitsselect = span;
    c.reportunitsselect = report_volume;
    c.reporttimesselect = report_time;
    return c;
}

FlowChoices pulse(int kind, int unit, double value, int report_volume, int mains = 1) {
    FlowChoices c;
    c.sensortypeselect = kind;
    c.channelselect = "Input Channel 4 Pulse";
    c.pulseunitsselect = unit;
    c.maxunitsselect = value;
    c.reportunitsselect = report_volume;
    c.mainsfreq = mains;
    return c;
}

TEST_F(FlowChannelTest, FlowRateChannelsScaleTheSpanIntoTheReportUnits) {
    const FlowFactors f = factors();
    const struct {
        FlowChoices choices;
        double gain, offset;
        QByteArray units, long_name;
    } cases[] = {
        // 4 to 20 mA, 100 Litre per Second at 100% span.
        {analog(2, 1, 100, 1, 2), 375, -1500, "lt/min", "Flow lt/min"},
        {analog(2, 1, 100, 4, 3), 22.5, -90, "m\xB3/hr", "Flow m\xB3/hr"},
        // 0 to 10 V, 50 US Gallon per Minute, reported in Cubic Meter per Hour.
        {analog(4, 8, 50, 4, 3), 5 * 0.003785412 * 60, 0, "m\xB3/hr", "Flow m\xB3/hr"},
        // 0 to 100 mV in Cubic Meter per Hour, reported as UK Gallon per Second.
        {analog(3, 12, 40, 2, 1), 0.4 * 219.969 * 0.0002777777777, 0, "ga/sec", "Flow UKgal/sec"},
        {analog(3, 5, 10, 3, 2), 0.1 * 1.20094, 0, "gl/min", "Flow USgal/min"},
        // A span of 0 gives a gain of 0.
        {analog(2, 1, 0, 1, 1), 0, 0, "lt/sec", "Flow lt/sec"},
    };
    for (const auto& c : cases) {
        const std::optional<FlowChannelSetup> s = flow_channel_setup(c.choices, f);
        ASSERT_TRUE(s.has_value()) << c.units.data();
        EXPECT_NEAR(s->sclgain, c.gain, 1e-9) << c.units.data();
        EXPECT_NEAR(s->scloff, c.offset, 1e-9) << c.units.data();
        EXPECT_EQ(s->units, c.units);
        EXPECT_EQ(s->long_name, c.long_name);
        EXPECT_EQ(s->short_name, "Flow");
        EXPECT_EQ(s->probe, kFlowRateProbe);
        EXPECT_EQ(s->dp, 1);
        EXPECT_FALSE(s->sets_calibration); // the channel already reads mA, mV or V
        EXPECT_LE(s->units.size(), 6);
        EXPECT_LE(s->long_name.size(), 16);
    }
    // 4 mA shows 0 and 20 mA the span in the report units.
    const FlowChannelSetup s = *flow_channel_setup(analog(2, 1, 100, 1, 2), f);
    EXPECT_NEAR(4 * s.sclgain + s.scloff, 0, 1e-9);
    EXPECT_NEAR(20 * s.sclgain + s.scloff, 6000, 1e-9);
}

TEST_F(FlowChannelTest, VolumeChannelsCountLitresPerPulse) {
    const FlowFactors f = factors();
    const struct {
        FlowChoices choices;
        double calgain, sclgain;
        QByteArray units, long_name;
    } cases[] = {
        {pulse(1, 1, 10, 2), 0.1, 0.219969, "UKgal", "Volume UKGal"},
        {pulse(1, 4, 2, 4), 500, 0.001, "m\xB3", "Volume"},
        {pulse(1, 3, 4, 3), 3.785412 / 4, 0.264172, "USgal", "Volume USGal"},
        {pulse(1, 2, 1, 1), 4.54609, 1, "lt", "Volume"},
        // A pump run monitor: the pumping volume per second over the mains cycles.
        {pulse(5, 1, 2.5, 1, 1), 2.5 / 50, 1, "lt", "Volume"},
        {pulse(5, 4, 0.012, 4, 2), 12.0 / 60, 0.001, "m\xB3", "Volume"},
    };
    for (const auto& c : cases) {
        const std::optional<FlowChannelSetup> s = flow_channel_setup(c.choices, f);
        ASSERT_TRUE(s.has_value()) << c.units.data();
        EXPECT_TRUE(s->sets_calibration);
        EXPECT_EQ(s->caloff, 0);
        EXPECT_NEAR(s->calgain, c.calgain, 1e-9) << c.units.data();
        EXPECT_NEAR(s->sclgain, c.sclgain, 1e-12) << c.units.data();
        EXPECT_EQ(s->scloff, 0);
        EXPECT_EQ(s->units, c.units);
        EXPECT_EQ(s->long_name, c.long_name);
        EXPECT_EQ(s->short_name, "Vol");
        EXPECT_EQ(s->probe, kVolumeProbe);
    }
}

TEST_F(FlowChannelTest, AVolumeSensorWithoutPulsesIsRefused) {
    const FlowFactors f = factors();
    for (int kind : {1, 5}) {
        QByteArray why;
        EXPECT_FALSE(flow_channel_setup(pulse(kind, 1, 0, 1), f, &why).has_value()) << kind;
        EXPECT_TRUE(why.contains("more than 0")) << why.data();
    }
    FlowChoices none = pulse(1, 1, 5, 1);
    none.channelselect.clear();
    EXPECT_FALSE(flow_channel_setup(none, f).has_value());
}

TEST_F(FlowChannelTest, EntriesNameTheirChannelAndItsPage) {
    const struct {
        const char* entry;
        int channel, page;
    } cases[] = {{"Input Channel 1 Analog", 1, 2},       {"Input Channel 8 Analog", 8, 3},
                 {"Input Channel 4 Pulse", 4, 2},        {"Input Channel 9 Slow Pulse", 9, 3},
                 {"Input Channel 10 Fast Pulse", 10, 3}, {"Channel 4", 0, 0},
                 {"Input Channel 11 Analog", 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(flow_channel_number(c.entry), c.channel) << c.entry;
        if (c.channel == 0) continue;
        FlowChannelSetup s;
        s.channel = c.channel;
        EXPECT_EQ(s.page(), c.page) << c.entry;
    }
}

} // namespace
} // namespace zelk::test
