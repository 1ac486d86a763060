// The Factory window over the simulated logger on the USB cable: the test start with its trip
// count and registry pair, unsaved samples kept through it, the check download with its saved
// copy and view, the stop, the status line after Re-Connect, and the windows it opens.
#include "app/app.h"
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "datasets/connected_record.h"
#include "datasets/logger_download.h"
#include "datasets/registry.h"
#include "front_fixture.h"
#include "production/factory_station.h"
#include "production/factory_window.h"
#include "production/logger_utilities.h"
#include "production_fixture.h"
#include "window_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace zelk::test {
namespace {

// Each test clicks the window's buttons by their captions and then compares what the simulated
// logger holds with the registry records and the recorded display. The constructor opens the
// window through its opener before a logger is connected, so every test makes a connection of its
// own before its first click. The order matters where a logger is changed or made to fail: the
// connection must see the intended state, and a fault comes after it.
class FactoryWindowTest : public ProductionTest {
  protected:
    // The opener hands back a plain QObject pointer and the downward cast is unchecked, so the
    // entry zelk_factory must yield a FactoryWindow. A null result stays null.
    FactoryWindowTest() {
        window_ = static_cast<FactoryWindow*>(openers().run("zelk_factory").value<QObject*>());
    }
    void click(const char* caption) { click_button(window_->button(caption), caption, false); }
    // Counts matching registry records instead of looking one up, so a duplicate shows as 2. The
    // name is trimmed before the comparison, which adds 0 or 1, and the callback returns true each
    // time so that the scan goes on to the end.
    int named(const char* name) {
        int n = 0;
        s().master().scan([&](const dbf::RecordView& r) {
            n += r.value("filename").text().trimmed() == name;
            return true;
        });
        return n;
    }
    // Becomes null by itself if the window is destroyed.
    QPointer<FactoryWindow> window_;
};

TEST_F(FactoryWindowTest, ATestStartAtTrip255WritesTrip1AndLeavesOneConnectedLoggerPair) {
    ASSERT_TRUE(window_);
    EXPECT_EQ(window_->windowTitle(), "Factory");
    EXPECT_TRUE(window_->status_line()->text().isEmpty());
    run_.logged(10, 1234, 255);
    ConnectionMade();
    ASSERT_TRUE(publics().sys_connected);
    click("Test Start 1sec");
    EXPECT_TRUE(display().last_status().endsWith("Logger Started"));
    // Byte 16 of the configuration is the trip count. From 255 a plain increment would wrap to 0
    // in one byte, but the start must write 1. The cast to quint8 is needed because char may be
    // signed, and 255 would then read as -1.
    EXPECT_EQ(quint8(logger().config_image()[16]), 1);
    EXPECT_EQ(named(kConnectedLogger), 1);
    // The registry is a pair of tables: their record counts must agree, and the connected logger's
    // two records must carry the same sync value. go_connected_record() has to come before the
    // field checks because they read the current record.
    EXPECT_EQ(s().master().reccount(), s().submaster().reccount());
    ASSERT_NE(go_connected_record(), 0);
    EXPECT_EQ(s().master().get("sync").text(), s().submaster().get("sync").text());
    EXPECT_EQ(s().master().get("period").integer(), 1);
    EXPECT_EQ(s().master().get("start").integer(), 0);
    EXPECT_EQ(s().master().get("logstatus").integer(), 66);
    EXPECT_EQ(publics().waitwindowmesg, "Clear");

    // 254 is followed by 255; the minute start writes 60.
    logger().set_config_image([&] {
        // Works on a copy of the image and changes only the trip byte, leaving the rest of the
        // configuration as the first start wrote it.
        QByteArray image = logger().config_image();
        image[16] = char(254);
        return image;
    }());
    // The image was changed in the simulator, not by the program, so the connection is made again
    // before the next start counts on from 254.
    ConnectionMade();
    click("Test Start 1min");
    EXPECT_EQ(quint8(logger().config_image()[16]), 255);
    EXPECT_EQ(s().master().get("period").integer(), 60);
    EXPECT_EQ(named(kConnectedLogger), 1);
}

TEST_F(FactoryWindowTest, ATestStartKeepsDownloadedSamplesNoSaveHolds) {
    connect(10);
    // The start below is only a real test if rows exist, so both the completed download and a
    // non-empty active table are required first.
    ASSERT_TRUE(download_logger().complete());
    ASSERT_GT(s().active()->reccount(), 0);
    click("Test Start 1min");
    EXPECT_TRUE(display().last_status().endsWith("Logger Started"));
    EXPECT_EQ(named(kConnectedLogger), 1);
    // The samples became a dataset of their own, with its table.
    int kept = 0;
    // Matches the ending alone, so the rest of the generated name is left open. Exactly one such
    // record is expected.
    s().master().scan([&](const dbf::RecordView& r) {
        kept += r.value("filename").text().trimmed().endsWith("_unsaved");
        return true;
    });
    EXPECT_EQ(kept, 1);
}

TEST_F(FactoryWindowTest, ATestStartTheLoggerRefusesIsNotReportedAsStarted) {
    connect();
    // Set after connect(), so only the start meets a logger that does not answer 'C'.
    logger().set_fault('C', sim::Misbehaviour::silence());
    click("Test Start 1sec");
    // The reason follows the colon, hence contains() and not endsWith().
    EXPECT_TRUE(display().last_status().contains("Logger NOT Started: "));
    EXPECT_EQ(named(kConnectedLogger), 1); // read again all the same
}

TEST_F(FactoryWindowTest, TheCheckDownloadSavesACopyAndOpensTheView) {
    QStringList pressed;
    // Stands in for the toolbar and notes which view was asked for. Returning true reports the
    // press as done.
    s().app().hooks.press_toolbar = [&](ToolbarMember m) {
        if (m == ToolbarMember::Command2) pressed << "graph";
        if (m == ToolbarMember::Command1) pressed << "values";
        return true;
    };
    connect(20);
    click("Check Data Graph");
    // Searches the whole status history, so a status written after the download, while the view
    // opens, does not matter.
    EXPECT_TRUE(std::any_of(display().status_texts.begin(), display().status_texts.end(),
                            [](const QByteArray& t) { return t.endsWith("Finished process"); }));
    EXPECT_EQ(pressed, QStringList{"graph"});
    EXPECT_EQ(s().active()->reccount(), 20);
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(s().master().reccount(), 2); // the connected logger and its saved copy

    // With no command answered the second download fails. The list must still hold only "graph": a
    // failed check opens no view.
    logger().set_global_fault(sim::Misbehaviour::silence());
    click("Check Data Values");
    EXPECT_EQ(pressed, QStringList{"graph"});
    EXPECT_TRUE(display().last_status().contains("Download failed: "));
}

TEST_F(FactoryWindowTest, TheStopZeroesTheTripsAndStartsAtOnce) {
    connect();
    click("Stop Logger & Zero Trips");
    EXPECT_TRUE(display().last_status().endsWith("Logger Stopped Trips Reset"));
    EXPECT_EQ(quint8(logger().config_image()[16]), 0);
    EXPECT_EQ(s().master().get("start").integer(), 0);
    EXPECT_FALSE(logger().logging());
}

TEST_F(FactoryWindowTest, ReConnectTurnsTheStatusLineRedAndTheOtherButtonsOpenTheirWindows) {
    connect();
    // Called directly so that the test need not wait for the status timer.
    window_->show_status();
    EXPECT_TRUE(window_->status_line()->styleSheet().contains("rgb(0, 128, 0)"));
    click("Re-Connect");
    EXPECT_FALSE(publics().sys_connected);
    EXPECT_EQ(named(kDisconnectedLogger), 1);
    window_->show_status();
    EXPECT_EQ(window_->status_line()->text(),
              publics().in_usb_mode ? "No Logger Connected on USB..." : "No Logger Connected...");
    EXPECT_TRUE(window_->status_line()->styleSheet().contains("rgb(255, 0, 0)"));
    EXPECT_TRUE(window_->status_timer()->isActive());

    EntryLog log;
    bool realtime_open = false;
    // The second function tells the openers whether the window is already open. It reads
    // realtime_open by reference, so the first click runs the opener and the second, with the flag
    // true, does not: the log holds zelk_realtime once for two clicks.
    openers().set(
        "zelk_realtime",
        Openers::Entry{log.record("zelk_realtime"), [&] { return realtime_open; }, {}, {}});
    openers().set("zelk_reset", log.record("zelk_reset"));
    openers().set("rtclock_test", log.record("rtclock_test"));
    click("Real Time Display");
    realtime_open = true;
    click("Real Time Display");
    click("Factory Reset");
    click("Real Time Clock Checker");
    EXPECT_EQ(log.calls, (QStringList{"zelk_realtime", "zelk_reset(1)", "rtclock_test"}));

    // Each press of the opener makes one more window.
    QPointer<FactoryWindow> second =
        static_cast<FactoryWindow*>(openers().run("zelk_factory").value<QObject*>());
    EXPECT_NE(second.data(), window_.data());
}

} // namespace
} // namespace zelk::test
