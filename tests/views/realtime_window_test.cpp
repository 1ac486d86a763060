// The real-time display window: its gauges and pages, the style keys and the HTML page over a
// scripted read, then against the simulated logger behind the USB cable rig: refreshing,
// skipping a tick while the link is busy, alarm pop-ups, and stopping on link loss.
#include "app/publics.h"
#include "clock_ticker.h"
#include "command_fixture.h"
#include "fake_bell.h"
#include "link/command.h"
#include "link/read_commands.h"
#include "logger_images.h"
#include "logger_model/realtime.h"
#include "model_fixture.h"
#include "shots.h"
#include "test_helpers.h"
#include "views/alarm_popup_window.h"
#include "views/bar_guage_widget.h"
#include "views/realtime_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Pop-ups outlive the window that opened them, so without this one test's pop-ups would still be
// listed in the next.
void close_popups() {
    for (int output : {1, 2})
        for (AlarmPopup* p : open_alarm_popups(output))
            delete p;
}

// Returns null when no child shortcut has the key, which is also how a test sees that the keys are
// gone.
QShortcut* style_key(QWidget& w, const char* key) {
    for (QShortcut* s : w.findChildren<QShortcut*>())
        if (s->key() == QKeySequence(QString::fromLatin1(key))) return s;
    return nullptr;
}

// Runs the window over a scripted read instead of a logger. The constructor prepares the type, the
// connected state, the bell, the ticker and the read; a test then calls fit() to choose channels
// and window() to build, in that order.
class RealtimeWindowTest : public test::ModelTest {
  protected:
    RealtimeWindowTest() {
        set({{"logtype", 60}});
        publics().sys_connected = true;
        publics().rtrefresh = 5;
        set_alarm_bell(std::make_shared<test::FakeBell>());
        // Ticks come from the test's own clock, so a refresh happens when a test advances it, not
        // as real time passes. With a refresh of 5 the next read is 5000 ms away.
        set_ticker_maker([this] { return std::make_unique<test::ClockTicker>(*clock_); });
        // Index k belongs to channel k + 1: channel 1 gets the value 20.5 and the raw count 1000,
        // and channel 2 gets 21.5 and 1001. The tests' expected texts rest on these figures.
        link_.read = [this] {
            publics().rt_totsamples = 42;
            for (size_t k = 0; k < 30; ++k) {
                publics().rt_si[k] = 20.5 + double(k);
                publics().rt_a2d[k] = 1000 + double(k);
            }
            return true;
        };
    }
    // Runs before the base fixture is destroyed, so no pop-up is left when the tables go.
    ~RealtimeWindowTest() override { close_popups(); }
    // Probe 1 (a thermometer) on the local channels given and the remote ones.
    void fit(std::initializer_list<int> local, std::initializer_list<int> remote = {}) {
        QByteArray probes(15, '\0'), rprobes(15, '\0');
        for (int c : local) {
            probes[c - 1] = 1;
            record_.set_channel(c, "probe", 1);
            record_.set_channel(c, "long", QByteArray("Ch ") + QByteArray::number(c));
            record_.set_channel(c, "units", "C");
            record_.set_channel(c, "dp", 1);
            record_.set_channel(c, "sclgain", 1.0);
        }
        for (int c : remote) {
            // Remote channels are numbered 16 to 30 but have their own 15-byte array, so channel
            // 16 is byte 0.
            rprobes[c - 16] = 1;
            record_.set_channel(c, "probe", 1);
            record_.set_channel(c, "sclgain", 1.0);
        }
        set({{"probes", probes}, {"rprobes", rprobes}, {"hasremote", remote.size() > 0}});
    }
    // A test that needs a different read assigns link_.read before calling this.
    std::unique_ptr<ZelkRealtime> window(bool diag_rt = false) {
        return std::make_unique<ZelkRealtime>(record_, probes_, diag_rt, link_);
    }
    RealtimeLink link_;
};

TEST_F(RealtimeWindowTest, OneGaugePerFittedChannel) {
    fit({1, 2, 3, 12, 13, 14, 15});
    auto w = window();
    ASSERT_EQ(w->gauges().size(), 4); // 12 to 14 only for diagnostics
    // Index 3 is channel 15, because 12 to 14 are left out without the diagnostic flag.
    EXPECT_EQ(w->gauges()[3]->channel(), 15);
    EXPECT_EQ(w->objectName(), "zelk_realtime");
    EXPECT_EQ(w->windowTitle(), "Real Time Display");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Four gauges: 28 + 4 x 100 = 428 wide, in one row.
    EXPECT_EQ(w->size(), QSize(428, 270));
    EXPECT_FALSE(w->tabs());
    EXPECT_EQ(window(true)->gauges().size(), 7);
}

TEST_F(RealtimeWindowTest, FifteenGaugesTakeTwoPages) {
    // Twelve local and three remote channels make 15, one more than the first page holds, which is
    // the smallest count that needs tabs.
    fit({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15}, {16, 17, 18});
    auto w = window();
    ASSERT_EQ(w->gauges().size(), 15);
    ASSERT_TRUE(w->tabs());
    EXPECT_EQ(w->tabs()->tabText(0), "First 14 Channels");
    EXPECT_EQ(w->tabs()->tabText(1), "Next 1 Channels");
    // Remote gauges follow the local ones, so the third remote channel is last and falls alone on
    // the second tab.
    EXPECT_EQ(w->gauges()[14]->channel(), 18);
    EXPECT_EQ(w->gauges()[14]->parentWidget(), w->tabs()->widget(1));
    EXPECT_EQ(w->width(), 728);
}

TEST_F(RealtimeWindowTest, NoProbeGivesAnEmptyWindowThatStillReads) {
    fit({});
    auto w = window();
    EXPECT_TRUE(w->gauges().isEmpty());
    EXPECT_EQ(w->size(), QSize(328, 270));
    // Calling this directly triggers a read without the window being shown or focused. The 42 in
    // the status line proves that the read ran although there is no gauge to update.
    w->display().activated();
    EXPECT_EQ(w->status_line(), "42 Samples   No Alarm Conditions, ");
}

TEST_F(RealtimeWindowTest, StyleKeysShowAtTheNextRedraw) {
    fit({1, 2});
    auto w = window();
    w->display().activated();
    BarGuage* g = w->gauges()[0];
    EXPECT_EQ(g->reading().value_text, "20.5C");
    ASSERT_TRUE(style_key(*w, "D"));
    // Emitting the signal runs the key's handler without a key event, which would need a focused
    // window. The handler stores the style in the publics; the gauge picks it up when it is next
    // drawn.
    emit style_key(*w, "D")->activated();
    EXPECT_EQ(publics().rt_txt_type, "D");
    EXPECT_EQ(g->reading().value_text, "20.5C"); // not at once
    // A click on the status line redraws the gauges, so the new style shows without waiting for a
    // tick.
    w->click_status_line();
    EXPECT_EQ(g->reading().value_text, "1000 Dec");
    emit style_key(*w, "H")->activated();
    clock_->advance(5000); // the next read
    // The raw count 1000 is 3 x 256 + 14 x 16 + 8, so 3E8, padded to four digits.
    EXPECT_EQ(g->reading().value_text, "03E8 Hex");
    emit style_key(*w, "N")->activated();
    w->click_status_line();
    EXPECT_EQ(g->reading().value_text, "20.5C");
    // Closed, the keys are gone and the status bar shows the link status again.
    w->close();
    EXPECT_FALSE(style_key(*w, "N"));
    EXPECT_EQ(display_.last_status(), "  " + publics().sys_status + "   ");
}

TEST_F(RealtimeWindowTest, HtmlPageOfTheWindow) {
    fit({1});
    // The folder must be set before the page is written, and it carries its own closing slash.
    publics().folder_temp = work_.path() + "/";
    auto w = window();
    w->display().activated();
    const QString path = w->write_html();
    // An empty path means that the page was not written; the failure message then prints the
    // stored error text.
    ASSERT_FALSE(path.isEmpty()) << publics().errormessage.data();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    EXPECT_TRUE(html.contains("<title>Real Time Display</title>"));
    EXPECT_TRUE(html.contains("<td>Ch 1</td><td>20.5C</td>"));
    EXPECT_TRUE(html.contains("data:image/png;base64,"));
    EXPECT_TRUE(html.contains("42 Samples"));
}

TEST_F(RealtimeWindowTest, FocusRule) {
    fit({1});
    int reads = 0;
    // Each read also sets the 0x80 alarm bit in the master table, so the first one opens a pop-up
    // while the window is still being activated.
    link_.read = [&] {
        ++reads;
        master_.replace("almstatus", 0x80);
        return true;
    };
    // Ownership is released because the window deletes itself on closing, and a unique_ptr would
    // delete it again. The QPointer turns null when that happens, which is what the test checks.
    QPointer<ZelkRealtime> w = window().release();
    w->show();
    w->activateWindow();
    test::process_events(5);
    // The first read opened the pop-up, which took the focus: the window stays.
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(open_alarm_popups(1).size(), 1);
    EXPECT_TRUE(open_alarm_popups(1)[0]->isActiveWindow());
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Back on the window (a read, no second pop-up), then to another window: it closes.
    w->activateWindow();
    test::process_events(5);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(open_alarm_popups(1).size(), 1);
    QWidget other;
    other.show();
    other.activateWindow();
    test::process_events(5);
    // Processing events does not carry out deferred deletions here, so they are sent explicitly;
    // until then the closed window would still exist and the pointer would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(open_alarm_popups(1).size(), 1); // pop-ups outlive the window
}

TEST_F(RealtimeWindowTest, AMessageBoxOfTheReadDoesNotCloseTheWindow) {
    fit({1});
    bool box_was_active = false;
    link_.read = [&] {
        QMessageBox box(QMessageBox::NoIcon, "", "Checksum Failed");
        // The timer must be started before exec(), which blocks in its own event loop until the
        // box is closed. Without it the read would never return.
        QTimer::singleShot(50, &box, [&] {
            box_was_active = box.isActiveWindow();
            box.done(0);
        });
        box.exec();
        return true;
    };
    QPointer<ZelkRealtime> w = window().release();
    w->show();
    w->activateWindow();
    test::process_events(5);
    // A second round handles focus changes still pending once the box has closed.
    test::process_events(5);
    // Without this the test could pass for the wrong reason: a box that never took the focus could
    // not have closed the window.
    EXPECT_TRUE(box_was_active);
    // Had the window closed itself, its pending deletion would run here and the next check would
    // fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // The window is still open, so nothing else will delete it.
    delete w.data();
}

// Against the simulated logger: a type 60 with thermistors on channels 1 and 2, read as a
// connection reads it, then shown live.
class RealtimeSimTest : public ::testing::Test {
  protected:
    // The order matters: the pages are loaded before the two commands that download them, and
    // those fill the tables from which open() builds the window. The wire log is cleared last, so
    // that reads() starts from zero.
    void SetUp() override {
        ASSERT_TRUE(app_.started());
        // The tests move time by hand, so set-up stops here if the application runs on another
        // kind of clock.
        ManualClock* clock = dynamic_cast<ManualClock*>(&app_.app().clock());
        ASSERT_TRUE(clock);
        clock_ = clock;
        logger().set_page(0, test::page0(60, 1234, 600, {1, 2}));
        logger().set_page(2, test::cal_page("Water Temp"));
        ASSERT_TRUE(command(CommandGetConfig, "Downloading Configuration"));
        ASSERT_TRUE(command(CommandGetCal, "Downloading Calibration"));
        // This is the reply to a live read: 1234 samples, a raw count for each of the two
        // channels, and the high output triggered.
        logger().set_realtime_body(sim::SimLogger::realtime_body(1234, {32768, 40000}, 0x80));
        publics().sys_connected = true;
        publics().rtrefresh = 2;
        set_alarm_bell(bell_);
        set_ticker_maker([this] { return std::make_unique<test::ClockTicker>(*clock_); });
        logger().clear_wire_log();
    }
    void TearDown() override { close_popups(); }
    sim::SimLogger& logger() { return app_.logger(); }
    Publics& publics() { return app_.publics(); }
    // Counts the 'R' bytes that reached the simulated logger since the log was cleared, so it
    // measures real traffic and not calls inside the program.
    int reads() { return int(logger().wire_log().received().count('R')); }
    // The caller gets a QPointer because the window may delete itself. A test that leaves it open
    // must delete it.
    QPointer<ZelkRealtime> open() {
        auto* w = new ZelkRealtime(RegistryRecord(app_.table("master"), app_.table("submaster")),
                                   app_.table("probes"), false);
        return w;
    }

    test::CommandApp app_{test::RigKind::Usb};
    ManualClock* clock_ = nullptr;
    std::shared_ptr<test::FakeBell> bell_ = std::make_shared<test::FakeBell>();
};

TEST_F(RealtimeSimTest, RefreshesSkipsABusyTickAndStopsWithTheLink) {
    QPointer<ZelkRealtime> w = open();
    w->display().activated();
    EXPECT_EQ(reads(), 1);
    // The name comes from the downloaded configuration, so the expected line follows whatever the
    // simulated page holds.
    const QByteArray alarm1 = app_.table("master").get("alarm1name").text();
    EXPECT_EQ(w->status_line().toLatin1(),
              "1234 Samples   " + alarm1 + " Triggered, No Alarm Conditions, ");
    ASSERT_EQ(w->gauges().size(), 2);
    EXPECT_EQ(w->gauges()[0]->settings().caption, "Water Temp");
    // The count 32768 is half of 65536, the middle of the 16-bit range.
    EXPECT_EQ(w->gauges()[0]->reading().value_text, "25C"); // the thermistor's midpoint
    EXPECT_NE(w->gauges()[1]->reading().value_text, "No Data");
    EXPECT_EQ(open_alarm_popups(1).size(), 1);
    test::save_shot(w->grab(), "realtime_window");

    // The refresh is 2, so each advance of 2000 ms is one tick.
    clock_->advance(2000);
    EXPECT_EQ(reads(), 2);
    publics().comm_port_in_use = true; // another exchange holds the link
    clock_->advance(2000);
    // The busy tick is dropped, not queued: once the link is free the next tick brings the count
    // to 3, not 4.
    EXPECT_EQ(reads(), 2);
    publics().comm_port_in_use = false;
    clock_->advance(2000);
    EXPECT_EQ(reads(), 3);

    // The alarm output clears: its pop-up goes.
    logger().set_realtime_body(sim::SimLogger::realtime_body(1240, {32768, 40000}, 0));
    clock_->advance(2000);
    EXPECT_TRUE(open_alarm_popups(1).isEmpty());
    EXPECT_EQ(w->status_line(), "1240 Samples   No Alarm Conditions, ");

    publics().sys_connected = false; // the link went
    // Long enough for ten ticks, yet the count stays at the four reads made so far, and the ticker
    // itself has stopped.
    clock_->advance(20000);
    EXPECT_EQ(reads(), 4);
    EXPECT_FALSE(w->display().ticker().active());
    delete w.data();
}

TEST_F(RealtimeSimTest, ASilentLoggerClosesTheWindowAfterThreeFailedCycles) {
    QPointer<ZelkRealtime> w = open();
    w->show();
    w->display().activated();
    // Set after a first good read, so the failures come from the refresh cycles. Each advance
    // below is one failed cycle: the first shows the retry text, the second leaves the window open
    // and the third closes it.
    logger().set_fault('R', sim::Misbehaviour::silence());
    clock_->advance(2000);
    EXPECT_EQ(w->status_line(), "Realtime read error. Retry 1...");
    clock_->advance(2000);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    clock_->advance(2000);
    // Each failed cycle counts as one disconnect.
    EXPECT_EQ(publics().disconnects, 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w); // closed and gone
    // The link must be released even after failures, or later exchanges would find it busy.
    EXPECT_FALSE(publics().comm_port_in_use);
}

} // namespace
} // namespace zelk
