// The small set-up windows offscreen against the simulated logger behind the USB cable, opened
// by their names as the menu, the Channel page and the connection open them: the logging time
// calculator, the system type with its front panel after a connection, the factory reset in
// both modes, the mA window driving the Logger Control window's calibration editor, the
// prototype front panel's run-time calculator and the USER-mode panels.
#include "app/openers.h"
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "front/toolbar_actions.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "logger_model/config_image.h"
#include "setup/calibration_widget.h"
#include "setup/channel_page_widget.h"
#include "setup/factory_reset_window.h"
#include "setup/lite_panels_widget.h"
#include "setup/logger_control_window.h"
#include "setup/logging_time_window.h"
#include "setup/ma_channel_setup_window.h"
#include "setup/mode_select_widget.h"
#include "setup/record_fields_widget.h"
#include "setup/setup_openers_ui.h"
#include "setup/system_panel_window.h"
#include "setup/system_type_window.h"
#include "shots.h"
#include "test_helpers.h"
#include "views/battery_widget.h"
#include "window_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

// Each test gets a fresh store in a temporary folder with a simulated logger on the USB rig. A
// test builds a configuration image, connects it, opens a window by its registered name or through
// the toolbar, and then compares the controls with the store record, the boxes shown and the pages
// the logger received.
class SmallWindowsTest : public ::testing::Test {
  protected:
    // The openers must be registered and the toolbar hook set before a test runs a window by name
    // or presses a button. The autoctrl option is turned off so that a connection does not bring
    // up Logger Control by itself; tests that need that window press Command5, and the system type
    // test turns the option back on.
    void SetUp() override {
        ASSERT_TRUE(l_.started);
        s().app().hooks.press_toolbar = [](ToolbarMember m) { return toolbar_press(m); };
        register_setup_openers(openers());
        option("autoctrl", false);
    }
    // Windows are closed while the store and the logger they show still exist, since the members
    // are destroyed only after TearDown. Going back to the starting folder keeps the process from
    // standing in the temporary folder when root_ removes it.
    void TearDown() override {
        close_all_windows();
        QDir::setCurrent(start_folder_);
    }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }
    // The options table is positioned on record 1 before the replace, because replace acts on the
    // current record.
    void option(const char* field, const QVariant& value) {
        s().tables().go("options", 1);
        s().tables().replace("options", field, value);
    }
    void connect_logger(const QByteArray& image) { l_.connect(image); }
    // The fixture's ZN-5 with a system type.
    static QByteArray type60(int systype = 0) {
        QByteArray img = Type60Logger::image(10, 0xC1);
        // The image is page 0 followed by page 1, 256 bytes each, so an offset within page 1 is
        // added to 256. The same byte is read back later as page(1)[kSystype].
        img[256 + off::kSystype] = char(systype);
        put(img, 256 + off::kUser, text("Rain Gauge", 60));
        return img;
    }
    // Gives the titles in the order the boxes were shown. Tests compare the whole list, so an
    // extra or missing box fails as well as a wrong title.
    QByteArrayList box_titles() {
        QByteArrayList t;
        for (const auto& b : s().display.boxes)
            t << b.title;
        return t;
    }

    // The order of these members matters: the folder is noted before the store is built, and l_
    // takes its path from root_, so root_ must be declared first. Destruction runs in reverse, so
    // the store is gone before its folder is removed.
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

TEST_F(SmallWindowsTest, TheCalculatorOpensOnItsDefaultsAndFollowsEveryChange) {
    // The opener returns its window as a QObject pointer inside a QVariant. The cast gives null
    // both when nothing was opened and when the window is of another class, so the next assertion
    // covers both cases.
    auto* w = qobject_cast<LoggingTimeWindow*>(openers().run("totaltimecalc").value<QObject*>());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Logging Time Calculator");
    EXPECT_EQ(w->family(), 1);
    EXPECT_EQ(w->samples_text(), "Samples  16000");
    // The defaults amount to one sample a minute: 16000 minutes is 11 days (15840 minutes) plus
    // 160 minutes, or 2 hours 40 minutes.
    EXPECT_EQ(w->total_time_text(), "Total Logging Time   11day:2hrs:40min");
    save_shot(w->grab(), "totaltimecalc");
    w->choose_family(3);
    EXPECT_EQ(w->samples_text(), "Samples  523008");
    // Still at one minute a sample, 523008 minutes is 363 days (522720 minutes) plus 288 minutes,
    // or 4 hours 48 minutes.
    EXPECT_EQ(w->total_time_text(), "Total Logging Time   363day:4hrs:48min");
    w->high_res()->setValue(0);
    w->low_res()->setValue(2);
    EXPECT_EQ(w->samples_text(), "Samples  523008");
    // Stepping the hours past 9 gives 0, and below 0 gives 9.
    w->period()->setTime(QTime(9, 0, 0));
    // stepUp and stepDown act on the current section, so the hours must be selected first or
    // another part of the time could move.
    w->period()->setCurrentSection(QDateTimeEdit::HourSection);
    w->period()->stepUp();
    EXPECT_EQ(w->period()->time(), QTime(0, 0, 0));
    // A period of zero has no total time, so the label keeps its caption and shows nothing after
    // it.
    EXPECT_EQ(w->total_time_text(), "Total Logging Time   ");
    w->period()->stepDown();
    EXPECT_EQ(w->period()->time(), QTime(9, 0, 0));
    // The one window of its kind.
    EXPECT_EQ(openers().run("totaltimecalc").value<QObject*>(), w);
}

TEST_F(SmallWindowsTest, SystemType1OpensItsFrontPanelInPlaceOfLoggerControl) {
    // With autoctrl on, a connection would normally open Logger Control, so its absence below is
    // due to the system type and not to the option.
    option("autoctrl", true);
    connect_logger(type60(1));
    RainfallPanel* panel = find_sys001();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(find_zelk_control());
    EXPECT_EQ(panel->windowTitle(), "Rainfall System 1mm");
    EXPECT_EQ(panel->fields()->text("serialnum"), "0001234");
    EXPECT_EQ(panel->fields()->text("period"), "00:10:00");
    EXPECT_EQ(panel->fields()->text("logstatus"), "Running to Stop Time or Full");
    EXPECT_EQ(panel->fields()->text("user"), "Rain Gauge");
    EXPECT_TRUE(panel->fields()->box("user")->isReadOnly());
    QTest::mouseClick(panel->fields()->caption("logstatus"), Qt::LeftButton);
    EXPECT_EQ(box_titles(), QByteArrayList{"Current Logger Status"});
    save_shot(panel->grab(), "sys001");
    panel->findChild<QPushButton*>("exit")->click();
    settle();
    EXPECT_FALSE(find_sys001());

    // Types 2 and 3 have no panel, and still no automatic Logger Control.
    connect_logger(type60(2));
    settle();
    EXPECT_FALSE(find_sys001());
    EXPECT_FALSE(find_zelk_control());

    // The type chosen in write_sys_type goes to the logger; the list shows the record's type.
    auto* w = qobject_cast<SystemTypeWindow*>(openers().run("write_sys_type").value<QObject*>());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->choice_list()->count(), 4);
    // The list position equals the system type: the logger was connected with type 2, and choosing
    // position 0 below stores type 0.
    EXPECT_EQ(w->choice_list()->currentText(), "System Type 2");
    EXPECT_FALSE(w->choice_list()->isEditable());
    w->choice_list()->setCurrentIndex(0);
    w->write_button()->click();
    // The write has to reach both the logger's page 1 and the store's record; checking one alone
    // would miss the two drifting apart.
    EXPECT_EQ(logger().page(1)[off::kSystype], 0);
    EXPECT_EQ(s().master().get("systype").integer(), 0);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SmallWindowsTest, TheResetOpenedWithAnArgumentRunsAtOnceAndCloses) {
    connect_logger(type60());
    // Logger Control is opened first so that the test can see the reset close it.
    ASSERT_TRUE(toolbar_press(ToolbarMember::Command5));
    ASSERT_TRUE(find_zelk_control());
    // Clearing the log here leaves just the traffic of the reset in changes(), which is compared
    // below as a complete, ordered list.
    logger().clear_wire_log();
    openers().run("zelk_reset", {1});
    settle();
    EXPECT_FALSE(find_zelk_control());
    EXPECT_EQ(logger().changes(), (QStringList{"page 0", "page 1", "page 2", "stop"}));
    EXPECT_FALSE(find_zelk_reset());
    EXPECT_FALSE(toolbar_state().enabled(ToolbarMember::Command4));
    EXPECT_FALSE(toolbar_state().enabled(ToolbarMember::Command5));
    // The reset ends the connection, which is why the second half of the test has to connect
    // again.
    EXPECT_FALSE(p().sys_connected);
    EXPECT_EQ(p().sys_status, "Standing by for Factory Reset...");

    // Without an argument it waits for the user; Exit writes nothing.
    connect_logger(type60());
    // Counted after the connection, so that whatever connecting wrote is not charged to the reset
    // window.
    const qsizetype written = logger().changes().size();
    openers().run("zelk_reset");
    FactoryResetWindow* w = find_zelk_reset();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Reset Logger to Factory Default");
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->property("help_context").toInt(), 273);
    EXPECT_TRUE(w->reset_button()->isVisible());
    EXPECT_EQ(w->reset_button()->text(), "Reset ZN-5 32K Serial# 0001234 to factory default");
    EXPECT_TRUE(w->choice_list()->isVisible());
    EXPECT_EQ(w->choice_list()->count(), 2);
    save_shot(w->grab(), "zelk_reset");
    w->exit_button()->click();
    settle();
    EXPECT_FALSE(find_zelk_reset());
    EXPECT_EQ(logger().changes().size(), written);
}

TEST_F(SmallWindowsTest, TheMaWindowFillsAndWritesTheCalibrationEditor) {
    // A KV-RX (type 101): channel 2 a 4-20 mA input, channel 11 the battery reference.
    QByteArray p0 = page0(101, 1234, 600, {1, 2, 5, 11});
    // The probe codes lie one byte per channel starting at channel 1, so channel n is at kProbes +
    // n - 1: + 1 is channel 2 and + 10 is channel 11.
    p0[off::kProbes + 1] = 22;
    p0[off::kProbes + 10] = 44;
    // The simulated logger's type is set to match the type in the image before the connection is
    // made.
    logger().set_type(101);
    for (int page = 2; page <= 4; ++page)
        logger().set_page(page, cal_page("Block " + QByteArray::number(page)));
    connect_logger(p0 + page1("KV-RX test"));
    ASSERT_TRUE(toolbar_press(ToolbarMember::Command5));
    ZelkControl* control = find_zelk_control();
    ASSERT_TRUE(control);
    // No opener is called here: choosing the tab of a mA channel on the calibration page is itself
    // what opens the mA window.
    control->Page4()->choose_tab(1);
    MaChannelSetupWindow* w = find_zelk_ma_channel_setup();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->top_line()->text(), "Channel 2 is setup as a mA input.  The Long name is "
                                     "Channel.  The Short name is Ch");
    EXPECT_EQ(w->calibration_page(4).low_text->text(),
              "First apply 0mA to the input of Channel 2 and then click this button >>>");
    // Held as a reference to the window's own controls, so the last check of the test reads the
    // same fields that are filled in here.
    const MaChannelSetupWindow::SetupPage& page = w->setup_page(1);
    EXPECT_EQ(page.units->text(), "C");
    page.units->setText("l/s");
    EXPECT_EQ(page.high_units->text(), "l/s");
    // The scaling maps 4 mA to 0 and 20 mA to 160. The gain is 160 / 16 = 10 and the offset is 0 -
    // 10 * 4 = -40, which is added: 10 * 20 - 40 = 160. These are the two values expected in the
    // editor below.
    page.high->setValue(160);
    page.long_name->setText("Intake Flow");
    page.send->click();
    CalibrationWidget* c = control->Calibration1();
    EXPECT_EQ(c->text(3)->text(), "-40");
    EXPECT_EQ(c->text(4)->text(), "10");
    // The table is put back on the active record before reading, because get takes its value from
    // the current record and the send may have moved it.
    s().tables().go_registry(s().active_record());
    EXPECT_EQ(s().master().get("ch2long").text(), "Intake Flow");
    EXPECT_DOUBLE_EQ(s().master().get("ch2sclgain").number(), 10);
    EXPECT_TRUE(logger().pages_written().contains(2));
    save_shot(w->grab(), "zelk_ma_channel_setup");

    // The 4 mA and 20 mA readings calibrate the channel (the question answered Yes).
    logger().set_realtime_body(sim::SimLogger::realtime_body(10, {100, 8703, 300, 2000}, 0));
    // Each button takes the reading the logger gives at that moment, so the realtime body must be
    // replaced before each click. The second value in the body is channel 2's, as the channels in
    // use are 1, 2, 5 and 11.
    w->calibration_page(3).low->click();
    logger().set_realtime_body(sim::SimLogger::realtime_body(10, {100, 43519, 300, 2000}, 0));
    w->calibration_page(3).high->click();
    EXPECT_TRUE(s().display.boxes.empty());
    s().tables().go_registry(s().active_record());
    const double gain = s().master().get("ch2calgain").number();
    const double offset = s().master().get("ch2caloff").number();
    // The calibration offset is subtracted, unlike the scaling offset above. The readings differ
    // by 34816 counts over 16 mA, so the gain is 1 / 2176 and the offset is 8703 / 2176 - 4, about
    // -0.0005.
    EXPECT_NEAR(8703 * gain - offset, 4, 1e-3);
    EXPECT_NEAR(43519 * gain - offset, 20, 1e-3);
    // Opened again for the same channel, what was typed stays.
    openers().run("zelk_ma_channel_setup", {2, "Intake Flow", "Ch", "l/s"});
    EXPECT_EQ(page.high->value(), 160);
}

TEST_F(SmallWindowsTest, TheMaWindowShowsItsFourTabCaptionsWhole) {
    // Opened directly with the channel and its names, without connecting a logger, as the tab
    // captions need no record.
    MaChannelSetupWindow* w = open_zelk_ma_channel_setup(2, "Intake Flow", "Ch", "l/s");
    ASSERT_TRUE(w);
    settle();
    QTabBar* bar = w->findChild<QTabWidget*>("Pageframe1")->tabBar();
    ASSERT_EQ(bar->count(), 4);
    EXPECT_EQ(bar->tabText(3), "Calibrate with 0mA and 20mA");
    for (int k = 0; k < 4; ++k) {
        const QRect tab = bar->tabRect(k);
        // A tab no wider than its text would have its caption cut short.
        EXPECT_GT(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(k))) << k;
        EXPECT_LE(tab.right(), bar->width()) << k; // in sight, not behind a scroll button
    }
    save_shot(w->grab(), "zelk_ma_channel_setup_tabs");
}

TEST_F(SmallWindowsTest, ThePrototypePanelCountsTheTickedReadings) {
    connect_logger(type60());
    s().tables().go_registry(s().active_record());
    // Noted before any box is touched, so that the end of the test can show the record's modes did
    // not change.
    const qint64 modes = s().master().get("ch2modes").integer();
    auto* w = qobject_cast<SystemPanelWindow*>(openers().run("zelk_system").value<QObject*>());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pages()->count(), 3);
    EXPECT_EQ(w->pages()->tabText(2), "Alarms");
    EXPECT_EQ(w->fields()->text("type"), "ZN-5 32K");
    EXPECT_EQ(w->fields()->text("period"), "00:10:00");
    // No remote channels: one page and no tabs.
    EXPECT_EQ(w->channel_tabs()->count(), 1);
    // Channels 1 to 15 have an editor each; asking for channel 16 gives null when there are no
    // remote channels.
    EXPECT_FALSE(w->mode_editor(16));
    // The opening caption has two spaces before the 10, while picking the first interval below
    // gives one. The strings are compared exactly, so the spacing counts.
    EXPECT_EQ(w->start_button()->text(), "Start Logger on Next  10 Minute Boundary");
    w->interval_list()->setCurrentIndex(7);
    EXPECT_EQ(w->start_button()->text(), "Start Logger on Next 6 Hour Boundary");
    w->interval_list()->setCurrentIndex(0);
    EXPECT_EQ(w->start_button()->text(), "Start Logger on Next 10 Minute Boundary");

    // Channels 1 and 2 Pnt and Avg, channel 1 HiRes: 6 bytes a sample in 32000 bytes.
    for (int ch = 1; ch <= 15; ++ch)
        for (ModeBox b : kModeBoxes)
            w->mode_editor(ch)->box(b)->setChecked(false);
    for (int ch : {1, 2}) {
        w->mode_editor(ch)->box(ModeBox::Point)->setChecked(true);
        w->mode_editor(ch)->box(ModeBox::Average)->setChecked(true);
    }
    // HiRes doubles the size of channel 1's readings: 2 readings of 2 bytes plus channel 2's 2
    // readings of 1 byte make 6 bytes.
    w->mode_editor(1)->box(ModeBox::HiRes)->setChecked(true);
    w->calculate_run_time();
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].title, "Calculate Logger Run Time");
    // 32000 / 6 is rounded down to 5333 whole samples. At 10 minutes each that is 53330 minutes,
    // or 37 days (53280 minutes) and 50 minutes; the zero hours are left out of the text.
    EXPECT_TRUE(s().display.boxes[0].text.contains("Sample Size is 6 bytes\rTotal Samples to full "
                                                   "memory is 5333 samples\r"));
    EXPECT_TRUE(s().display.boxes[0].text.endsWith("37day:50min\r"));
    // Nothing of it reaches the record.
    s().tables().go_registry(s().active_record());
    EXPECT_EQ(s().master().get("ch2modes").integer(), modes);
    save_shot(w->grab(), "zelk_system");
    w->pages()->setCurrentIndex(1);
    save_shot(w->grab(), "zelk_system_start");
}

TEST_F(SmallWindowsTest, TheUserModePanels) {
    connect_logger(type60());
    // Saving the download adds a second dataset beside the connected one, which the row checks and
    // the change of active dataset below depend on.
    ASSERT_TRUE(l_.download_and_save());
    s().tables().go_registry(s().active_record());
    // The host owns the panels and the layout as their parent and is destroyed on leaving the test
    // body, before TearDown runs.
    QWidget host;
    auto* status = new LiteLogStatus(&host);
    auto* grid = new LiteDatasetGrid(&host);
    auto* line = new QLineEdit(&host);
    auto* layout = new QHBoxLayout(&host);
    layout->addWidget(status);
    layout->addWidget(grid);
    // The line edit gives the keyboard focus somewhere to go when it leaves the grid.
    layout->addWidget(line);
    host.show();
    settle();
    EXPECT_EQ(status->fields()->text("type"), "ZN-5 32K");
    EXPECT_EQ(status->fields()->text("logstatus"), "Running to Stop Time or Full");
    EXPECT_EQ(status->fields()->caption("stop")->text(), "Set to Stop");
    EXPECT_EQ(status->logger_id()->toPlainText(), "Rain Gauge");
    EXPECT_EQ(status->battery()->devicetype(), BatteryDevice::Logger);
    QTest::mouseClick(status->fields()->caption("logstatus"), Qt::LeftButton);
    EXPECT_EQ(box_titles(), QByteArrayList{"Current Logger Status"});

    // The rows, the active one drawn white and bold on blue.
    QTableWidget* rows = grid->Grid1();
    ASSERT_GE(rows->rowCount(), 2);
    EXPECT_EQ(rows->horizontalHeaderItem(0)->text(), "DataSet");
    // Stays -1 unless a row other than the connected logger is found; the assertion after the loop
    // stops the test before it could be used as a row number.
    int saved = -1;
    for (int k = 0; k < rows->rowCount(); ++k) {
        if (rows->item(k, 0)->text() != "Connected Logger") saved = k;
        if (grid->row_record(k) == s().active_record()) {
            EXPECT_EQ(rows->item(k, 0)->background().color(), QColor(49, 106, 197));
            EXPECT_TRUE(rows->item(k, 0)->font().bold());
        }
    }
    ASSERT_GE(saved, 0);
    // Into the list: every row plain; left on another row: that dataset is the active one.
    rows->setFocus();
    settle();
    for (int k = 0; k < rows->rowCount(); ++k)
        EXPECT_FALSE(rows->item(k, 0)->font().bold());
    rows->setCurrentCell(saved, 0);
    // Moving the current cell only marks the row. The test then takes the focus out of the list,
    // which is the step that makes the marked dataset active and brings back the bold row.
    line->setFocus();
    settle();
    EXPECT_EQ(s().active_record(), grid->row_record(saved));
    EXPECT_TRUE(rows->item(saved, 0)->font().bold());
    save_shot(host.grab(), "lite_panels");
}

} // namespace
} // namespace zelk::test
