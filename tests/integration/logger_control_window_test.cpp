// The Logger Control window offscreen against the simulated type 60 logger behind the USB
// cable: opened by the toolbar's Logger Control member (and after a connection), the Logger
// Status page re-reading the logger, the stop field in each state, the alarm line, the status
// summary, the Start Logger page's mode editors and stop estimate, the pages' availability,
// closing on a silent logger and on the lost link, and pictures of the six pages.
#include "app/help_window.h"
#include "app/options_model.h"
#include "app/toolbar_state.h"
#include "control_fixture.h"
#include "logger_model/logger_texts.h"
#include "setup/control_pages.h"
#include "setup/logger_control_window.h"
#include "setup/mode_select_widget.h"
#include "setup/setup_openers_ui.h"
#include "setup/start_condition_widget.h"
#include "setup/start_page_widget.h"
#include "setup/status_page_widget.h"
#include "shots.h"
#include "test_helpers.h"
#include "views/battery_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

class ControlWindowTest : public ControlFixture {};

TEST_F(ControlWindowTest, OpensOnTheStatusPageAndReadsTheLogger) {
    ZelkControl* w = open(image());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "zelk_control");
    EXPECT_EQ(w->windowTitle(), "Logger Control");
    EXPECT_EQ(p().zelk_control, w);
    EXPECT_TRUE(openers().is_open("zelk_control"));
    EXPECT_TRUE(status_texts().last().endsWith("Configuration Download Sucessful"))
        << status_texts().join('|').data();
    ASSERT_EQ(w->Pageframe1()->count(), 6);
    const char* captions[] = {"Logger Status",           "Start Logger",     "Download",
                              "Channel and Probe Setup", "Alarm Conditions", "Pager"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(w->Pageframe1()->tabText(k), captions[k]);
        EXPECT_EQ(w->page(k + 1)->objectName(), QStringLiteral("Page%1").arg(k + 1));
        EXPECT_TRUE(w->Pageframe1()->isTabEnabled(k));
    }
    EXPECT_EQ(w->Pageframe1()->currentIndex(), 0);
    EXPECT_EQ(w->property("help_context").toInt(), 224);

    LoggerStatusPage* page = w->Page1();
    EXPECT_EQ(page->field("type"), "ZN-5 32K"); // memory code 3
    EXPECT_EQ(page->field("firmware"), "3.3");
    EXPECT_EQ(page->field("serialnum"), "0001234");
    EXPECT_EQ(page->field("trips"), "1");
    EXPECT_EQ(page->field("logstatus"), "Running to Stop Time or Full");
    EXPECT_EQ(page->field("period"), "00:10:00");
    EXPECT_EQ(page->field("totsamples"), "250");
    EXPECT_EQ(page->field("lastprog"), "01/03/2024 10:00:00");
    EXPECT_EQ(page->field("logtime"), "01/03/2024 12:00:00");
    EXPECT_EQ(page->field("start"), "01/03/2024 10:01:00");
    EXPECT_EQ(page->field("user"), "River Gauge 4");
    EXPECT_EQ(page->field("lastby"), "ZiziZez Ver 7.2");
    EXPECT_EQ(page->alarm_line(), "No Alarm Conditions  ");
    EXPECT_TRUE(page->battery()->isVisible());
    // Debug mode off: the time difference is neither shown nor labelled.
    EXPECT_FALSE(page->field_box("timediff")->isVisible());
    EXPECT_FALSE(page->caption("timediff")->isVisible());
    // Every box is read-only and has its caption as buddy.
    for (const char* name : {"type", "serialnum", "stop", "user"}) {
        EXPECT_TRUE(page->field_box(name)->isReadOnly());
        EXPECT_EQ(page->caption(name)->buddy(), page->field_box(name));
    }

    // At most one window: the toolbar brings it back, and so does the opener.
    EXPECT_TRUE(toolbar_press(ToolbarMember::Command5));
    EXPECT_EQ(find_zelk_control(), w);
    EXPECT_EQ(openers().run("zelk_control").value<QObject*>(), w);
    const QWidgetList tops = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(
                  tops.begin(), tops.end(),
                  [](QWidget* t) { return t->objectName() == "zelk_control" && t->isVisible(); }),
              1);
}

TEST_F(ControlWindowTest, StopFieldInEachState) {
    const struct {
        int status;
        qint64 stop;
        const char* caption;
        const char* value;
        bool shown;
    } cases[] = {
        {0x03, 0, "Stop", "Unknown", false},
        {0x83, 86400, "Set to Stop", "02/03/2024 10:00:00", true},
        {0xC1, 86400, "Set to Stop", "02/03/2024 10:00:00", true},
        {0x81, 86400, "Set to Stop", "02/03/2024 10:00:00", true},
        {0x41, 86400, "Stop", "02/03/2024 10:00:00", false}, // caption unchanged
        {0x01, 86400, "No Stop Set", "", false},
        {0x02, 86400, "Stop", "02/03/2024 10:00:00", false},   // caption unchanged
        {0x80, 86400, "Stopped", "03/03/2024 03:31:00", true}, // sample 250 at 60 + 249 x 600 s
        {0x00, 86400, "Stopped", "03/03/2024 03:31:00", false},
    };
    for (const auto& c : cases) {
        // The record as the logger is (a caption left unchanged is then set-up's "Stop").
        s().master().replace("logstatus", c.status);
        s().master().replace("stop", c.stop);
        ZelkControl* w = open(image(c.status, c.stop));
        ASSERT_TRUE(w) << c.status;
        LoggerStatusPage* page = w->Page1();
        EXPECT_EQ(page->stop_caption(), c.caption) << c.status;
        EXPECT_EQ(page->field("stop"), c.value) << c.status;
        EXPECT_EQ(page->field_box("stop")->isVisible(), c.shown) << c.status;
        EXPECT_TRUE(page->caption("stop")->isVisible());
        EXPECT_EQ(page->field("logstatus").toLatin1(), statustext(c.status, 60)) << c.status;
        close_window();
    }
    // A logger that has gone from "Running to Stop Time or Full" to "Running to Full" since
    // the last read: the caption of the refresh before the read stays.
    s().master().replace("logstatus", 0xC1);
    ZelkControl* w = open(image(0x41));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Page1()->stop_caption(), "Set to Stop");
    EXPECT_FALSE(w->Page1()->field_box("stop")->isVisible());
}

TEST_F(ControlWindowTest, StatusSummaryOfALoopedLogger) {
    // 32000 bytes of memory, 4 bytes a sample: 8000 samples fill it; 20000 is 2.5 times that.
    ZelkControl* w = open(image(0x01, 0, 20000));
    ASSERT_TRUE(w);
    s().display.boxes.clear();
    w->Page1()->click_log_status();
    ASSERT_EQ(s().display.boxes.size(), 1u);
    const RecordingDisplay::Box& box = s().display.boxes[0];
    EXPECT_EQ(box.title, "Current Logger Status");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_TRUE(box.text.startsWith("Logger is Running Looping\r")) << box.text.data();
    EXPECT_TRUE(box.text.contains("Logging Data Memory Size is 32000 bytes\rSample Size is 4 "
                                  "bytes\rTotal Samples to full memory is 8000 samples\r"));
    EXPECT_TRUE(box.text.contains("The Current Sample is 20000\r"
                                  "Logging has looped around memory 2 times\r"
                                  "The current loop started at 20/06/2024 12:41:00\r"
                                  "The current loop will finish at 15/08/2024 02:01:00\r"))
        << box.text.data();
}

TEST_F(ControlWindowTest, AlarmLineLongAfterAReadShortOverAModem) {
    QByteArray img = image();
    img[off::kAlmstatus] = char(0x80 | 0x01 | 0x04);
    ZelkControl* w = open(img);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Page1()->alarm_line(), "Alarm 1 Triggered, Condition 1 3 Active");
    close_window();
    // Over a dial-up modem the page shows the last read: set-up's short form, no new read.
    p().comm_mode_modem = true;
    l_.logger().clear_wire_log();
    w = open(img);
    ASSERT_TRUE(w);
    EXPECT_FALSE(l_.logger().wire_log().received().contains('U'));
    EXPECT_EQ(w->Page1()->alarm_line(), "Alarm 1 Activated ,13");
    EXPECT_EQ(w->Page1()->field("lastby"), ""); // filled by a read only
    // Read Configuration pressed from code (acting also while disabled): the long form.
    w->Page1()->read_button()->setEnabled(false);
    EXPECT_TRUE(w->Page1()->press_read_configuration());
    EXPECT_TRUE(l_.logger().wire_log().received().contains('U'));
    EXPECT_EQ(w->Page1()->alarm_line(), "Alarm 1 Triggered, Condition 1 3 Active");
}

TEST_F(ControlWindowTest, DebugModeShowsTheClockDifference) {
    p().debugmode = true;
    ZelkControl* w = open(image());
    ASSERT_TRUE(w);
    // The logger's clock (1 March 12:00:00) against the computer's (7 March 13:05:08).
    EXPECT_TRUE(w->Page1()->field_box("timediff")->isVisible());
    EXPECT_EQ(w->Page1()->field("timediff"), QString::number(-(6 * 86400 + 3600 + 5 * 60 + 8)));
}

TEST_F(ControlWindowTest, ASilentLoggerClosesTheWindow) {
    l_.logger().set_global_fault(sim::Misbehaviour::silence());
    EXPECT_TRUE(toolbar_press(ToolbarMember::Command5));
    settle();
    EXPECT_FALSE(find_zelk_control());
    EXPECT_FALSE(openers().is_open("zelk_control"));
    EXPECT_TRUE(status_texts().join('|').contains("Configuration Download Failed"));
    EXPECT_FALSE(p().comm_port_in_use);
    EXPECT_EQ(p().zelk_control, nullptr);
}

TEST_F(ControlWindowTest, OpensAfterAConnectionAndClosesWithTheLink) {
    close_window();
    option("autoctrl", true);
    connect_logger(image());
    QPointer<ZelkControl> w = find_zelk_control();
    ASSERT_TRUE(w);
    // The link lost for good closes it.
    p().disconnects = 3;
    ConnectionLost();
    settle();
    EXPECT_FALSE(w);
    EXPECT_FALSE(openers().is_open("zelk_control"));
}

TEST_F(ControlWindowTest, WithoutALiveActiveRecordTheWindowCloses) {
    ZelkControl* w = open(image());
    ASSERT_TRUE(w);
    QPointer<ZelkControl> guard = w;
    s().master().replace("active", false);
    w->activated();
    settle();
    EXPECT_FALSE(guard);
}

TEST_F(ControlWindowTest, AlarmPagesNeedAlarmNamesAndOlderLoggersHaveNoBattery) {
    s().master().replace("alarm1name", QByteArray());
    s().master().replace("alarm2name", QByteArray("  "));
    p().comm_mode_modem = true; // keep the record as it is
    ZelkControl* w = open(image());
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->Pageframe1()->isTabEnabled(4));
    EXPECT_FALSE(w->Pageframe1()->isTabEnabled(5));
    EXPECT_TRUE(w->Pageframe1()->isTabEnabled(3));
    close_window();
    s().master().replace("logtype", 25);
    w = open(image());
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->Page1()->battery()->isVisible());
    EXPECT_EQ(w->Page1()->stop_caption(), "Stop"); // the set-up caption and value stay
    EXPECT_EQ(w->Page1()->field("stop"), "02/03/2024 10:00:00");
}

TEST_F(ControlWindowTest, F1ShowsTheHelpOfThePageInFrontAndOfItsTabs) {
    install_help_key("108");
    ZelkControl* w = open(image());
    ASSERT_TRUE(w);
    for (const ControlPageInfo& info : kControlPages) {
        SCOPED_TRACE(info.caption);
        w->Pageframe1()->setCurrentIndex(info.number - 1);
        settle();
        // A field of the page, as the keyboard would be in it, and the window's own frame.
        QWidget* page = w->page(info.number);
        const QList<QWidget*> inside = page->findChildren<QWidget*>();
        for (QWidget* target :
             {inside.isEmpty() ? page : inside.first(), static_cast<QWidget*>(w)}) {
            QTest::keyClick(target, Qt::Key_F1);
            const QString expected = help_page_path(QString::number(info.help_context));
            EXPECT_EQ(shown_help_page(), expected);
            EXPECT_TRUE(QFileInfo::exists(expected));
        }
    }
    QTest::keyClick(w->Pageframe1()->tabBar(), Qt::Key_F1);
    EXPECT_EQ(shown_help_page(), help_page_path(QString::number(kPageFrameHelpContext)));
}

TEST_F(ControlWindowTest, EveryDateFieldFollowsTheDateFormatChosen) {
    for (const qint64 logtype : {60, 25}) {
        s().master().replace("logtype", logtype);
        s().master().replace("logstatus", 0xC1);
        s().master().replace("stop", 86400);
        p().comm_mode_modem = true; // keep the record as it is
        set_dateformat(1);
        ZelkControl* w = open(image(0xC1, 86400));
        ASSERT_TRUE(w) << logtype;
        EXPECT_EQ(w->Page1()->field("stop"), "02/03/2024 10:00:00") << logtype;
        // Chosen in Options while the window is open: month first from its next refresh.
        set_dateformat(2);
        w->refresh();
        EXPECT_EQ(w->Page1()->field("lastprog"), "03/01/2024 10:00:00") << logtype;
        EXPECT_EQ(w->Page1()->field("start"), "03/01/2024 10:01:00") << logtype;
        EXPECT_EQ(w->Page1()->field("stop"), "03/02/2024 10:00:00") << logtype;
        close_window();
    }
    set_dateformat(1);
}

TEST_F(ControlWindowTest, StartPageEditorsDriveTheStopEstimate) {
    ZelkControl* w = open(image());
    ASSERT_TRUE(w);
    w->set_current_page(2);
    EXPECT_EQ(w->property("help_context").toInt(), 229);
    StartLoggerPage* page = w->Page2();
    EXPECT_EQ(page->speriod()->time(), QTime(0, 10, 0));
    ModeSelectWidget* ch1 = page->mode_editor(1);
    ModeSelectWidget* ch2 = page->mode_editor(2);
    EXPECT_FALSE(ch1->isHidden());
    EXPECT_TRUE(page->mode_editor(3)->isHidden()); // no probe
    EXPECT_TRUE(ch1->box(ModeBox::Point)->isChecked());
    EXPECT_TRUE(ch1->box(ModeBox::HiRes)->isChecked());
    EXPECT_TRUE(ch2->box(ModeBox::Average)->isChecked() && ch2->box(ModeBox::Max)->isChecked());
    EXPECT_TRUE(page->channel_tabs()->tabBar()->isHidden()); // no remote channels
    // 4 bytes a sample: 8000 samples of 600 s from now (7 March 2024 13:05:08).
    EXPECT_EQ(page->estimate_label()->text(), "02/05/2024 02:25:08");
    // A tick set from code acts as the user's: 5 bytes, 6400 samples.
    ch2->box(ModeBox::Min)->setChecked(true);
    EXPECT_EQ(page->estimate_label()->text(), "20/04/2024 23:45:08");
    page->speriod()->setTime(QTime(0, 1, 0));
    EXPECT_EQ(page->estimate_label()->text(), "11/03/2024 23:45:08");
    // Start on trigger leaves the estimate as it was.
    page->choose_start_option(StartOption::OnTrigger);
    EXPECT_EQ(page->estimate_label()->text(), "11/03/2024 23:45:08");
    page->choose_start_option(StartOption::OnCondition);
    EXPECT_TRUE(page->start_condition()->isVisible());
    // The editors write their bytes when the logger is started; until then the record keeps
    // its modes.
    EXPECT_EQ(s().master().get("ch2modes").integer() & 0x0F, 0x06);
    RegistryRecord record(s().master(), s().submaster());
    ch2->updatemode(record, *s().tables().table("probes"));
    EXPECT_EQ(s().master().get("ch2modes").integer() & 0x0F, 0x0E);
}

TEST_F(ControlWindowTest, PicturesOfTheSixPages) {
    QByteArray img = image(0xC1);
    img[off::kAlmstatus] = char(0x80 | 0x02);
    put(img, off::kBattAtoD, le(4, 2)); // channel 4 reads its count as volts: 4 V, OK
    ZelkControl* w = open(img);
    ASSERT_TRUE(w);
    const char* names[] = {"logger_control_status",   "logger_control_start",
                           "logger_control_download", "logger_control_channels",
                           "logger_control_alarms",   "logger_control_pager"};
    for (int n = 1; n <= 6; ++n) {
        w->set_current_page(n);
        process_events(5);
        ASSERT_EQ(w->Pageframe1()->currentIndex(), n - 1);
        // The channel, alarm and pager pages are pictured with content by their own tests.
        if (n <= 3) save_shot(w->grab(), names[n - 1]);
    }
}

} // namespace
} // namespace zelk::test
