// The set-up of two kinds of module on the connected logger's bus, against the simulated
// logger: a remote dodez ivuvuza's four trigger temperatures (read, byte readout, write, and a
// temperature the sensor cannot reach), and the two-point calibration of a water module.
#include "bus_fixture.h"
#include "logger_model/codecs.h"
#include "logger_model/probe_temperature.h"
#include "remote/remote_bus.h"
#include "remote/rff_setup.h"
#include "remote/water_calibration.h"

namespace zelk::test {
namespace {

// Checks two module set-ups by changing a simulated module, calling the set-up object, and then
// looking at the bus requests, the module's registers and the message boxes. Settings travel one
// byte per request to registers 2 to 9, and the register number sits in the request's mode as a
// multiple of 16. A failed register is reported but does not stop the ones after it. For the water
// module the zero point must be read before the high point, because the high point read computes
// the calibration that is later written.
class RffSetupTest : public BusTest {
  protected:
    // Module numbers are one above the bus address, so module 3 is the flasher at address 2.
    RffSetupTest() { setup.set_module(3); }
    // The flasher at bus address 2 holding these counts in registers 2-9.
    void flasher_holds(const RffCounts& counts) {
        auto& m = add_module(2, 0x11);
        // Threshold k takes registers 2k and 2k+1, low byte first. A count of 4660 as the fourth
        // threshold puts 52 in register 8 and 18 in register 9, as 18 * 256 + 52 = 4660.
        for (int k = 1; k <= 4; ++k) {
            m.registers[2 * k] = quint8(counts[size_t(k - 1)] % 256);
            m.registers[2 * k + 1] = quint8(counts[size_t(k - 1)] / 256);
        }
        update_module(2);
    }
    // Puts the two bytes together again straight from the simulated module, so looking at a
    // threshold adds no bus request.
    qint64 held(int k) {
        const auto r = logger.remote_module(2).registers;
        return r[2 * k] + 256 * r[2 * k + 1];
    }
    // Uses the program's own conversion, so the cases built on it check how counts are carried and
    // not the sensor formula.
    static qint64 count_of(double degrees) { return whole_count(convert_temp_to_a2d(degrees)); }

    RffSetup setup;
};

TEST_F(RffSetupTest, TheByteReadoutShowsEachCountInDecimalAndHex) {
    // Hex is padded to four digits, as 255 gives 00FF, while the decimal value is not padded.
    EXPECT_EQ(byte_readout_text({4660, 255, 0, 65535}), "Byte1  4660 dec     1234 hex  \r"
                                                        "Byte2  255 dec     00FF hex  \r"
                                                        "Byte3  0 dec     0000 hex  \r"
                                                        "Byte4  65535 dec     FFFF hex  \r");
    // The result is a whole number held within 0 to 65535, the range two registers can carry.
    EXPECT_EQ(whole_count(1234.5), 1235);
    EXPECT_EQ(whole_count(-3), 0);
    EXPECT_EQ(whole_count(70000), 65535);
}

TEST_F(RffSetupTest, AReadConvertsEachThresholdAndOneBadRegisterSparesTheOthers) {
    const RffCounts counts{count_of(20), count_of(5), count_of(2), 4660};
    flasher_holds(counts);
    const auto read = setup.read_with_byte_readout();
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, counts);
    for (int k = 1; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(setup.temperature(k), convert_a2d_to_temp(double(counts[size_t(k - 1)])));
    // The count was rounded to a whole number, so 20 degrees comes back only nearly exact.
    EXPECT_NEAR(setup.temperature(1), 20, 0.01);
    EXPECT_EQ(last_box(), byte_readout_text(counts));
    EXPECT_EQ(display().boxes.back().title, "Byte Readout");
    EXPECT_EQ(last_icon(), MessageIcon::Information);
    // Registers 2, 3, 4 ... 9 in order, each by "V" on the module's own channel.
    QList<int> modes;
    for (const Request& r : remote_requests())
        modes << r.mode;
    // Register times 16: register 2 gives 32 and register 9 gives 144.
    EXPECT_EQ(modes, (QList<int>{32, 48, 64, 80, 96, 112, 128, 144}));

    auto& m = add_module(2, 0x11);
    // Register 5 is the high byte of threshold 2, so that threshold cannot be put together.
    m.silent_registers = {5};
    update_module(2);
    // 42 must survive because its read fails, while the 0 given to threshold 1 must be replaced by
    // what is read.
    setup.set_temperature(2, 42.0);
    setup.set_temperature(1, 0);
    const std::size_t boxes = display().boxes.size();
    EXPECT_FALSE(setup.read_with_byte_readout());
    ASSERT_EQ(display().boxes.size(), boxes + 1); // no byte readout
    EXPECT_EQ(last_box(), "Read Error");
    EXPECT_EQ(display().boxes.back().title, "Remote Module");
    EXPECT_EQ(setup.temperature(2), 42.0);
    EXPECT_NE(setup.temperature(1), 0); // the others are read all the same
}

TEST_F(RffSetupTest, AWriteSendsEightRegistersInOrder) {
    // With all registers at zero beforehand, the counts found later can only come from the write.
    flasher_holds({0, 0, 0, 0});
    const double degrees[] = {20, 5, 2, -1.5};
    for (int k = 1; k <= 4; ++k)
        setup.set_temperature(k, degrees[k - 1]);
    EXPECT_TRUE(setup.write());
    QList<int> registers;
    for (const Request& r : remote_requests()) {
        // "N" on channel 15 is the register write; dividing the mode by 16 gives the register
        // back.
        EXPECT_EQ(r.letter, 'N');
        EXPECT_EQ(r.address, 2);
        EXPECT_EQ(r.channel, 15);
        registers << r.mode / 16;
    }
    EXPECT_EQ(registers, (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(held(k), count_of(degrees[k - 1])) << k;
    EXPECT_TRUE(display().boxes.empty());

    // A write the module leaves undone is told; the next thresholds still go.
    auto& m = add_module(2, 0x11);
    m.silent_registers = {5};
    update_module(2);
    const qsizetype from = requests_seen();
    EXPECT_FALSE(setup.write());
    // The first number is the low byte of threshold 2's count, also when its high byte register is
    // the silent one.
    EXPECT_EQ(last_box(), "Fail  " + QByteArray::number(count_of(5) % 256) + "   65535");
    EXPECT_EQ(last_icon(), MessageIcon::Warning);
    EXPECT_EQ(requests_since(from).size(), 8);
}

TEST_F(RffSetupTest, ATemperatureTheSensorCannotReachIsNotWritten) {
    // Four different counts make a threshold that was left alone easy to recognise.
    flasher_holds({100, 200, 300, 400});
    setup.set_temperature(1, 20);
    setup.set_temperature(2, -150);
    setup.set_temperature(3, 2);
    // Zero degrees is an ordinary temperature and is written like the others.
    setup.set_temperature(4, 0);
    EXPECT_FALSE(setup.write());
    ASSERT_FALSE(display().boxes.empty());
    EXPECT_EQ(display().boxes.front().text,
              "-150.00 is outside the range of the Temperature sensor");
    EXPECT_EQ(held(2), 200); // as it was
    EXPECT_EQ(held(1), count_of(20));
    EXPECT_EQ(held(4), count_of(0));
    QList<int> registers;
    for (const Request& r : remote_requests())
        registers << r.mode / 16;
    // Registers 4 and 5 are missing: both bytes of the refused threshold are held back, so no half
    // of it is changed.
    EXPECT_EQ(registers, (QList<int>{2, 3, 6, 7, 8, 9}));
}

// The readings are planted in the module at address 5, which the set-up object knows as module 6.
// The points and the calibration are looked up through water_points(), apart from the object under
// test.
class WaterCalibrationTest : public BusTest {
  protected:
    WaterCalibrationTest() {
        add_module(5, 0x12);
        cal.set_module(6);
    }
    void reading(quint16 value) {
        // This is a copy, so the new reading counts only after set_remote_module() puts it back.
        auto m = logger.remote_module(5);
        m.readings[3] = value; // channel 3
        logger.set_remote_module(5, m);
    }
    WaterModuleCalibration cal;
};

TEST_F(WaterCalibrationTest, TwoReadingsGiveGainAndOffset) {
    struct Case {
        qint64 zero, high, height;
        // Gain is height / (high - zero) and offset is zero * gain. The first case gives 100 /
        // 2000 = 0.05 and 1000 * 0.05 = 50; in the second the counts fall as the water rises, so
        // both come out negative.
        double gain, offset;
    } cases[] = {{1000, 3000, 100, 0.05, 50}, {2000, 1000, 500, -0.5, -1000}};
    for (const Case& c : cases) {
        const auto w = water_calibration(c.zero, c.high, c.height);
        ASSERT_TRUE(w);
        EXPECT_DOUBLE_EQ(w->gain, c.gain);
        EXPECT_DOUBLE_EQ(w->offset, c.offset);
        // The offset is subtracted from the scaled count, so the zero reading must give 0 and the
        // high reading the full height.
        EXPECT_DOUBLE_EQ(c.zero * w->gain - w->offset, 0);
        EXPECT_DOUBLE_EQ(c.high * w->gain - w->offset, double(c.height));
    }
    EXPECT_DOUBLE_EQ(1500 * -0.5 - -1000, 250);
    // Equal readings would mean a division by zero, so there is no result.
    EXPECT_FALSE(water_calibration(1200, 1200, 100));
    EXPECT_EQ(calibration_label({0.05, 50}), "Offset = 50   Gain = 0.05");
}

TEST_F(WaterCalibrationTest, TheCalibrationIsReadAndWrittenToTheModule) {
    reading(1000);
    ASSERT_TRUE(cal.read_zero_point());
    EXPECT_EQ(cal.label(), "Good Read");
    EXPECT_EQ(remote_requests().last(), (Request{5, 3, 0, 'R', 0}));
    reading(3000);
    // The height has to be set before the high point is read, since that read computes with it at
    // once: 100 / (3000 - 1000) = 0.05.
    cal.set_height(100);
    ASSERT_TRUE(cal.read_high_point());
    EXPECT_EQ(cal.label(), "Offset = 50   Gain = 0.05");
    EXPECT_EQ(water_points().top_water_a2d, 3000);

    const qsizetype from = requests_seen();
    EXPECT_TRUE(cal.write_calibration());
    EXPECT_EQ(cal.label(), "DRNQ Calibrated");
    // The offset comes first, in registers 2 to 5, then the gain in registers 6 to 9, four bytes
    // each.
    const QByteArray bytes = IntToStr4(makefloat(50)) + IntToStr4(makefloat(0.05));
    const QList<Request> sent = requests_since(from);
    ASSERT_EQ(sent.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sent[i], (Request{5, 15, (2 + i) * 16, 'N', quint8(bytes[i])})) << i;
    EXPECT_TRUE(display().boxes.empty());
}

TEST_F(WaterCalibrationTest, AFailedWriteIsNotCalledCalibrated) {
    reading(1000);
    cal.read_zero_point();
    reading(3000);
    cal.set_height(100);
    cal.read_high_point();
    auto m = logger.remote_module(5);
    // Register 7 holds the second byte of the gain.
    m.silent_registers = {7};
    logger.set_remote_module(5, m);
    const qsizetype from = requests_seen();
    EXPECT_FALSE(cal.write_calibration());
    EXPECT_EQ(requests_since(from).size(), 8); // the others still go out
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(last_box(), "error");
    EXPECT_EQ(display().boxes.back().title, "");
    EXPECT_EQ(cal.label(), "DRNQ Calibration Failed");
}

TEST_F(WaterCalibrationTest, ACalculationWantsTwoGoodDifferentReadings) {
    cal.set_height(100);
    // Nothing to write and no zero point yet: refused before anything is sent.
    EXPECT_FALSE(cal.write_calibration());
    EXPECT_FALSE(cal.read_high_point());
    EXPECT_EQ(requests_seen(), 0);
    // Each of the two refusals shows one box.
    EXPECT_EQ(display().boxes.size(), 2u);

    // A zero read that failed leaves no zero point.
    cal.set_module(9);
    EXPECT_FALSE(cal.read_zero_point());
    EXPECT_EQ(last_box(), "Read Error");
    EXPECT_FALSE(water_points().zero_water_a2d);
    const qsizetype from = requests_seen();
    EXPECT_FALSE(cal.read_high_point());
    EXPECT_EQ(requests_seen(), from);

    // The same reading twice gives no gain.
    cal.set_module(6);
    reading(2000);
    ASSERT_TRUE(cal.read_zero_point());
    reading(1000);
    ASSERT_TRUE(cal.read_high_point());
    // A copy is kept, so the later checks compare with the old values: 100 / (1000 - 2000) = -0.1
    // for the gain and -200 for the offset.
    const WaterCalibration good = *water_points().calibration;
    // The module still reads 1000, so the zero point moves there and the next high point equals
    // it.
    ASSERT_TRUE(cal.read_zero_point());
    EXPECT_FALSE(cal.read_high_point());
    EXPECT_TRUE(last_box().startsWith("The High Point reading is the same as the Zero Point"));
    EXPECT_DOUBLE_EQ(water_points().calibration->gain, good.gain); // the last one stays

    // The readings 1000 and 3000 differ, so only the height of 0 can cause the refusal; it would
    // make the gain 0.
    cal.set_height(0);
    reading(3000);
    EXPECT_FALSE(cal.read_high_point());
    EXPECT_DOUBLE_EQ(water_points().calibration->offset, good.offset);
}

TEST_F(WaterCalibrationTest, TheNoReadingValueIsNeverACalibrationPoint) {
    cal.set_height(100);
    reading(1000);
    ASSERT_TRUE(cal.read_zero_point());
    reading(3000);
    ASSERT_TRUE(cal.read_high_point());
    const WaterCalibration good = *water_points().calibration;

    // A high point of 65535: "Read Error", nothing computed, the calibration stays.
    reading(65535);
    EXPECT_FALSE(cal.read_high_point());
    EXPECT_EQ(last_box(), "Read Error");
    EXPECT_EQ(last_icon(), MessageIcon::Warning);
    // A failed high point read leaves the earlier high point in place, while a failed zero read,
    // further down, clears the zero point.
    EXPECT_EQ(water_points().top_water_a2d, 3000);
    EXPECT_DOUBLE_EQ(water_points().calibration->gain, good.gain);
    EXPECT_DOUBLE_EQ(water_points().calibration->offset, good.offset);
    EXPECT_EQ(cal.label(), calibration_label(good));

    // A zero point of 65535: "Read Error" and no zero point to compute from.
    EXPECT_FALSE(cal.read_zero_point());
    EXPECT_EQ(last_box(), "Read Error");
    EXPECT_FALSE(water_points().zero_water_a2d);
    reading(3000);
    const qsizetype from = requests_seen();
    EXPECT_FALSE(cal.read_high_point());
    // Without a zero point the high point is refused before any request goes out, even though the
    // module now has a good reading.
    EXPECT_EQ(requests_seen(), from);
    EXPECT_DOUBLE_EQ(water_points().calibration->offset, good.offset);
}

} // namespace
} // namespace zelk::test
