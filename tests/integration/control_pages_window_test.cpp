// The Logger Control window's Channel and Probe Setup, Alarm Conditions and Pager pages
// offscreen against the simulated logger behind the USB cable: the channel tabs and groups,
// the mA hand-over, the editor driven from code as other windows drive it, the page-1 image
// an alarm and a pager write leave in the logger (byte for byte against the layout), the
// failures that must stay visible, the three-pair layout's page 8, the test dial-out, and
// pictures of the three pages.
#include "app/openers.h"
#include "app/publics.h"
#include "front/humidity_key_ui.h"
#include "front/toolbar_actions.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "logger_model/config_image.h"
#include "production/bulk_humidity.h"
#include "setup/alarm_page_widget.h"
#include "setup/alarm_select_widget.h"
#include "setup/calibration_widget.h"
#include "setup/channel_page_widget.h"
#include "setup/channel_tabs_widget.h"
#include "setup/logger_control_window.h"
#include "setup/ma_channel_setup_window.h"
#include "setup/pager_page_widget.h"
#include "setup/setup_openers_ui.h"
#include "shots.h"
#include "test_helpers.h"
#include "window_helpers.h"

#include "app/caption.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

class ControlPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(l_.started);
        s().app().hooks.press_toolbar = [](ToolbarMember m) { return toolbar_press(m); };
        register_setup_openers(openers());
        s().tables().go("options", 1);
        s().tables().replace("options", "autoctrl", false);
    }
    void TearDown() override {
        close_all_windows();
        QDir::setCurrent(start_folder_);
    }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }

    // The ZN-5 of the fixture with its battery channel 4 fitted (probe 44).
    static QByteArray type60_image() {
        QByteArray img = Type60Logger::image(10);
        img[off::kProbes + 3] = 44;
        img[off::kModes + 3] = char(0x81);
        put(img, 256 + off::kUser, text("River Gauge 4", 60));
        return img;
    }
    // A KV-RX (type 101) with remote channels; channel 2 a 4-20 mA input, channel 16 fitted.
    void type101() {
        QByteArray p0 = page0(101, 1234, 600, {1, 2, 5}, {16});
        p0[off::kProbes + 1] = 22;
        p0[off::kRprobes] = char(118);
        logger().set_has_remote(true);
        for (int page = 2; page <= 7; ++page)
            logger().set_page(page, cal_page("Block " + QByteArray::number(page)));
        logger().set_page(8, QByteArray(256, '\0'));
        image_ = p0 + page1("KV-RX test");
    }
    ZelkControl* open() {
        logger().set_config_image(image_);
        ConnectionMade();
        EXPECT_TRUE(p().sys_connected) << p().errormessage.data();
        EXPECT_TRUE(toolbar_press(ToolbarMember::Command5));
        ZelkControl* w = find_zelk_control();
        logger().clear_wire_log();
        s().display.status_texts.clear();
        return w;
    }
    QByteArray last_status() {
        return s().display.status_texts.isEmpty() ? "" : s().display.status_texts.last().trimmed();
    }

    QByteArray image_ = type60_image();
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

TEST_F(ControlPagesTest, ChannelTabsAndGroups) {
    ZelkControl* w = open();
    ASSERT_TRUE(w);
    ChannelSetupPage* page = w->Page4();
    EXPECT_TRUE(page->Optiongroup1()->isHidden()); // no remote channels
    ASSERT_EQ(page->Pageframe1()->count(), 5);
    EXPECT_EQ(page->Pageframe1()->tabText(0), "Air Temp (Ch1)");
    EXPECT_EQ(w->Calibration1()->channel(), 1);
    page->Pageframe1()->tab(2)->click();
    EXPECT_EQ(w->Calibration1()->channel(), 3);
    EXPECT_EQ(w->Calibration1()->label("Label7")->text(), "Logger Channel Number 3 Name");
    close_zelk_control();
    settle();

    // Remote channels: 15 tabs for channels 16-30, the mA input handed to its window.
    QVariantList ma;
    openers().set("zelk_ma_channel_setup", [&ma](const QVariantList& args) {
        ma = args;
        return QVariant();
    });
    type101();
    w = open();
    ASSERT_TRUE(w);
    page = w->Page4();
    EXPECT_FALSE(page->Optiongroup1()->isHidden());
    EXPECT_EQ(page->Pageframe1()->count(), 15);
    page->choose_tab(1);
    EXPECT_TRUE(w->Calibration1()->is_mA());
    EXPECT_EQ(ma, (QVariantList{2, "Channel", "Ch", "C"}));
    ma.clear();
    page->choose_group(2);
    EXPECT_EQ(page->option_value(), 2);
    EXPECT_EQ(page->Pageframe1()->count(), 15);
    EXPECT_EQ(page->Pageframe1()->tabText(0), "Block 5 (Ch16)");
    EXPECT_EQ(page->Pageframe1()->currentIndex(), 0);
    EXPECT_EQ(w->Calibration1()->channel(), 16);
    EXPECT_FALSE(w->Calibration1()->text(15)->isHidden());
    page->choose_tab(14);
    EXPECT_EQ(w->Calibration1()->channel(), 30);
    page->choose_group(1);
    EXPECT_EQ(w->Calibration1()->channel(), 1);
    EXPECT_TRUE(w->Calibration1()->text(15)->isHidden());
    EXPECT_TRUE(ma.isEmpty()); // no mA window for other channels or on a switch
}

TEST_F(ControlPagesTest, OtherWindowsDriveTheEditorByItsControlsNames) {
    logger().set_realtime_body(sim::SimLogger::realtime_body(10, {1000, 20, 36000}, 0));
    ZelkControl* w = open();
    ASSERT_TRUE(w);
    w->set_current_page(4);
    QWidget* panel = w->findChild<QWidget*>("Calibration1");
    ASSERT_TRUE(panel);
    // The battery calibration of the production stations: channel 4, locked for the user.
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "reload", Q_ARG(int, 4)));
    auto* read = panel->findChild<QPushButton*>("Command6");
    auto* single = panel->findChild<QPushButton*>("Command4");
    auto* write = panel->findChild<QPushButton*>("Command9");
    ASSERT_TRUE(read && single && write);
    EXPECT_FALSE(single->isEnabled());
    EXPECT_TRUE(write->isEnabled());
    bool known = false;
    QMetaObject::invokeMethod(panel, "press", Q_RETURN_ARG(bool, known),
                              Q_ARG(QString, "Command6"));
    EXPECT_TRUE(known);
    panel->findChild<QLineEdit*>("Text6")->setText("3.6");
    QMetaObject::invokeMethod(panel, "press", Q_RETURN_ARG(bool, known),
                              Q_ARG(QString, "Command4"));
    const double gain = 3.6 / p().rt_cal[3];
    EXPECT_NEAR(panel->findChild<QLineEdit*>("Text11")->text().toDouble(), gain, 1e-8);
    QMetaObject::invokeMethod(panel, "press", Q_RETURN_ARG(bool, known),
                              Q_ARG(QString, "Command9"));
    EXPECT_EQ(logger().pages_written(), QList<int>{2});
    // The decoder's channel 11 battery probe of a logger last set up by the other program is
    // not a channel of this type: the probe string stays the logger's.
    EXPECT_EQ(s().master().get("ch11probe").integer(), 44);
    EXPECT_EQ(RegistryRecord::padded(s().master(), "probes", '\0').toHex(),
              "0102002c0000000000000000000000");
    EXPECT_NEAR(s().master().get("ch4calgain").number(), gain, 1e-8);

    // Typing into the scale clears the actual values; putting a value from code does not.
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "reload", Q_ARG(int, 1)));
    auto* text3 = panel->findChild<QLineEdit*>("Text3");
    auto* text6 = panel->findChild<QLineEdit*>("Text6");
    text6->setText("12");
    panel->findChild<QLineEdit*>("Text4")->setText("2");
    EXPECT_EQ(text6->text(), "12");
    text3->setFocus();
    QTest::keyClicks(text3, "5");
    EXPECT_EQ(text6->text(), "0");
    // "h" on Read shows the raw count in hexadecimal.
    CalibrationWidget* c = w->Calibration1();
    logger().set_realtime_body(sim::SimLogger::realtime_body(10, {43519, 20, 36000}, 0));
    QTest::keyClick(read, Qt::Key_H);
    EXPECT_EQ(c->text(12)->text(), "A9FF hex");
}

TEST_F(ControlPagesTest, TheHumidityHotKeyPutsItsCalibrationIntoTheEditor) {
    ZelkControl* w = open();
    ASSERT_TRUE(w);
    w->set_current_page(4);
    CalibrationWidget* c = w->Calibration1();
    humidity_points() = {2000, 1000}; // gain 38.7 / 1000, offset -(36 - 38.7)
    ASSERT_TRUE(calchumidity_into(w));
    EXPECT_NEAR(c->text(10)->text().toDouble(), 2.7, 1e-9);
    EXPECT_NEAR(c->text(11)->text().toDouble(), 0.0387, 1e-12);
    bool known = false;
    QMetaObject::invokeMethod(c, "press", Q_RETURN_ARG(bool, known), Q_ARG(QString, "Command9"));
    EXPECT_EQ(logger().pages_written(), QList<int>{2});
    EXPECT_NEAR(s().master().get("ch1caloff").number(), 2.7, 1e-6);
    EXPECT_NEAR(s().master().get("ch1calgain").number(), 0.0387, 1e-9);

    humidity_points() = {1000, 1000};
    EXPECT_FALSE(calchumidity_into(w));
    EXPECT_NEAR(c->text(10)->text().toDouble(), 2.7, 1e-9);
    EXPECT_FALSE(calchumidity_into(nullptr));
}

// An empty or zero gain would make every reading of the channel the same value: Write refuses
// it, from the user's box or from the mA window, and sends nothing.
TEST_F(ControlPagesTest, AnEmptyOrZeroGainIsRefusedAndNothingIsSent) {
    type101();
    ZelkControl* w = open();
    ASSERT_TRUE(w);
    w->set_current_page(4);
    CalibrationWidget* c = w->Calibration1();
    const struct {
        int box; // 11 calibration gain, 4 scale gain
        const char* text;
        const char* title;
    } cases[] = {{11, "", "Calibration Gain Not Valid"},
                 {11, "0", "Calibration Gain Not Valid"},
                 {4, "", "Scaling Gain Not Valid"},
                 {4, "0.000", "Scaling Gain Not Valid"}};
    for (const auto& k : cases) {
        c->reload(1);
        c->text(10)->setText("0.5");
        c->text(k.box)->setText(k.text);
        s().display.boxes.clear();
        c->button("Command9")->click();
        ASSERT_FALSE(s().display.boxes.empty()) << k.box << " " << k.text;
        EXPECT_EQ(s().display.boxes.back().title, k.title);
        EXPECT_TRUE(logger().pages_written().isEmpty()) << k.box << " " << k.text;
        EXPECT_TRUE(logger().wire_log().received().isEmpty());
        EXPECT_EQ(s().master().get("ch1calgain").number(), 1);
        EXPECT_EQ(s().master().get("ch1caloff").number(), 0);
        EXPECT_EQ(s().master().get("ch1sclgain").number(), 1);
        EXPECT_TRUE(c->editor().changed());
        s().dialogs.answers = {Answer::Cancel}; // leaving the channel: not written
    }

    // The mA window's equal ends give a scale gain of 0: refused in the same way.
    s().dialogs.answers = {Answer::Cancel};
    w->Page4()->choose_tab(1); // channel 2, the 4-20 mA input
    MaChannelSetupWindow* ma = find_zelk_ma_channel_setup();
    ASSERT_TRUE(ma);
    ma->setup_page(1).low->setValue(7);
    ma->setup_page(1).high->setValue(7);
    s().display.boxes.clear();
    ma->setup_page(1).send->click();
    ASSERT_FALSE(s().display.boxes.empty());
    EXPECT_EQ(s().display.boxes.back().title, "Scaling Gain Not Valid");
    EXPECT_TRUE(logger().pages_written().isEmpty());
    EXPECT_EQ(s().master().get("ch2sclgain").number(), 1);

    // A gain typed back goes out.
    c->text(4)->setText("2");
    c->button("Command9")->click();
    EXPECT_EQ(logger().pages_written(), QList<int>{2});
    EXPECT_EQ(s().master().get("ch2sclgain").number(), 2);
}

// An older logger that logs keeps its state in the low nibble of its status: types 10 and 11
// carry channel 1's readings above it (a type 10 started with Max and Min has 51).
TEST_F(ControlPagesTest, AnOlderLoggerThatLogsIsAskedToStopBeforeItsCalibration) {
    const struct {
        int type, status;
        bool logging;
    } cases[] = {{10, 3, true},  {10, 19, true}, {10, 35, true}, {10, 51, true},
                 {11, 67, true}, {10, 0, false}, {10, 1, false}};
    for (const auto& k : cases) {
        logger().set_type(k.type);
        image_ = older_kw_image(k.type, k.status);
        ZelkControl* w = open();
        ASSERT_TRUE(w) << k.status;
        w->set_current_page(4);
        CalibrationWidget* c = w->Calibration1();
        const QByteArray before = logger().config_image();
        c->text(10)->setText("0.25");
        s().dialogs.boxes.clear();
        s().dialogs.answers = {Answer::No};
        c->button("Command9")->click();
        if (k.logging) {
            EXPECT_EQ(
                s().dialogs.titles(),
                QByteArrayList{"Can not write configeration Values while this logger is running"})
                << k.status;
            EXPECT_EQ(logger().config_image(), before) << k.status; // No: nothing written
            EXPECT_EQ(logger().stop_count(), 0);
            EXPECT_TRUE(c->editor().changed());
        } else {
            EXPECT_TRUE(s().dialogs.titles().isEmpty()) << k.status;
            EXPECT_EQ(quint8(logger().config_image()[87]), 25) << k.status; // 0.25 as T()
        }
        close_zelk_control();
        settle();
    }
}

// Page 1 as the layout lays it out (bytes counted from 1), for a dual-SMS logger.
QByteArray expected_page1(StoreApp& s, const QByteArray& dial1, const QByteArray& resp1,
                          const QByteArray& dial2, const QByteArray& resp2) {
    QByteArray e(256, '\0');
    const auto at = [&e](int from, const QByteArray& bytes) {
        e.replace(from - 1, bytes.size(), bytes);
    };
    const auto slot = [](const QByteArray& text) { return text.leftJustified(30, ' ', true); };
    dbf::Table& m = s.master();
    at(1, QByteArray(1, char(m.get("stdbaud").integer())));
    at(2, QByteArray(1, char(m.get("dlbaud").integer())));
    at(3, RegistryRecord::padded(m, "alarms", '\0'));
    at(27, QByteArray(1, char(m.get("alarmwait").integer())));
    at(28, QByteArray(1, char(m.get("almretime").integer())));
    at(29, QByteArray(1, char(m.get("almrenum").integer())));
    at(30, slot(dial1));
    at(60, slot(resp1));
    const QStringList version = getversion().split('.');
    at(90, QByteArray(1, char(version.value(0).toInt() + 50)));
    at(91, QByteArray(1, char(version.value(1).toInt())));
    at(92, text("River Gauge 4", 60));
    at(153, RegistryRecord::padded(m, "alarmdir", '\0'));
    at(154, le(m.get("refcalgain").integer(), 2));
    at(156, QByteArray(1, char(m.get("pagstrwait").integer())));
    at(157, QByteArray(1, char(m.get("systype").integer())));
    at(174, slot(dial2));
    at(204, slot(resp2));
    return e;
}

// An alarm value out of the sensor's range is told once for each value entered, not at every
// focus change or tick of an output; a value stored in between makes the next refusal come
// again.
TEST_F(ControlPagesTest, TheAlarmOutOfRangeBoxComesOncePerValue) {
    ZelkControl* w = open();
    ASSERT_TRUE(w);
    w->set_current_page(5);
    AlarmSelectWidget* first = w->Page5()->editors()[0];
    first->channel_list()->setCurrentIndex(1);
    const auto refusals = [this] {
        int n = 0;
        for (const auto& b : s().display.boxes)
            n += b.title == "Out of range";
        return n;
    };
    s().display.boxes.clear();
    first->value_box()->setValue(1e9);
    for (int k = 0; k < 3; ++k)
        emit first->value_box()->editingFinished(); // the box loses the focus
    first->check(1)->setChecked(true);
    EXPECT_EQ(refusals(), 1);
    first->value_box()->setValue(2e9);
    emit first->value_box()->editingFinished();
    emit first->value_box()->editingFinished();
    EXPECT_EQ(refusals(), 2);
    first->enter_value(25);
    first->enter_value(2e9);
    EXPECT_EQ(refusals(), 3);
    EXPECT_EQ(first->editor().data()[0] & 0x9F, 0x80) << "the value stored is the last good one";
}

TEST_F(ControlPagesTest, AlarmAndPagerWritesLeaveThePage1OfTheLayout) {
    ZelkControl* w = open();
    ASSERT_TRUE(w);
    // A dual-SMS logger, its other page-1 fields set.
    s().submaster().replace("dualsms", true);
    dbf::Table& m = s().master();
    m.replace("stdbaud", 5);
    m.replace("dlbaud", 8);
    m.replace("refcalgain", 0x1234);
    m.replace("pagstrwait", 4);
    m.replace("almretime", 2);
    m.replace("almrenum", 3);
    m.replace("alarmstr1", "Not sent");

    w->set_current_page(5);
    AlarmConditionsPage* alarms = w->Page5();
    ASSERT_EQ(alarms->aChannels().size(), 4); // No Alarm, channels 1, 2 and 4
    AlarmSelectWidget* first = alarms->editors()[0];
    first->channel_list()->setCurrentIndex(1);
    first->enter_value(25);
    first->check(1)->setChecked(true);
    alarms->alarmwait()->setValue(30);
    alarms->press_write();
    EXPECT_EQ(logger().alarm_resets(), 1);
    const QByteArray condition = RegistryRecord::padded(m, "alarms", '\0').left(4);
    EXPECT_EQ(quint8(condition[0]) & 0x9F, 0x80); // channel 1, condition set
    EXPECT_EQ(quint8(condition[3]), 0x80 | 0x01); // first output, own mask bit
    EXPECT_EQ(m.get("alarmwait").integer(), 30);
    const QByteArray unset = QByteArray(1, '\0');
    EXPECT_EQ(logger().page(1), expected_page1(s(), unset, unset, unset, unset));
    EXPECT_FALSE(p().disablecomputeralarm);

    // The pager page: two pairs, the first as SMS.
    w->set_current_page(6);
    PagerStringsPage* pager = w->Page6();
    ASSERT_EQ(pager->layout(), PagerLayout::TwoPairs);
    EXPECT_FALSE(pager->panel(PagerLayout::TwoPairs)->isHidden());
    EXPECT_TRUE(pager->spin(0)->isHidden());
    pager->sms(1)->setChecked(true);
    pager->modemstring(1)->setText("0412\"\rATD999"); // would add a modem command
    pager->modemstring(2)->setText("Tank high");
    pager->press_write();
    ASSERT_FALSE(s().display.boxes.empty());
    EXPECT_EQ(s().display.boxes.back().text, kBadSmsNumberText);
    EXPECT_TRUE(m.get("alarmdial1").text().isEmpty()); // nothing stored or sent
    EXPECT_EQ(logger().pages_written().size(), 1);
    pager->modemstring(1)->setText("+61400111222");
    pager->modemstring(3)->setText("ATDT5551234");
    pager->press_add_control(3); // CR
    pager->modemstring(4)->setText("  Alarm two ");
    pager->press_write();
    EXPECT_EQ(logger().pages_written(), (QList<int>{1, 1}));
    const QByteArray z(1, '\0');
    EXPECT_EQ(logger().page(1),
              expected_page1(s(), "AT\rAT+CMGS=\"+61400111222\"\r" + z, "Tank high\x1a" + z,
                             "ATDT5551234\r" + z, "Alarm two" + z));
    EXPECT_EQ(logger().alarm_resets(), 1); // a pager write resets nothing
    EXPECT_TRUE(last_status().endsWith("Configuration Page 2 Successful"));
    save_shot(w->grab(), "logger_control_pager");

    // Shown again: the SMS pair comes back as number and message.
    pager->sms(1)->setChecked(false);
    w->set_current_page(5); // the status page would read the logger (and its type) anew
    w->set_current_page(6);
    EXPECT_TRUE(pager->sms(1)->isChecked());
    EXPECT_EQ(pager->modemstring(1)->text(), "+61400111222");
    EXPECT_EQ(pager->modemstring(2)->text(), "Tank high");
    EXPECT_FALSE(pager->sms(2)->isChecked());

    w->set_current_page(5);
    save_shot(w->grab(), "logger_control_alarms");
}

TEST_F(ControlPagesTest, AFailedPage1WriteStaysInSightAfterTheReset) {
    ZelkControl* w = open();
    ASSERT_TRUE(w);
    w->set_current_page(5);
    logger().set_fault('L', sim::Misbehaviour::bad_checksum());
    w->Page5()->alarmwait()->setValue(12);
    w->Page5()->press_write();
    EXPECT_EQ(logger().alarm_resets(), 1);
    EXPECT_TRUE(last_status().contains("Alarm Configuration Write Failed ~ Checksum Failed"))
        << last_status().data();
    EXPECT_EQ(s().master().get("alarmwait").integer(), 12); // the record keeps the set-up
    EXPECT_FALSE(p().comm_port_in_use);
}

TEST_F(ControlPagesTest, ThreePairsGoToPage8ThenPage1) {
    type101();
    ZelkControl* w = open();
    ASSERT_TRUE(w);
    w->set_current_page(6);
    PagerStringsPage* pager = w->Page6();
    ASSERT_EQ(pager->layout(), PagerLayout::ThreePairs);
    EXPECT_FALSE(pager->spin(2)->isHidden());
    s().tables().replace("options", "modemstr", "ATDT");
    s().tables().replace("options", "alarmnum", " 5550001 ");
    s().tables().replace("options", "alarmmesg", "77");
    pager->press_default(2);
    EXPECT_EQ(pager->modemstring(3)->text(), "ATDT5550001");
    EXPECT_EQ(pager->modemstring(4)->text(), "77");
    pager->modemstring(1)->setText("ATDT111");
    pager->spin(0)->setValue(15);
    pager->spin(2)->setValue(9);
    logger().set_fault('L', sim::Misbehaviour::bad_checksum(1)); // page 8's write only
    pager->press_write();
    EXPECT_EQ(logger().pages_written(), (QList<int>{8, 1}));
    EXPECT_EQ(logger().page(8).left(8), QByteArray("ATDT111\0", 8));
    EXPECT_EQ(logger().page(8).mid(60, 12), QByteArray("ATDT5550001\0", 12));
    EXPECT_EQ(quint8(logger().page(1)[27]), 15); // almretime
    EXPECT_EQ(quint8(logger().page(1)[155]), 9); // pagstrwait
    // Page 8's failure is the last word, not hidden by page 1's success.
    EXPECT_TRUE(last_status().endsWith("Modem String Write Failed ~ Checksum Failed"))
        << last_status().data();

    pager->press_test();
    EXPECT_EQ(logger().alarm_tests(), 1);
    EXPECT_TRUE(last_status().endsWith("Logger Test Successful"));
    save_shot(w->grab(), "logger_control_pager_three");

    w->set_current_page(4);
    w->Page4()->choose_group(2);
    process_events(5);
    save_shot(w->grab(), "logger_control_channels");
}

} // namespace
} // namespace zelk::test
