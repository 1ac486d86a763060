// The Diagnostic window's logger utilities over the simulated logger: the serial-number boxes
// filled at open and written, the trip spin box, and the battery calibration driving the
// Logger Control window's editor.
#include "app/app.h"
#include "front_fixture.h"
#include "production/diagnostic_window.h"
#include "production_fixture.h"
#include "serial_tables.h"
#include "window_helpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace zelk::test {
namespace {

class UtilitiesWindowTest : public ProductionTest {
  protected:
    UtilitiesWindowTest() {
        folder_ = root_.path() + "/factory";
        serial_settings().set_folder_serial(folder_);
    }
    void click(const char* caption) { click_button(window_->button(0, caption), caption); }
    // The Logger Control window's entry, noting its opening and closing.
    void fake_logger_control(EntryLog& log) {
        openers().set(
            "zelk_control",
            Openers::Entry{log.record("zelk_control"), {}, [&log] { log.calls << "closed"; }, {}});
    }
    QString folder_;
    QPointer<DiagnosticWindow> window_;
};

TEST_F(UtilitiesWindowTest, TheBoxesHoldTheProposalsAndWriteNewSerialWritesTheLoggersFamily) {
    const QString zn = make_serial_table(folder_, SerialFamily::Zn, {"2403210"});
    window_ = open_zelk_diagnostic();
    EXPECT_EQ(window_->serial_box(SerialFamily::Kvrx)->text(), "2403???");
    EXPECT_EQ(window_->serial_box(SerialFamily::Zn)->text(), "2403211");
    connect();
    click("Write New Serial");
    EXPECT_TRUE(display().boxes.empty());
    EXPECT_EQ(logger().serial_number(), 2403211u);
    EXPECT_EQ(window_->serial_box(SerialFamily::Zn)->text(), "2403212");
    EXPECT_EQ(issued_numbers(zn).last(), "2403211");

    window_->serial_box(SerialFamily::Zn)->setText("12x");
    click("Write New Serial");
    EXPECT_EQ(display().boxes.back().text, "Serial Number is not a digit");
    EXPECT_EQ(logger().serial_number(), 2403211u);
}

// A proposal is checked against the table as a typed number is, and numbers compare as numbers.
TEST_F(UtilitiesWindowTest, NoNumberIssuedAlreadyIsProposedOrWrittenAgain) {
    // A number of an earlier month typed by hand last: the month's first number is taken.
    const QString zn =
        make_serial_table(folder_, SerialFamily::Zn, {"2403201", "2403202", "2402150"});
    window_ = open_zelk_diagnostic();
    EXPECT_EQ(window_->serial_box(SerialFamily::Zn)->text(), "2403203");
    connect();
    click("Write New Serial");
    EXPECT_EQ(box_texts(), QByteArrayList{});
    EXPECT_EQ(logger().serial_number(), 2403203u);

    const char* const issued[] = {"02403203", "002403201", "2403203  "};
    for (const char* text : issued) {
        window_->serial_box(SerialFamily::Zn)->setText(text);
        display().boxes.clear();
        click("Write New Serial");
        ASSERT_EQ(display().boxes.size(), 1u) << text;
        EXPECT_EQ(display().boxes.back().title, "Invalid Serial Number") << text;
        EXPECT_TRUE(display().boxes.back().text.endsWith("has already been issued")) << text;
    }
    EXPECT_EQ(issued_numbers(zn), (QByteArrayList{"2403201", "2403202", "2402150", "2403203"}));
    EXPECT_EQ(logger().serial_number(), 2403203u);
}

// A write whose confirmation failed is read back: what the logger holds is recorded, and a
// number whose fate is unknown is recorded too, so that it is never proposed again.
TEST_F(UtilitiesWindowTest, AnUnconfirmedWriteIsReadBackAndNeverProposedAgain) {
    const QString zn = make_serial_table(folder_, SerialFamily::Zn, {"2403210"});
    window_ = open_zelk_diagnostic();
    connect();
    logger().set_fault('N', sim::Misbehaviour::bad_checksum(1)); // stored, its reply spoilt
    click("Write New Serial");
    EXPECT_EQ(box_texts(), QByteArrayList{});
    EXPECT_EQ(logger().serial_number(), 2403211u);
    EXPECT_EQ(issued_numbers(zn).last(), "2403211");
    EXPECT_EQ(window_->serial_box(SerialFamily::Zn)->text(), "2403212");

    // Neither confirmed nor read back.
    logger().set_fault('N', sim::Misbehaviour::bad_checksum(1));
    logger().set_fault('U', sim::Misbehaviour::silence());
    display().boxes.clear();
    click("Write New Serial");
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_TRUE(display().boxes[0].text.startsWith("Serial Number Write Failed Checksum Failed"));
    EXPECT_TRUE(display().boxes[0].text.endsWith(
        "\rThe logger could not be read back: Serial Number 2403212 is recorded as issued, as "
        "the logger may hold it"));
    EXPECT_EQ(display().boxes[0].title, "Write Failed");
    EXPECT_EQ(issued_numbers(zn).last(), "2403212");
    EXPECT_EQ(window_->serial_box(SerialFamily::Zn)->text(), "2403213");

    // A write the logger refused before the number went out changes nothing.
    logger().clear_faults();
    logger().set_fault('N', sim::Misbehaviour::silence());
    display().boxes.clear();
    click("Write New Serial");
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes.back().title, "Write Failed");
    EXPECT_EQ(issued_numbers(zn).size(), 3);
    EXPECT_EQ(window_->serial_box(SerialFamily::Zn)->text(), "2403213");
}

// Stations share the table: the number reserved under the lock can differ from the one shown,
// and the technician who labels from the box is told.
TEST_F(UtilitiesWindowTest, ANumberOtherThanTheOneShownIsToldInABox) {
    const QString zn = make_serial_table(folder_, SerialFamily::Zn, {"2403210"});
    window_ = open_zelk_diagnostic();
    ASSERT_EQ(window_->serial_box(SerialFamily::Zn)->text(), "2403211");
    connect();
    make_serial_table(folder_, SerialFamily::Zn, {"2403210", "2403211"}); // another station
    click("Write New Serial");
    EXPECT_EQ(logger().serial_number(), 2403212u);
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, "Serial Number 2403212 was written to the logger, not "
                                       "2403211 as shown: 2403211 was issued meanwhile");
    EXPECT_EQ(display().boxes[0].title, "Serial Number Changed");
    EXPECT_EQ(window_->serial_box(SerialFamily::Zn)->text(), "2403213");
    EXPECT_EQ(issued_numbers(zn).last(), "2403212");
}

TEST_F(UtilitiesWindowTest, SetTripsToWritesTheSpinBoxValue) {
    window_ = open_zelk_diagnostic();
    connect();
    window_->trips()->setValue(255);
    click("Set trips to");
    EXPECT_EQ(quint8(logger().config_image()[16]), 255);
    click("Stop Logger & Zero Trips");
    EXPECT_EQ(quint8(logger().config_image()[16]), 0);
    EXPECT_TRUE(display().last_status().endsWith("Logger Stopped Trips Reset"));
    EXPECT_FALSE(logger().logging());
}

TEST_F(UtilitiesWindowTest, TheBatteryChannelIsCalibratedAgainstItsReferenceVoltage) {
    window_ = open_zelk_diagnostic();
    connect();
    EntryLog log;
    fake_logger_control(log);
    const int vrefch = int(s().master().get("vrefch").integer());
    logger().clear_wire_log();
    const qint64 before = clock()->idled_ms();
    click("Cal Batt V 7.2, 3.6 or 3.2");
    EXPECT_EQ(log.calls, (QStringList{"zelk_control", "closed"}));
    EXPECT_GE(clock()->idled_ms() - before, 2000);
    ASSERT_EQ(vrefch, 4);
    EXPECT_TRUE(logger().pages_written().contains(2));
}

TEST_F(UtilitiesWindowTest, ABatteryChannelOtherThan4_5Or11OnlyOpensTheLoggerControlWindow) {
    window_ = open_zelk_diagnostic();
    connect();
    EntryLog log;
    fake_logger_control(log);
    s().master().replace("vrefch", dbf::Value(6));
    logger().clear_wire_log();
    click("Cal Batt V 7.2, 3.6 or 3.2");
    EXPECT_EQ(log.calls, QStringList{"zelk_control"});
    EXPECT_TRUE(logger().pages_written().isEmpty());
}

} // namespace
} // namespace zelk::test
