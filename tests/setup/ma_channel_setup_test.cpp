// The mA channel set-up's logic: the acceptance limits of the three points (each limit and one
// count beyond it), the scaling of both loops, and the calibration read from the simulated
// logger's real-time values into an editor that records what it is given.
#include "app/publics.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "logger_model/config_image.h"
#include "logger_model/no_data.h"
#include "setup/channel_calibration.h"
#include "setup/ma_channel_setup.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

// Exercises the mA set-up from its plain arithmetic up to a whole calibration run. The first two
// tests call the limit, scaling and calibration functions directly; the others use a fixture that
// connects a simulated logger and replaces the editor's two hooks with ones that append to a list.
// A calibration takes a low point, which the set-up keeps, then a 20 mA point, which combines both
// readings, asks the user and writes through those hooks. Messages to the user are collected and
// read through boxes(), which empties the list.
TEST(MaLimits, EachLimitIsAcceptedAndOneCountBeyondIsRefused) {
    struct Case {
        MaLoop loop;
        MaPoint point;
        double count;
        const char* fault; // nullptr: accepted
    };
    // Accepted counts run from 7703 to 9703 for 4 mA and from 41519 to 45519 for 20 mA, both ends
    // included; 0 mA has only the ceiling of 500. The rows for the high point split its two limits
    // between the loops.
    const Case cases[] = {
        {MaLoop::FourTo20, MaPoint::Low, 7703, nullptr},
        {MaLoop::FourTo20, MaPoint::Low, 7702, "The Reading is too low for 4mA"},
        {MaLoop::FourTo20, MaPoint::Low, 9703, nullptr},
        {MaLoop::FourTo20, MaPoint::Low, 9704, "The Reading is too high for 4mA"},
        {MaLoop::ZeroTo20, MaPoint::Low, 500, nullptr},
        {MaLoop::ZeroTo20, MaPoint::Low, 501, "The Reading is too high for 0mA"},
        {MaLoop::ZeroTo20, MaPoint::Low, 0, nullptr}, // no lower limit
        {MaLoop::FourTo20, MaPoint::High, 41519, nullptr},
        {MaLoop::FourTo20, MaPoint::High, 41518, "The Reading is too low for 20mA"},
        {MaLoop::ZeroTo20, MaPoint::High, 45519, nullptr},
        {MaLoop::ZeroTo20, MaPoint::High, 45520, "The Reading is too high for 20mA"},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> fault = ma_reading_fault(c.loop, c.point, c.count);
        if (!c.fault) {
            EXPECT_FALSE(fault) << c.count;
            continue;
        }
        ASSERT_TRUE(fault) << c.count;
        EXPECT_EQ(*fault, QByteArray(c.fault) + "\r\rPlease check the input and try again");
    }
}

TEST(MaScaling, BothLoopsGiveTheWantedValuesAtTheirEnds) {
    // The scale is linear in mA: 100 over a span of 16 mA gives a gain of 6.25, and 4 mA must give
    // 0, so the offset is -25. On the other loop the span is 20, hence (50 - 10) / 20 = 2, with
    // the offset equal to the low value.
    const MaScale four = ma_scale(MaLoop::FourTo20, 0, 100);
    EXPECT_DOUBLE_EQ(4 * four.gain + four.offset, 0);
    EXPECT_DOUBLE_EQ(20 * four.gain + four.offset, 100);
    const MaScale zero = ma_scale(MaLoop::ZeroTo20, 10, 50);
    EXPECT_DOUBLE_EQ(zero.gain, 2);
    EXPECT_DOUBLE_EQ(zero.offset, 10);
    EXPECT_DOUBLE_EQ(ma_scale(MaLoop::FourTo20, 7, 7).gain, 0); // passed on unchecked

    // This pair turns raw counts into mA, and its offset is subtracted, whereas the one from
    // ma_scale is added. The counts are the middles of the accepted ranges; the gain is 16 /
    // (43519 - 8703), about 0.00046.
    const MaCalibration c = ma_calibration(MaLoop::FourTo20, 8703, 43519);
    EXPECT_NEAR(8703 * c.gain - c.offset, 4, 1e-9);
    EXPECT_NEAR(43519 * c.gain - c.offset, 20, 1e-9);
}

class MaSetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(l_.started);
        // A KV-RX (type 101): channels 1, 2 and 5 fitted, 2 a 4-20 mA input.
        QByteArray p0 = page0(101, 1234, 600, {1, 2, 5});
        // Probe codes are indexed from zero, so + 1 addresses channel 2.
        p0[off::kProbes + 1] = 22;
        logger().set_type(101);
        logger().set_config_image(p0 + page1("KV-RX test"));
        for (int page = 2; page <= 4; ++page)
            logger().set_page(page, cal_page("Block " + QByteArray::number(page)));
        ConnectionMade();
        ASSERT_TRUE(p().sys_connected) << p().errormessage.data();
        // Both hooks report success, so the set-up carries on as it would with an open editor, and
        // edits_ keeps the order of the box texts and the button press.
        setup_.target.set_box = [this](const QByteArray& box, const QByteArray& text) {
            edits_ << box + "=" + text;
            return true;
        };
        setup_.target.press_write = [this] {
            edits_ << "Command9";
            return true;
        };
        // Boxes left over from connecting would otherwise turn up in a test's first boxes() call.
        s().display.boxes.clear();
    }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }
    // Channel 2 reads `count`.
    void reads(quint16 count) {
        // The readings stand in the order of the fitted channels 1, 2 and 5, so the second one is
        // channel 2's.
        logger().set_realtime_body(sim::SimLogger::realtime_body(10, {100, count, 300}, 0));
    }
    // Reduces each box to its title and first line and empties the list, so a later call reports
    // only what came after. The question asked before a calibration is written is looked up in
    // dialogs.boxes instead.
    QByteArrayList boxes() {
        QByteArrayList t;
        for (const auto& b : s().display.boxes)
            t << b.title + ": " + b.text.split('\r').first();
        s().display.boxes.clear();
        return t;
    }

    QTemporaryDir root_;
    // Initialised from root_'s path, so root_ must stay declared above it.
    LoggerStore l_{root_.path(), RigKind::Usb};
    MaChannelSetup setup_{2, "Flow         ", "Fl", "m3/h"};
    QByteArrayList edits_;
};

TEST_F(MaSetupTest, OpeningTextsAndSendToLogger) {
    EXPECT_EQ(setup_.top_line(), "Channel 2 is setup as a mA input.  The Long name is Flow.  The "
                                 "Short name is Fl");
    EXPECT_EQ(setup_.low_instruction(MaLoop::FourTo20),
              "First apply 4mA to the input of Channel 2 and then click this button >>>");
    EXPECT_EQ(setup_.low_instruction(MaLoop::ZeroTo20),
              "First apply 0mA to the input of Channel 2 and then click this button >>>");
    EXPECT_EQ(setup_.high_instruction(),
              "Next apply 20mA to the input of Channel 2 and then click this button >>>");
    EXPECT_FALSE(setup_.low_taken());
    // A 4-20 mA loop over 0 to 160 has the gain 160 / 16 = 10 and the offset 0 - 4 x 10 = -40. The
    // write press must come last, after the boxes are filled.
    ASSERT_TRUE(setup_.send_to_logger(MaLoop::FourTo20, 0, 160, "l/s", "Intake Flow", "Intk"));
    EXPECT_EQ(edits_, (QByteArrayList{"Text1=Intake Flow", "Text2=Intk", "Text3=-40", "Text4=10",
                                      "Text5=l/s", "Command9"}));
}

TEST_F(MaSetupTest, CalibrationTakesTheLowThenThe20mAReading) {
    // 20 mA first: no low reading.
    EXPECT_FALSE(setup_.high_point(MaLoop::FourTo20));
    EXPECT_EQ(boxes(), QByteArrayList{"4mA Reading not Valid: The reading at 4mA was not valid"});
    // A low reading out of range is refused and stays not taken.
    reads(9704);
    EXPECT_FALSE(setup_.low_point(MaLoop::FourTo20));
    EXPECT_EQ(boxes(),
              QByteArrayList{"Reading Outside Acceptable Limits: The Reading is too high for 4mA"});
    EXPECT_FALSE(setup_.low_taken());
    // Taken at 0 mA on page 4, then 20 mA on page 3: the 4-20 mA loop's calibration.
    reads(400);
    ASSERT_TRUE(setup_.low_point(MaLoop::ZeroTo20));
    // What is kept is the raw count, in the shared publics, not a value in mA.
    EXPECT_DOUBLE_EQ(p().cal_firstread_a2d, 400);
    reads(45520);
    EXPECT_FALSE(setup_.high_point(MaLoop::FourTo20));
    EXPECT_EQ(boxes(), QByteArrayList{
                           "Reading Outside Acceptable Limits: The Reading is too high for 20mA"});
    EXPECT_TRUE(setup_.low_taken()); // a refused 20 mA reading keeps the low one
    EXPECT_TRUE(edits_.isEmpty());

    reads(41519);
    // The one scripted answer is used by the first press: its reading is valid, yet declining
    // writes nothing. The second press goes through without a new answer.
    s().dialogs.answers = {Answer::No};
    EXPECT_FALSE(setup_.high_point(MaLoop::FourTo20));
    EXPECT_TRUE(edits_.isEmpty());
    ASSERT_TRUE(setup_.high_point(MaLoop::FourTo20));
    EXPECT_EQ(s().dialogs.boxes.back().title, "Calibrate the Logger");
    // The loop given with the 20 mA press decides the span, so the count 400 stands for 4 mA
    // although it was taken as 0 mA. The gain is 16 / 41119, about 0.000389, and the offset 400 x
    // gain - 4, about -3.844.
    const MaCalibration c = ma_calibration(MaLoop::FourTo20, 400, 41519);
    EXPECT_EQ(edits_, (QByteArrayList{"Text10=" + box_number(c.offset),
                                      "Text11=" + box_number(c.gain), "Command9"}));
    // The low reading stays for another 20 mA press.
    EXPECT_TRUE(setup_.low_taken());

    // A read that fails: "Read Error", the low reading as it was.
    logger().set_fault('X', sim::Misbehaviour::silence());
    EXPECT_FALSE(setup_.low_point(MaLoop::FourTo20));
    EXPECT_EQ(boxes(), QByteArrayList{"Read Error: Read Error"});
    EXPECT_TRUE(setup_.low_taken());
}

TEST_F(MaSetupTest, WithoutTheLoggerControlWindowNothingIsWrittenAndTheUserIsTold) {
    // Unlike setup_, this one has no hooks set, so the refusal comes from the absent editor and
    // not from the connection, which is up.
    MaChannelSetup alone(2, "Flow", "Fl", "m3/h");
    EXPECT_FALSE(alone.send_to_logger(MaLoop::ZeroTo20, 0, 10, "l/s", "Flow", "Fl"));
    EXPECT_EQ(boxes(), QByteArrayList{"mA Channel Setup: The Logger Control window is not open"});
}

} // namespace
} // namespace zelk::test
