/*
 * Checks that beforepreview hides the status bar without arming a timer, and that afterpreview
 * shows it again, starts both timers and writes the status line twice while 100 ms pass on the
 * test clock.
 */
#include "app/main_timers.h"
#include "app/publics.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class MainTimersTest : public test::AppTest {};

TEST_F(MainTimersTest, PreviewHooksSwitchStatusBarAndTimers) {
    beforepreview();
    EXPECT_FALSE(display_.status_bar_visible);
    EXPECT_EQ(display_.message_timer_starts, 0);

    publics().sys_status = "Logger Connected";
    // The preview's own status text changes sys_status while afterpreview waits.
    clock_->schedule(50, [this] { publics().sys_status = "Disconnected"; });
    afterpreview();
    EXPECT_TRUE(display_.status_bar_visible);
    EXPECT_EQ(display_.message_timer_starts, 1);
    EXPECT_EQ(display_.timer1_starts, 1);
    // The change at 50 ms falls inside this 100 ms, so the two texts differ.
    EXPECT_EQ(clock_->elapsed_ms(), 100);
    ASSERT_EQ(display_.status_texts.size(), 2);
    EXPECT_EQ(display_.status_texts[0], "  Logger Connected  ");
    EXPECT_EQ(display_.status_texts[1], "  Disconnected  ");
}

} // namespace
} // namespace zelk
