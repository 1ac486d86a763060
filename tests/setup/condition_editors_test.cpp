// The start and alarm condition editors over the shipped probe catalogue: a value encoded as a
// threshold count and decoded back within the search's tolerance (positive and negative
// coefficients, calibration and scaling), the direction bit, the refusals (out of range, scale
// gain 0), the list rules, the alarm's mask, outputs and direction byte.
#include "model_fixture.h"
#include "setup/alarm_select.h"
#include "setup/start_condition_editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

struct ProbeCase {
    int code;
    const char* name;
    double cal_gain, cal_offset, scale_gain, scale_offset;
    double values[2];
};
// Channel k + 1 carries case k.
const ProbeCase kProbes[] = {
    {1, "Thermistor", 1, 0, 1, 0, {25, -12.34}},        // negative coefficient
    {4, "PT100", 1, 0, 1, 0, {0, 187.5}},               // high resolution only
    {21, "Voltage", 1, 0, 10, -5, {7.5, -1.25}},        // scaled
    {30, "Water Height", 0.0305, 10, 1, 0, {500, 1.5}}, // calibrated, linear in counts
    {11, "Humidity", 0.0015259, 0, 1, 0, {55.5, 3}},
    {60, "Millivolts", 1.02, 0.3, 2, 1, {42.42, 150}},
};

class ConditionEditorsTest : public ModelTest {
  protected:
    ConditionEditorsTest() {
        QByteArray probes(15, '\0');
        int n = 1;
        for (const ProbeCase& c : kProbes) {
            probes[n - 1] = char(c.code);
            fit(n++, c);
        }
        set({{"logtype", 60},
             {"probes", probes},
             {"t1avgtime", 10},
             {"alarm1name", "Pager   "},
             {"alarm2name", "Siren"}});
    }
    void fit(int n, const ProbeCase& c) {
        record_.set_channel(n, "probe", c.code);
        record_.set_channel(n, "long", c.name);
        record_.set_channel(n, "units", "U");
        record_.set_channel(n, "modes", 0x01);
        record_.set_channel(n, "calgain", c.cal_gain);
        record_.set_channel(n, "caloff", c.cal_offset);
        record_.set_channel(n, "sclgain", c.scale_gain);
        record_.set_channel(n, "scloff", c.scale_offset);
    }
    // How far a decoded value may lie from the entered one: the search's resolution (in the
    // scaled units) and one count's step at the threshold.
    double tolerance(const ProbeCase& c, int channel, int count, double resolution) {
        ConditionChannel cc;
        cc.probe = probe_by_id(probes_, c.code);
        cc.channel = channel;
        cc.cal_gain = c.cal_gain;
        cc.cal_offset = c.cal_offset;
        cc.scale_gain = c.scale_gain;
        cc.scale_offset = c.scale_offset;
        cc.averaging_time = 10;
        const double step =
            std::abs(condition_value(cc, std::min(count + 1, 65535)) - condition_value(cc, count));
        return std::abs(c.scale_gain) / resolution + step + 1e-9;
    }
    AlarmSelect alarm(int number = 1) {
        AlarmSelect a(record_, probes_, alarm_channels(record_), number);
        a.display();
        a.Refresh();
        return a;
    }
    // Stores the editor's bytes as the Alarm Conditions page joins them.
    void store(const AlarmSelect& a) {
        QByteArray alarms = record_.bytes("alarms");
        alarms.replace(4 * (a.alarmnumber() - 1), 4, a.bytes());
        set({{"alarms", alarms}});
    }
    int alarmdir() { return quint8(record_.bytes("alarmdir").at(0)); }
};

TEST_F(ConditionEditorsTest, StartConditionEncodesAndDecodesOverTheProbes) {
    for (int k = 0; k < int(std::size(kProbes)); ++k) {
        const ProbeCase& c = kProbes[k];
        const bool negco = probe_by_id(probes_, c.code)->negco;
        for (double value : c.values)
            for (bool above : {true, false}) {
                StartConditionEditor e(record_, probes_);
                ASSERT_EQ(e.channels()[k + 1].channel, k + 1);
                e.set_value(value);
                e.choose_row(k + 1);
                e.choose_direction(above);
                ASSERT_TRUE(e.process()) << c.name << " " << value;
                const QByteArray sc = record_.bytes("startcond");
                EXPECT_EQ(quint8(sc[0]) & 0x9F, 0x80 | k) << c.name;
                EXPECT_EQ((quint8(sc[0]) & 0x20) != 0, above != negco) << c.name;
                const int count = quint8(sc[1]) + 256 * quint8(sc[2]);

                StartConditionEditor back(record_, probes_);
                EXPECT_EQ(back.row(), k + 1);
                EXPECT_EQ(back.above(), above) << c.name;
                EXPECT_EQ(back.units(), "U");
                EXPECT_NEAR(back.value(), value, tolerance(c, k + 1, count, 100))
                    << c.name << " " << value << " count " << count;
            }
    }
    for (const auto& b : display_.boxes)
        ADD_FAILURE() << b.title.data() << ": " << b.text.data();
}

TEST_F(ConditionEditorsTest, AlarmConditionEncodesAndDecodesOverTheProbes) {
    for (int k = 0; k < int(std::size(kProbes)); ++k) {
        const ProbeCase& c = kProbes[k];
        const bool negco = probe_by_id(probes_, c.code)->negco;
        for (double value : c.values)
            for (bool greater : {true, false}) {
                AlarmSelect a = alarm(2);
                a.set_value(value);
                a.choose_row(k + 1);
                a.choose_direction(greater);
                a.set_check(1, true);
                store(a);
                const std::array<int, 4> d = a.data();
                EXPECT_EQ(d[0] & 0x9F, 0x80 | k) << c.name;
                EXPECT_EQ((d[0] & 0x20) != 0, greater != negco) << c.name;
                EXPECT_EQ(d[3], 0x80 | 0x02); // output 1, and its own mask bit

                AlarmSelect back = alarm(2);
                EXPECT_EQ(back.row(), k + 1);
                EXPECT_EQ(back.greater(), greater) << c.name;
                EXPECT_TRUE(back.check(1).ticked);
                EXPECT_EQ(back.data(), d);
                EXPECT_NEAR(back.value(), value, tolerance(c, k + 1, d[1] + 256 * d[2], 1000))
                    << c.name << " " << value;
            }
    }
    for (const auto& b : display_.boxes)
        ADD_FAILURE() << b.title.data() << ": " << b.text.data();
}

TEST_F(ConditionEditorsTest, SearchEdges) {
    // The thermistor gives 25 at the middle count: no move at all.
    StartConditionEditor e(record_, probes_);
    e.choose_row(1);
    e.leave_value(25);
    EXPECT_EQ(record_.bytes("startcond").mid(1), QByteArray("\x00\x80", 2));
    // A channel of one unit per count stops between two counts; the bytes take the nearer.
    fit(4, {30, "Coarse", 1, 0, 1, 0, {}});
    ConditionChannel coarse;
    coarse.probe = probe_by_id(probes_, 30);
    coarse.cal_gain = 1;
    coarse.scale_gain = 1;
    set_condition_context(coarse);
    EXPECT_EQ(threshold_count(coarse, 10.5, 100), 10.5);
    EXPECT_EQ(threshold_bytes_count(10.5), 11);
    EXPECT_EQ(threshold_bytes_count(65535.99), 65535);
}

TEST_F(ConditionEditorsTest, StartValueOutOfRangeIsRefused) {
    StartConditionEditor e(record_, probes_);
    e.choose_row(4); // water height, 0 to about 1990
    e.leave_value(25);
    const QByteArray stored = record_.bytes("startcond");
    int refocus = 0;
    e.focus_value = [&refocus] { ++refocus; };
    e.set_value(5000);
    EXPECT_FALSE(e.process());
    EXPECT_EQ(record_.bytes("startcond"), stored);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].title, "Out of range");
    EXPECT_EQ(display_.boxes[0].text, "5000.00 is outside the range of the Water Height sensor");
    EXPECT_EQ(display_.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(refocus, 1);
    // A scale gain of 0 leaves nothing to search for.
    record_.set_channel(4, "sclgain", 0.0);
    StartConditionEditor zero(record_, probes_);
    zero.choose_row(4);
    EXPECT_FALSE(zero.process());
    EXPECT_EQ(record_.bytes("startcond"), stored);
    EXPECT_EQ(display_.boxes.back().title, kZeroScaleGainTitle);
}

TEST_F(ConditionEditorsTest, StartConditionListAndNoCondition) {
    StartConditionEditor e(record_, probes_);
    EXPECT_EQ(e.channels().size(), 7);
    EXPECT_EQ(e.channels()[0].name, "No Condition");
    EXPECT_EQ(e.units(), " ");
    e.choose_row(1);
    e.leave_value(20);
    const QByteArray stored = record_.bytes("startcond");
    e.choose_row(0); // "No Condition": the bytes go to 0, the record keeps its condition
    EXPECT_EQ(e.data(), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(e.value(), 0);
    e.choose_direction(false);
    EXPECT_TRUE(e.process());
    EXPECT_EQ(record_.bytes("startcond"), stored);
    // A condition on a channel no longer fitted shows "No Condition" and converts nothing.
    QByteArray probes = record_.bytes("probes");
    probes[0] = 0;
    set({{"probes", probes}});
    StartConditionEditor gone(record_, probes_);
    EXPECT_EQ(gone.row(), 0);
    EXPECT_EQ(gone.value(), 0);
    EXPECT_EQ(gone.units(), " ");
    // Two channels of one name: the list finds the first.
    record_.set_channel(3, "long", "PT100");
    set({{"startcond", QByteArray("\xA2\x00\x80", 3)}}); // channel 3
    StartConditionEditor twin(record_, probes_);
    EXPECT_EQ(twin.row(), 1); // channel 2, named PT100 as well
    // The byte dump.
    const char dump[] = "A2   00   80\r162   0 128\r\xA2      \x00      \x80";
    EXPECT_EQ(twin.byte_dump(), QByteArray(dump, sizeof(dump) - 1));
}

TEST_F(ConditionEditorsTest, AlarmOutOfRangeIsRefusedNotStoredAtTheEnd) {
    AlarmSelect a = alarm(1);
    a.set_value(100);
    a.choose_row(4); // water height
    const std::array<int, 4> good = a.data();
    ASSERT_EQ(good[0] & 0x9F, 0x80 | 3);
    a.leave_value(5000); // beyond the top of the sensor
    EXPECT_EQ(a.data(), good);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].text, "5000.00 is outside the range of the Water Height sensor");
    a.leave_value(-5000); // below the bottom
    EXPECT_EQ(a.data(), good);
    record_.set_channel(4, "sclgain", 0.0);
    AlarmSelect zero = alarm(1);
    zero.choose_row(4);
    EXPECT_EQ(zero.data(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(display_.boxes.back().title, kZeroScaleGainTitle);
}

TEST_F(ConditionEditorsTest, AlarmMaskOutputsAndDirection) {
    set({{"has_areset", true}, {"alarmdir", QByteArray("\x00", 1)}});
    AlarmSelect a = alarm(3);
    EXPECT_EQ(a.label(), "Alarm 3");
    EXPECT_EQ(a.check_caption(1), "Pager");
    EXPECT_TRUE(a.check(5).ticked && a.check(5).read_only);
    EXPECT_FALSE(a.controls_enabled()); // "No Alarm"
    EXPECT_FALSE(a.check(10).shown);
    a.set_check(5, false); // its own mask box cannot be unticked
    EXPECT_TRUE(a.check(5).ticked);
    a.set_value(20);
    a.choose_row(1);
    EXPECT_TRUE(a.controls_enabled());
    EXPECT_EQ(alarmdir(), 0x04); // a channel chosen: the condition sets the alarm
    EXPECT_EQ(a.data()[3], 0x04);
    a.set_check(2, true);
    a.set_check(6, true);
    a.set_check(9, true);
    EXPECT_EQ(a.data()[3], 0x40 | 0x04 | 0x08);
    EXPECT_EQ(a.data()[0] & 0x40, 0x40);
    EXPECT_TRUE(a.check(10).shown); // an output ticked on a logger that can reset
    EXPECT_FALSE(a.check(10).ticked);
    a.set_check(10, true); // "Clear  Alarm"
    EXPECT_EQ(alarmdir(), 0);
    store(a);
    // Whatever was stored, alarm 3 encodes with its own mask bit.
    QByteArray alarms = record_.bytes("alarms");
    alarms[11] = char(alarms[11] & ~0x04);
    set({{"alarms", alarms}});
    AlarmSelect back = alarm(3);
    EXPECT_TRUE(back.check(5).ticked);
    EXPECT_TRUE(back.check(10).ticked);
    back.process();
    EXPECT_EQ(back.data()[3] & 0x04, 0x04);
    // "No Alarm" clears the condition and, with alarm reset, its direction bit.
    set({{"alarmdir", QByteArray("\xFF", 1)}});
    back.choose_row(0);
    EXPECT_EQ(back.data(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(alarmdir(), 0xFB);
    EXPECT_FALSE(back.controls_enabled());
    // Without alarm reset the byte stays as it was.
    set({{"has_areset", false}});
    AlarmSelect plain = alarm(3);
    plain.choose_row(0);
    EXPECT_EQ(alarmdir(), 0xFB);
}

TEST_F(ConditionEditorsTest, AlarmChannelsAndConditionsOnChannelsGone) {
    // A channel that logs nothing still encodes, with the information box.
    record_.set_channel(2, "modes", 0x80);
    AlarmSelect a = alarm(1);
    a.set_value(30);
    a.choose_row(2);
    EXPECT_EQ(a.data()[0] & 0x9F, 0x80 | 1);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].title, "Alarm Conditions Information");
    EXPECT_TRUE(display_.boxes[0].text.contains("\rPT100 to log Point, Average, Maximum\r"));
    // Remote channels only with hasremote; a stored condition on channel 20 without them is
    // "No Alarm" and keeps its bytes.
    QByteArray rprobes(15, '\0');
    rprobes[4] = 1;
    set({{"rprobes", rprobes}});
    record_.set_channel(20, "probe", 1);
    record_.set_channel(20, "long", "Remote Temp");
    EXPECT_EQ(alarm_channels(record_).size(), 7);
    const QByteArray on20("\x93\x10\x27\x82", 4);
    set({{"alarms", on20 + QByteArray(20, '\0')}});
    AlarmSelect gone = alarm(1);
    EXPECT_EQ(gone.row(), 0);
    EXPECT_FALSE(gone.controls_enabled());
    EXPECT_EQ(gone.bytes(), on20);
    set({{"hasremote", true}});
    EXPECT_EQ(alarm_channels(record_).size(), 8);
    AlarmSelect remote = alarm(1);
    EXPECT_EQ(remote.channels()[remote.row()].channel, 20);
    EXPECT_TRUE(remote.controls_enabled());
}

} // namespace
} // namespace zelk::test
