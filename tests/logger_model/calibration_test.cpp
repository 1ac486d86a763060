/*
 * Checks the calibration arithmetic on two levels. The first tests call the rule functions
 * directly with small numbers; the CalibrateTest ones go through zelk_calibrate, which unscales
 * typed and displayed values, picks a rule from the probe and logger type, and leaves its answer
 * in the returned result or, for two points, in publics(). A two-point run is a sequence: button 1
 * stores the first reading, button 2 takes the second and computes from both. A fake read function
 * fills the shared real-time arrays or reports a failure.
 */
#include "app/publics.h"
#include "app_fixture.h"
#include "logger_model/calibration.h"

#include <QCoreApplication>

#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The build's program folder with the shipped tables: $ZELK7_PROGRAM_DIR, else bin/ beside
// the tests' folder (when the binary is run by hand).
QString shipped_program_folder() {
    const QString dir = qEnvironmentVariable("ZELK7_PROGRAM_DIR");
    return (dir.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : dir) + "/";
}

// value x gain - offset == actual
void expect_through(const TwoPointResult& r, double value, double actual) {
    EXPECT_NEAR(value * r.gain - r.offset, actual, 1e-9) << value;
}

TEST(CalibrationRules, GeneralTwoPoint) {
    // The worked example: |V2| > |V1|, so the offset comes from the second point.
    TwoPointResult r = two_point_general(100, 10, 200, 30);
    ASSERT_TRUE(r.ok);
    // Gain = (30 - 10) / (200 - 100) = 0.2, offset = 200 x 0.2 - 30 = 10.
    EXPECT_DOUBLE_EQ(r.gain, 0.2);
    EXPECT_DOUBLE_EQ(r.offset, 10);
    expect_through(r, 100, 10);
    expect_through(r, 200, 30);

    // Equal readings leave no slope to divide by, so the rule refuses and gives a reason.
    r = two_point_general(80, 1, 80, 2);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(CalibrationRules, SinglePointAndUnscaling) {
    // (212 - 32) / 1.8 = 100; a scale gain of 0 has no inverse, so the result is empty.
    EXPECT_DOUBLE_EQ(*unscaled(212, {32, 1.8}), 100);
    EXPECT_FALSE(unscaled(212, {32, 0}));
    // The offset is subtracted from a reading, so 100 against an actual 99 gives +1. The gain is
    // 55 / 50 = 1.1, a division that a reading of 0 rules out.
    EXPECT_DOUBLE_EQ(single_point_offset(100, 99).value, 1);
    EXPECT_DOUBLE_EQ(single_point_gain(50, 55).value, 1.1);
    EXPECT_FALSE(single_point_gain(0, 55).ok);
}

TEST(CalibrationRules, PhCorrection) {
    EXPECT_DOUBLE_EQ(ph_corrected(4, 25), 4); // at 25 C nothing changes
    EXPECT_DOUBLE_EQ(ph_corrected(7, 10), 7); // nor at pH 7
    // The correction grows with the distance from both 25 C and pH 7: here 0.003 x 10 x 3 = 0.09,
    // giving 3.91.
    EXPECT_NEAR(ph_corrected(4, 15), 4 - 0.003 * 10 * 3, 1e-12);

    // The count at pH 7 lies on the line through the two points.
    const TwoPointResult r = two_point_ph_counts(4, 40000, 10, 28000);
    ASSERT_TRUE(r.ok);
    // Halfway between 40000 at pH 4 and 28000 at pH 10 lies pH 7 at 34000. The gain is in
    // millivolts per count, with 59.153 mV for one pH step: 6 x 59.153 / 12000, about 0.02958.
    EXPECT_DOUBLE_EQ(r.offset, 34000);
    EXPECT_NEAR(r.gain, -((4 - 7) * 59.153 - (10 - 7) * 59.153) / 12000, 1e-12);
    EXPECT_FALSE(two_point_ph_counts(4, 100, 4, 200).ok);
    EXPECT_FALSE(two_point_ph_counts(4, 100, 9, 100).ok);
}

TEST(CalibrationRules, Thermocouple) {
    const ThermocoupleTable t{{0.0, 0.4, 1.0, 1.8}, {0, 10, 20, 30}, {}};
    // Actual temperatures on rows use the rows' millivolts exactly.
    TwoPointResult r = two_point_thermocouple(t, 10, 1000, 20, 2500, false);
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.gain, (0.4 - 1.0) / (1000 - 2500.0));
    expect_through(r, 1000, 0.4); // the offset is in millivolts
    expect_through(r, 2500, 1.0);

    // In counts (the 50-degree table): count - offset, times gain, gives the millivolts.
    r = two_point_thermocouple(t, 15, 3000, 25, 1000, true);
    ASSERT_TRUE(r.ok);
    // Temperatures between rows are interpolated: 15 C gives 0.7 mV and 25 C gives 1.4 mV. The
    // gain is -0.7 / 2000 = -0.00035 and the offset 3000 + 2000 = 5000 counts.
    EXPECT_NEAR((3000 - r.offset) * r.gain, 0.7, 1e-12);
    EXPECT_NEAR((1000 - r.offset) * r.gain, 1.4, 1e-12);

    r = two_point_thermocouple(t, 10, 1000, 31, 2000, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "The actual temperature 31 is outside the thermocouple table");
    EXPECT_FALSE(two_point_thermocouple(t, 10, 1000, 20, 1000, false).ok);
    // An offset in counts comes from dividing millivolts by the gain, so equal temperatures, which
    // give a gain of 0, must be refused too.
    EXPECT_FALSE(two_point_thermocouple(t, 10, 1000, 10, 2000, true).ok);
}

TEST(CalibrationRules, WaterLevelAngleAndLight) {
    // At 15 C water and logger the correction vanishes: a plain line through (E, A).
    TwoPointResult r = two_point_water_level(10, 50, 100, 500, 15, 15);
    ASSERT_TRUE(r.ok);
    expect_through(r, 100, 10);
    expect_through(r, 500, 50);
    r = two_point_water_level(10, 50, 100, 500, 25, 20);
    ASSERT_TRUE(r.ok);
    // The factors are degrees from 15: 25 - 15 = 10 for the water and 20 - 15 = 5 for the logger.
    // The correction is applied twice, with the first result fed back in: comp(10) = -1.436, then
    // comp(11.436) is about -1.4268, so the line passes through about 11.4268 instead of 10.
    auto comp = [](double a) { return 10 * (a * 0.00064) - 5 * 0.3; };
    expect_through(r, 100, 10 - comp(10 - comp(10)));
    EXPECT_FALSE(two_point_water_level(10, 50, 100, 100, 15, 15).ok);

    // The two counts stand for 0 and 90 degrees: gain 90 / 3000 = 0.03, offset 1000 x 0.03 = 30.
    r = two_point_angle(1000, 4000);
    ASSERT_TRUE(r.ok);
    expect_through(r, 1000, 0);
    expect_through(r, 4000, 90);
    EXPECT_FALSE(two_point_angle(1000, 1000).ok);

    r = two_point_light(32768, 500, 2000);
    ASSERT_TRUE(r.ok);
    // 3775212 x 0.02 = 75504.24, so the offset is 3699707.76 and the gain about 0.4051.
    const double m = 3775212 * (2000 / 100000.0);
    EXPECT_DOUBLE_EQ(r.offset, 3775212 - m);
    EXPECT_NEAR(r.gain, std::log10(m / 500) / std::log10(15000.0) / 1.288, 1e-12);
    // Each row spoils one input of the good call above: a count of 65536 or 0, or a light level
    // that is not above 0.
    for (const auto& [c1, a1, a2] : {std::tuple{65536.0, 500.0, 2000.0},
                                     {0.0, 500.0, 2000.0},
                                     {32768.0, 0.0, 2000.0},
                                     {32768.0, 500.0, -1.0}})
        EXPECT_FALSE(two_point_light(c1, a1, a2).ok) << c1 << " " << a1 << " " << a2;
}

// zelk_calibrate over a registry record and the real-time arrays of the test's App.
class CalibrateTest : public test::AppTest {
  protected:
    // Channels 3 and 4 carry the probes that separate the self-calibrating case from an ordinary
    // one, and channel 16 needs a submaster record. The program folder is set because the
    // thermocouple tests use the shipped tables.
    CalibrateTest() {
        publics().folder_exe = shipped_program_folder();
        tables_->add_record("master", {{"logtype", 60.0},
                                       {"ch1probe", 21.0},
                                       {"ch2probe", 21.0},
                                       {"ch3probe", 133.0},
                                       {"ch4probe", 128.0},
                                       {"ch10probe", 21.0},
                                       {"ch10caloff", 0.0},
                                       {"ch10calgai", 1.0}});
        tables_->add_record("submaster",
                            {{"ch16probe", 21.0}, {"ch16caloff", 0.0}, {"ch16calgain", 1.0}});
    }
    void set_probe(int channel, double probe) {
        tables_->replace("master", "ch" + QByteArray::number(channel) + "probe", probe);
    }
    // The logger read: puts the next reading of `channel` into the arrays.
    CalibrationRead reading(int channel, double rt_cal, double count) {
        // Stands in for the logger on a button press. It puts the reading at index channel - 1,
        // and counts a call even when it fails, so a test can tell a press refused beforehand from
        // a failed read.
        return [=, this] {
            ++reads;
            if (fail_read) {
                publics().errormessage = "No reply";
                return false;
            }
            publics().rt_cal[channel - 1] = rt_cal;
            publics().rt_a2d[channel - 1] = count;
            return true;
        };
    }
    int reads = 0;
    bool fail_read = false;
};

TEST_F(CalibrateTest, SinglePointOffsetAndGainUseTheLastRead) {
    publics().rt_cal[0] = 212;
    // Both display values are unscaled before the rule: 212 becomes 100 and 210.2 becomes 99, so
    // the offset is 1. No read function is passed, since this mode uses what the arrays already
    // hold.
    CalibrateResult r = zelk_calibrate(1, kCalOffset, 210.2, 1, 32, 1.8);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(*r.value, 1, 1e-12);

    publics().rt_cal[1] = 50;
    r = zelk_calibrate(2, kCalGain, 55, 1, 0, 1);
    EXPECT_DOUBLE_EQ(*r.value, 1.1);

    publics().rt_cal[1] = 0;
    r = zelk_calibrate(2, kCalGain, 55, 1, 0, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.value);
    EXPECT_EQ(publics().errormessage, "The uncalibrated reading is 0, so no gain can be found");

    EXPECT_FALSE(zelk_calibrate(2, kCalOffset, 55, 1, 0, 0).ok); // scale gain 0
    EXPECT_FALSE(zelk_calibrate(31, kCalOffset, 55, 1, 0, 1).ok);
    // Other calibration types give nothing and change nothing.
    r = zelk_calibrate(2, 4, 55, 1, 0, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.value);
}

TEST_F(CalibrateTest, SelfCalibratingProbesReturnOne) {
    // Probe 133 gives 1 for each type tried and either button, and the logger is not even read.
    for (int caltype : {1, 2, 3, 5, 0})
        for (int button : {1, 2}) {
            const CalibrateResult r =
                zelk_calibrate(3, caltype, 10, button, 0, 1, reading(3, 1, 1));
            EXPECT_EQ(r.value, 1.0) << caltype << " " << button;
        }
    EXPECT_EQ(reads, 0);
    publics().rt_cal[3] = 20;
    EXPECT_DOUBLE_EQ(*zelk_calibrate(4, kCalOffset, 15, 1, 0, 1).value, 5); // 128 is not
}

TEST_F(CalibrateTest, TwoPointWorkedExample) {
    // The first press only remembers: reading, actual value and raw count go into publics(), and
    // the result carries no value.
    CalibrateResult r = zelk_calibrate(10, kCalTwoPoint, 10, 1, 0, 1, reading(10, 100, 1111));
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.value);
    EXPECT_EQ(publics().cal_firstread_value, 100);
    EXPECT_EQ(publics().cal_firstread_actual, 10);
    EXPECT_EQ(publics().cal_firstread_a2d, 1111);

    r = zelk_calibrate(10, 5, 30, 2, 0, 1, reading(10, 200, 2222)); // 5 is taken as 2
    ASSERT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(publics().cal_2point_gain, 0.2);
    EXPECT_DOUBLE_EQ(publics().cal_2point_offset, 10);
    EXPECT_EQ(reads, 2);

    // The editor's Write: channel 10's gain field is cut to ch10calgai.
    ASSERT_TRUE(
        store_channel_calibration(10, publics().cal_2point_offset, publics().cal_2point_gain));
    EXPECT_EQ(tables_->field("master", "ch10calgai").toDouble(), 0.2);
    EXPECT_EQ(tables_->field("master", "ch10caloff").toDouble(), 10);
    // Channel 16 lives in the submaster record; reading it back checks that storing and looking up
    // agree on the place.
    ASSERT_TRUE(store_channel_calibration(16, 1.5, 2.5));
    double offset = 0, gain = 0;
    ASSERT_TRUE(channel_calibration(16, &offset, &gain));
    EXPECT_EQ(offset, 1.5);
    EXPECT_EQ(gain, 2.5);
}

TEST_F(CalibrateTest, TwoPointWithScale) {
    // Display values are unscaled first: u(v) = (v - 32) / 1.8.
    zelk_calibrate(1, kCalTwoPoint, 32 + 1.8 * 10, 1, 32, 1.8, reading(1, 32 + 1.8 * 100, 1));
    // In plain numbers the presses are 50 typed at 212 shown, then 86 typed at 392 shown.
    // Unscaled, that is again (100, 10) and (200, 30), hence the same gain and offset as in the
    // worked example.
    zelk_calibrate(1, kCalTwoPoint, 32 + 1.8 * 30, 2, 32, 1.8, reading(1, 32 + 1.8 * 200, 2));
    EXPECT_NEAR(publics().cal_2point_gain, 0.2, 1e-12);
    EXPECT_NEAR(publics().cal_2point_offset, 10, 1e-9);
}

TEST_F(CalibrateTest, FailedReadOrMissingFirstPointStoresNothing) {
    // Marker values that a refused or failed press must leave in place.
    publics().cal_2point_gain = 7;
    publics().cal_2point_offset = 8;
    // No first point yet.
    CalibrateResult r = zelk_calibrate(1, kCalTwoPoint, 30, 2, 0, 1, reading(1, 200, 2));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(publics().errormessage, "Take the First Point on channel 1 before the Second Point");
    // The missing first point is noticed before the logger is asked.
    EXPECT_EQ(reads, 0);

    fail_read = true;
    r = zelk_calibrate(1, kCalTwoPoint, 10, 1, 0, 1, reading(1, 100, 1));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(publics().errormessage, "No reply");
    EXPECT_EQ(publics().cal_firstread_value, 0);

    fail_read = false;
    zelk_calibrate(1, kCalTwoPoint, 10, 1, 0, 1, reading(1, 100, 1));
    fail_read = true;
    EXPECT_FALSE(zelk_calibrate(1, kCalTwoPoint, 30, 2, 0, 1, reading(1, 200, 2)).ok);
    EXPECT_EQ(publics().cal_2point_gain, 7);
    EXPECT_EQ(publics().cal_2point_offset, 8);

    // Equal values at both points: refused, the earlier results stay.
    fail_read = false;
    EXPECT_FALSE(zelk_calibrate(1, kCalTwoPoint, 30, 2, 0, 1, reading(1, 100, 2)).ok);
    EXPECT_EQ(publics().cal_2point_gain, 7);
}

TEST_F(CalibrateTest, SecondPointOnAnotherChannelIsRefused) {
    // The first point belongs to its channel, because a line through readings of two different
    // probes would mean nothing.
    zelk_calibrate(1, kCalTwoPoint, 10, 1, 0, 1, reading(1, 100, 1));
    const CalibrateResult r = zelk_calibrate(2, kCalTwoPoint, 30, 2, 0, 1, reading(2, 200, 2));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(publics().errormessage, "Take the First Point on channel 2 before the Second Point");
    EXPECT_EQ(publics().cal_2point_gain, 0);
    // The first point of channel 1 still serves channel 1.
    EXPECT_TRUE(zelk_calibrate(1, kCalTwoPoint, 30, 2, 0, 1, reading(1, 200, 2)).ok);
    EXPECT_DOUBLE_EQ(publics().cal_2point_gain, 0.2);
}

TEST_F(CalibrateTest, PhProbesCorrectTheFirstPointOnlyOnce) {
    // Probe 59 with its temperature on channel 3 (15 C).
    set_probe(1, 59);
    tables_->replace("master", "ch1comp1", 3.0);
    publics().rt_si[2] = 15;
    zelk_calibrate(1, kCalTwoPoint, 4, 1, 0, 1, reading(1, 40, 1));
    zelk_calibrate(1, kCalTwoPoint, 10, 2, 0, 1, reading(1, 100, 2));
    const double a1 = ph_corrected(4, 15), a2 = ph_corrected(10, 15);
    const TwoPointResult expected = two_point_general(40, a1, 100, a2);
    // After the second press the stored first value is 3.91, not 4. Pressing again must not
    // correct it a second time, which would move the gain with each press.
    EXPECT_DOUBLE_EQ(publics().cal_firstread_actual, a1);
    EXPECT_DOUBLE_EQ(publics().cal_2point_gain, expected.gain);
    EXPECT_DOUBLE_EQ(publics().cal_2point_offset, expected.offset);
    // A second press recomputes from the first value as typed.
    zelk_calibrate(1, kCalTwoPoint, 10, 2, 0, 1, reading(1, 100, 2));
    EXPECT_DOUBLE_EQ(publics().cal_firstread_actual, a1);
    EXPECT_DOUBLE_EQ(publics().cal_2point_gain, expected.gain);

    // Probe 23: counts, channel 2's temperature, the second value as typed.
    set_probe(1, 23);
    publics().rt_si[1] = 30;
    // The display value stays 0 because this probe is fitted on the raw counts, 40000 and 28000.
    // The expected result corrects both pH values at 30 C, and both passes of the loop must reach
    // it.
    zelk_calibrate(1, kCalTwoPoint, 4, 1, 0, 1, reading(1, 0, 40000));
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(zelk_calibrate(1, kCalTwoPoint, 10, 2, 0, 1, reading(1, 0, 28000)).ok);
        const TwoPointResult ph =
            two_point_ph_counts(ph_corrected(4, 30), 40000, ph_corrected(10, 30), 28000);
        EXPECT_DOUBLE_EQ(publics().cal_2point_offset, ph.offset) << press;
        EXPECT_DOUBLE_EQ(publics().cal_2point_gain, ph.gain) << press;
    }

    // Probe 59 without a compensation channel: no temperature, so no correction.
    set_probe(2, 59);
    zelk_calibrate(2, kCalTwoPoint, 4, 1, 0, 1, reading(2, 40, 1));
    zelk_calibrate(2, kCalTwoPoint, 10, 2, 0, 1, reading(2, 100, 2));
    // (10 - 4) / (100 - 40) = 0.1, with the pH values as typed.
    EXPECT_DOUBLE_EQ(publics().cal_2point_gain, 0.1);
}

TEST_F(CalibrateTest, ThermocoupleRulesUseTheShippedTables) {
    // Probe 53 (k3therm): 100 C is 4.096 mV and 200 C 8.138 mV.
    set_probe(1, 53);
    zelk_calibrate(1, kCalTwoPoint, 100, 1, 0, 1, reading(1, 0, 1000));
    ASSERT_TRUE(zelk_calibrate(1, kCalTwoPoint, 200, 2, 0, 1, reading(1, 0, 2000)).ok)
        << publics().errormessage.constData();
    // -4.042 / -1000 = 0.004042 mV per count; the offset is 2000 x 0.004042 - 8.138 = -0.054 mV.
    const double g = (4.096 - 8.138) / (1000 - 2000.0);
    EXPECT_NEAR(publics().cal_2point_gain, g, 1e-12);
    EXPECT_NEAR(publics().cal_2point_offset, 2000 * g - 8.138, 1e-12);

    // Logger type 25, channel 1: ktherm, the offset in counts.
    tables_->replace("master", "logtype", 25.0);
    set_probe(1, 21);
    zelk_calibrate(1, kCalTwoPoint, 100, 1, 0, 1, reading(1, 0, 3000));
    ASSERT_TRUE(zelk_calibrate(1, kCalTwoPoint, 50, 2, 0, 1, reading(1, 0, 1000)).ok);
    // 50 C is 2.023 mV, so the gain is 2.073 / 2000 = 0.0010365. Dividing the millivolt offset by
    // that gain turns it into counts, about -951.8.
    const double gk = (4.096 - 2.023) / 2000.0;
    EXPECT_NEAR(publics().cal_2point_gain, gk, 1e-12);
    EXPECT_NEAR(publics().cal_2point_offset, (3000 * gk - 4.096) / gk, 1e-9);

    // An actual temperature beyond the table is refused.
    EXPECT_FALSE(zelk_calibrate(1, kCalTwoPoint, 5000, 2, 0, 1, reading(1, 0, 1000)).ok);
    EXPECT_EQ(publics().errormessage,
              "The actual temperature 5000 is outside the thermocouple table");
}

TEST_F(CalibrateTest, WaterLevelEvaluatesProbe75sFirstEquation) {
    tables_->add_record("probes", {{"idnumber", 0.0}});
    tables_->add_record("probes", {{"idnumber", 75.0}, {"firsteq", QByteArray("x/100")}});
    // Parks the catalogue on a record other than probe 75, so that a pointer not put back would
    // show; x gets its own value for the same reason.
    tables_->go("probes", 1);
    set_probe(4, 75);
    publics().rt_si[0] = 15;
    publics().rt_si[1] = 15;
    publics().x = 42;
    zelk_calibrate(4, kCalTwoPoint, 10, 1, 0, 1, reading(4, 0, 1000));
    ASSERT_TRUE(zelk_calibrate(4, kCalTwoPoint, 50, 2, 0, 1, reading(4, 0, 5000)).ok);
    // The equation turns counts 1000 and 5000 into 10 and 50, equal to the actual levels, and 15 C
    // for both temperatures cancels the correction, so the gain is 1.
    const TwoPointResult expected = two_point_water_level(10, 50, 10, 50, 15, 15);
    EXPECT_DOUBLE_EQ(publics().cal_2point_gain, expected.gain);
    EXPECT_DOUBLE_EQ(publics().cal_2point_offset, expected.offset);
    EXPECT_EQ(publics().x, 42);
    EXPECT_EQ(tables_->recno("probes"), 1); // the catalogue pointer is put back
    EXPECT_TRUE(display_.boxes.empty());

    // A failing equation: the box, then the count stands for its result.
    tables_->go("probes", 2);
    tables_->replace("probes", "firsteq", QByteArray("x/nosuch"));
    ASSERT_TRUE(zelk_calibrate(4, kCalTwoPoint, 50, 2, 0, 1, reading(4, 0, 5000)).ok);
    // One box per point: the second press evaluates the equation for the stored first count as
    // well.
    ASSERT_EQ(display_.boxes.size(), 2u);
    EXPECT_TRUE(display_.boxes[0].text.startsWith("Fault in First Equation. Output Channel 4 "))
        << display_.boxes[0].text.constData();
    // With raw counts the gain is 40 / 4000 = 0.01.
    const TwoPointResult counts = two_point_water_level(10, 50, 1000, 5000, 15, 15);
    EXPECT_DOUBLE_EQ(publics().cal_2point_gain, counts.gain);
}

TEST_F(CalibrateTest, AngleProbeFillsTheScaleGainBox) {
    set_probe(2, 76);
    // The typed 123 plays no part in the line: counts 1000 and 4000 are taken as 0 and 90 degrees,
    // giving gain 0.03 and offset 30. The 45 typed at the second point comes back for the scale
    // gain box.
    zelk_calibrate(2, kCalTwoPoint, 123, 1, 0, 1, reading(2, 0, 1000));
    const CalibrateResult r = zelk_calibrate(2, kCalTwoPoint, 45, 2, 0, 1, reading(2, 0, 4000));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.scale_gain_box, 45.0);
    EXPECT_DOUBLE_EQ(publics().cal_2point_gain, -90 / -3000.0);
    EXPECT_DOUBLE_EQ(publics().cal_2point_offset, 1000 * (-90 / -3000.0));
}

} // namespace
} // namespace zelk
