/*
 * Tests the battery widget: the device it takes from its window, the voltages shown on a left
 * click, and the battery count read from the logger on a right click. Clicks are sent as events
 * straight to the widget. The failing and refused reads go through a replaced read_page0, while
 * the last test reads a page from the simulated logger. Each read must hold comm_port_in_use while
 * it runs and give it back afterwards.
 */
#include "app/publics.h"
#include "app_fixture.h"
#include "command_fixture.h"
#include "link/command.h"
#include "link/read_commands.h"
#include "logger_images.h"
#include "logger_model/battery_voltage.h"
#include "shots.h"
#include "views/battery_widget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace zelk {
namespace {

class BatstatTest : public test::AppTest {
  protected:
    BatstatTest() {
        // The logger's voltage sits on its upper limit, which still counts as Marginal.
        tables_->add_record("master", {{"vref", 3.2}, {"vrefok", 3.2}, {"vrefdead", 2.9}});
        tables_->add_record("transport_master",
                            {{"vref", 2.5}, {"vrefok", 3.0}, {"vrefdead", 2.7}});
    }
    // Sends the press alone, without a release. sendEvent returns only when the widget has handled
    // it, so the event can be a local and the result can be checked on the next line. The default
    // point is the middle of the battery.
    void click(Batstat& b, Qt::MouseButton button, QPoint at = Batstat::outline().center()) {
        QMouseEvent press(QEvent::MouseButtonPress, at, b.mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&b, &press);
    }
};

TEST_F(BatstatTest, DeviceFromThePlacingWindow) {
    for (const char* name : {"zelk_control", "zelk_transporter"}) {
        QWidget window;
        // The name is set before the widget is made, because the widget finds its device by the
        // window it stands in.
        window.setObjectName(name);
        // The window is the parent and deletes the widget at the end of each pass.
        auto* b = new Batstat(&window);
        window.show();
        b->Refresh();
        const bool transporter = QByteArray(name) == "zelk_transporter";
        EXPECT_EQ(b->devicetype(),
                  transporter ? BatteryDevice::Transporter : BatteryDevice::Logger);
        // On its threshold the logger is Marginal; the transporter's own record is flat.
        EXPECT_EQ(b->batterystatus(),
                  transporter ? BatteryStatus::Replace : BatteryStatus::Marginal);
        test::save_shot(b->grab(), QStringLiteral("battery_%1").arg(name));
    }
}

TEST_F(BatstatTest, ClickShowsTheVoltages) {
    Batstat b;
    b.set_devicetype(BatteryDevice::Logger);
    click(b, Qt::LeftButton, QPoint(1, 1)); // outside the battery: nothing
    EXPECT_TRUE(display_.boxes.empty());
    click(b, Qt::LeftButton);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].title, "Battery Check");
    EXPECT_EQ(display_.boxes[0].text,
              "Actual Battery Voltage 3.200V\r\rOK above 3.20V\rFlat below 2.90V");
    EXPECT_EQ(display_.boxes[0].icon, MessageIcon::Information);
    b.set_devicetype(BatteryDevice::Other);
    click(b, Qt::LeftButton);
    // Still the one box from before: a device without voltages has nothing to show.
    EXPECT_EQ(display_.boxes.size(), 1u);
}

TEST_F(BatstatTest, RightClickReportsAFailedOrRefusedRead) {
    Batstat b;
    int reads = 0;
    // Stands in for the read over the link, so the test can look at the shared state while the
    // read is under way and then let it fail.
    b.read_page0 = [&]() -> std::optional<QByteArray> {
        ++reads;
        EXPECT_TRUE(publics().comm_port_in_use); // the link is held for the read
        // The reason is left in the shared message, and the box must end with it.
        publics().errormessage = "Connection Not Acknowledged";
        return std::nullopt;
    };
    click(b, Qt::RightButton);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].title, "Batt Info");
    EXPECT_TRUE(display_.boxes[0].text.endsWith("Connection Not Acknowledged"));
    // The link is given back after a failed read as well; otherwise every later exchange would be
    // refused.
    EXPECT_FALSE(publics().comm_port_in_use);
    // Another exchange holds the link: nothing is sent.
    publics().comm_port_in_use = true;
    click(b, Qt::RightButton);
    // The count has not moved: the busy link is noticed before the read is tried.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(display_.boxes[1].text.endsWith(kLinkBusy));
}

// The right-click against the simulated logger: page 0 read with "U", the battery count at
// bytes 124 and 125 (from 1) converted through the battery channel of the record.
TEST(BatstatSim, RightClickReadsTheBatteryCount) {
    // This session brings its own app, logger and display, so the test does not use the fixture
    // above.
    test::CommandApp session(test::RigKind::Usb);
    ASSERT_TRUE(session.started());
    QByteArray page = test::page0(60, 1234, 600, {1, 2, 3, 4});
    page[123] = char(0x34);
    page[124] = char(0x0c);
    // Both pages are in place before the downloads, which fill the record from them. The
    // conversion below needs that record.
    session.logger().set_page(0, page);
    session.logger().set_page(2, test::cal_page("Temperature"));
    ASSERT_TRUE(command(CommandGetConfig, "Downloading Configuration"));
    ASSERT_TRUE(command(CommandGetCal, "Downloading Calibration"));
    RegistryRecord record(session.table("master"), session.table("submaster"));
    const int vrefch = int(record.integer("vrefch"));
    // Without a battery channel the conversion would have nothing to work with, so the test ends
    // here.
    ASSERT_GT(vrefch, 0);
    // The expected voltage comes from the same conversion that the widget is to use. The test
    // therefore checks the way from the page to the box, not the formula.
    const double volts = ConvertBatVolt(0x0c34, vrefch, record, session.table("probes"));

    EXPECT_NE(volts, 0); // the battery channel's probe is in the catalogue

    test::RecordingDisplay& display = session.display();
    Batstat b;
    // Called directly and not through a click, so the place of the mouse plays no part.
    b.show_battery_count();
    ASSERT_EQ(display.boxes.size(), 1u);
    EXPECT_EQ(display.boxes[0].title, "Batt Info");
    EXPECT_EQ(display.boxes[0].text, "Lsb = 52\r\nMsb = 12\r\nA2D = 3124\r\nVoltage = " +
                                         QByteArray::number(volts, 'g', 10));
    // The link is free again after a read that worked, as it is after one that failed.
    EXPECT_FALSE(session.publics().comm_port_in_use);
    EXPECT_TRUE(session.logger().wire_log().received().endsWith("U"));
}

} // namespace
} // namespace zelk
