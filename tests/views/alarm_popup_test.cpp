/*
 * Drives the alarm pop-up's logic without a window and checks what it sends to the bell, the
 * switch it shares through publics, and where the pop-ups go. A fake bell records each sound
 * choice and ring, and take() hands over the record and empties it, so each check sees only what
 * came after the last one. The repeat runs on the test's manual clock: advancing it fires the
 * ticks, with no real waiting.
 */
#include "app/publics.h"
#include "app_fixture.h"
#include "clock_ticker.h"
#include "fake_bell.h"
#include "views/alarm_popup.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class AlarmPopupTest : public test::AppTest {
  protected:
    // The bell and the ticker maker are put in place before a test builds its pop-up, so that the
    // pop-up rings and ticks through the fakes. sound_ is the entry the fake bell records when the
    // alarm sound is chosen.
    AlarmPopupTest() : bell_(std::make_shared<test::FakeBell>()) {
        set_alarm_bell(bell_);
        set_ticker_maker([this] { return std::make_unique<test::ClockTicker>(*clock_); });
        sound_ = "sound " + alarm_sound_path();
    }
    std::shared_ptr<test::FakeBell> bell_;
    QString sound_;
};

TEST_F(AlarmPopupTest, SoundsEveryThreeSecondsUntilMuted) {
    AlarmPopupLogic popup(1);
    popup.activated();
    // The first ring comes on activation itself, before any time has passed.
    EXPECT_EQ(bell_->take(), (QStringList{sound_, "ring"}));
    clock_->advance(9000);
    // 9000 ms hold three periods of 3000 ms. The sound is chosen anew before each ring.
    EXPECT_EQ(bell_->take(), (QStringList{sound_, "ring", sound_, "ring", sound_, "ring"}));
    popup.mute();
    // Muting goes back to the default sound first and then rings once, so the last ring is not the
    // alarm sound.
    EXPECT_EQ(bell_->take(), (QStringList{"default", "ring"}));
    EXPECT_FALSE(popup.sounding());
    clock_->advance(30000);
    EXPECT_EQ(bell_->rings(), 0);
    // Another window had the focus; back on the pop-up the alarm sounds again.
    popup.activated();
    clock_->advance(3000);
    // One ring at once on activation and one after the 3000 ms.
    EXPECT_EQ(bell_->rings(), 2);
}

TEST_F(AlarmPopupTest, QuitRingsTheDefaultSoundForOutputOneOnly) {
    for (const int output : {1, 2}) {
        SCOPED_TRACE(output);
        AlarmPopupLogic popup(output);
        popup.activated();
        // Throws away the ring of the activation, so that only what quit sends is compared.
        bell_->take();
        popup.quit();
        const QStringList expected =
            output == 1 ? QStringList{"default", "ring"} : QStringList{"default"};
        EXPECT_EQ(bell_->take(), expected);
        // Two periods long: a ticker left running would have rung twice by now.
        clock_->advance(6000);
        EXPECT_EQ(bell_->rings(), 0);
    }
}

TEST_F(AlarmPopupTest, ComputerAlarmSwitch) {
    AlarmPopupLogic popup(2);
    popup.activated();
    bell_->take();
    // Reset while the switch is already off changes nothing the user notices.
    popup.reset_logger_alarm();
    EXPECT_FALSE(publics().disablecomputeralarm);
    EXPECT_TRUE(popup.sounding());
    EXPECT_TRUE(bell_->take().isEmpty());
    popup.disable_computer_alarm();
    EXPECT_TRUE(publics().disablecomputeralarm);
    EXPECT_FALSE(popup.sounding());
    EXPECT_EQ(bell_->take(), (QStringList{"default", "ring"}));
    // Clears the switch without a sound; the alarm does not start ringing at this point.
    popup.reset_logger_alarm();
    EXPECT_FALSE(publics().disablecomputeralarm);
    EXPECT_TRUE(bell_->take().isEmpty());
}

TEST_F(AlarmPopupTest, ClosedByTheDisplayGoesQuietWithoutARing) {
    AlarmPopupLogic popup(1);
    popup.activated();
    bell_->take();
    popup.closed_by_display();
    // The default sound is put back as after quit, but without the ring that quit gives for output
    // 1.
    EXPECT_EQ(bell_->take(), (QStringList{"default"}));
    clock_->advance(6000);
    EXPECT_EQ(bell_->rings(), 0);
}

TEST_F(AlarmPopupTest, PlacesAndColours) {
    const QRect main(100, 50, 1000, 700);
    // The pop-up is 600 wide and centred across the main window: 100 + (1000 - 600) / 2 = 300, and
    // 5 below its top, 50 + 5 = 55. Output 2 stands 200 lower.
    EXPECT_EQ(alarm_popup_position(1, main), QPoint(300, 55));
    EXPECT_EQ(alarm_popup_position(2, main), QPoint(300, 255)); // below the red one
    // A main window narrower than the pop-up gives a negative place, which is kept: (401 - 600) /
    // 2 is -99 in whole numbers, rounded towards zero.
    EXPECT_EQ(alarm_popup_position(1, QRect(0, 0, 401, 300)), QPoint(-99, 5));
    EXPECT_EQ(alarm_popup_look(1).background, (Rgb{255, 0, 0}));
    EXPECT_EQ(alarm_popup_look(2).background, (Rgb{255, 255, 0}));
    EXPECT_TRUE(alarm_sound_path().endsWith("/zelk_alarm.wav"));
}

} // namespace
} // namespace zelk
