/*
 * Checks the pop-up as a real window: its look, its texts and place over the main window, its
 * buttons, and the opening and closing of pop-ups by output number. The buttons are clicked in
 * code and the sound is followed through a fake bell and a ticker on the manual clock. Activation
 * is called on the logic directly, so the tests do not depend on which window has the focus.
 */
#include "app/publics.h"
#include "app_fixture.h"
#include "clock_ticker.h"
#include "fake_bell.h"
#include "shots.h"
#include "views/alarm_popup_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zelk {
namespace {

class AlarmPopupWindowTest : public test::AppTest {
  protected:
    AlarmPopupWindowTest() : bell_(std::make_shared<test::FakeBell>()) {
        set_alarm_bell(bell_);
        set_ticker_maker([this] { return std::make_unique<test::ClockTicker>(*clock_); });
        // The first name carries trailing blanks, as a fixed-width table field does, so the label
        // test can show that they are cut off.
        tables_->add_record("master", {{"alarm1name", "High Level  "}, {"alarm2name", "Low"}});
        main_.setObjectName("zelk_main");
        main_.setGeometry(100, 80, 1000, 700);
    }
    // Pop-ups from open_alarm_popup that are still open have no owner in the tests. They are
    // deleted here, while bell_ and main_ still exist, so that none is left over for the next
    // test.
    ~AlarmPopupWindowTest() override {
        for (int output : {1, 2})
            for (AlarmPopup* p : open_alarm_popups(output))
                delete p;
    }
    std::shared_ptr<test::FakeBell> bell_;
    QWidget main_;
};

TEST_F(AlarmPopupWindowTest, RedAboveYellowWithTheNameAndText) {
    // Both are locals with main_ as parent. They are destroyed at the end of the test and leave
    // its list of children before main_ itself goes.
    AlarmPopup red(1, "High Level Triggered, No Alarm Conditions, ", &main_);
    AlarmPopup yellow(2, "Low Triggered, ", &main_);
    EXPECT_EQ(red.objectName(), "alarm1");
    EXPECT_EQ(yellow.objectName(), "alarm2");
    EXPECT_EQ(red.windowTitle(), "Alarm");
    EXPECT_TRUE(red.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(red.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(yellow.palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(red.findChild<QLabel*>("alarmname")->text(), "High Level");
    EXPECT_EQ(red.findChild<QLabel*>("alarmtext")->text(),
              "High Level Triggered, No Alarm Conditions, ");
    EXPECT_EQ(red.width(), 600);
    // Measured from the frame's corner and not from the geometry set above, since a window frame
    // can shift the two apart.
    const QPoint main_corner = main_.frameGeometry().topLeft();
    // (1000 - 600) / 2 = 200 across and 5 down; the yellow one is 200 lower, so both can be read
    // at once.
    EXPECT_EQ(red.pos(), main_corner + QPoint(200, 5));
    EXPECT_EQ(yellow.pos(), main_corner + QPoint(200, 205));
    EXPECT_FALSE(red.findChild<QPushButton*>("mute")->accessibleName().isEmpty());
    test::save_shot(red.grab(), "alarm1");
}

TEST_F(AlarmPopupWindowTest, ButtonsDriveTheSound) {
    AlarmPopup* popup = open_alarm_popup(1, "High Level Triggered, ");
    popup->logic().activated();
    clock_->advance(3000);
    // One ring on activation and one after 3000 ms. Opening the window adds none.
    EXPECT_EQ(bell_->rings(), 2);
    bell_->take();
    popup->findChild<QPushButton*>("mute")->click();
    EXPECT_EQ(bell_->take(), (QStringList{"default", "ring"}));
    popup->findChild<QPushButton*>("disable")->click();
    EXPECT_TRUE(publics().disablecomputeralarm);
    popup->findChild<QPushButton*>("reset")->click();
    EXPECT_FALSE(publics().disablecomputeralarm);
    EXPECT_TRUE(popup->isVisible()); // none of these closes it
    // Drops the sounds of the disable and reset buttons before quit is checked.
    bell_->take();
    popup->findChild<QPushButton*>("quit")->click();
    // The pointer is still used after quit, so closing must hide the window and not delete it at
    // once.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(bell_->take(), (QStringList{"default", "ring"}));
}

TEST_F(AlarmPopupWindowTest, TheDisplayClosesEveryPopUpOfTheOutput) {
    open_alarm_popup(1, "a");
    open_alarm_popup(1, "b");
    AlarmPopup* other = open_alarm_popup(2, "c");
    // Only the pop-up of output 2 is set sounding, so the check after the first close shows that
    // closing output 1 does not silence it.
    other->logic().activated();
    // A second pop-up for the same output is added beside the first and does not replace it.
    EXPECT_EQ(open_alarm_popups(1).size(), 2);
    close_alarm_popups(1);
    EXPECT_TRUE(open_alarm_popups(1).isEmpty());
    EXPECT_EQ(open_alarm_popups(2).size(), 1);
    EXPECT_TRUE(other->logic().sounding());
    bell_->take();
    close_alarm_popups(2);
    EXPECT_EQ(bell_->take(), (QStringList{"default"})); // quiet, no ring
}

} // namespace
} // namespace zelk
