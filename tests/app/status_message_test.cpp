/*
 * Checks how message_display builds the status line, drives the wait window and writes the status
 * log. A call joins the link status or the task list name to the message, restarts the message
 * timer, and compares waitwindowmesg with waitwindowoldmessage to decide whether the window
 * changes. The tests steer it through the fields of publics() and read the result from the
 * fixture's display and tables.
 */
#include "app/publics.h"
#include "app/status_message.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

class StatusMessageTest : public test::AppTest {};

TEST_F(StatusMessageTest, StatusLineCarriesTheLinkStatusAndArmsTheTimer) {
    publics().sys_status = "Not Connected";
    EXPECT_TRUE(message_display("Downloading..."));
    EXPECT_EQ(display_.last_status(), "  Not Connected  Downloading...");
    EXPECT_EQ(display_.message_timer_starts, 1);
    message_display(" ");
    EXPECT_EQ(display_.message_timer_starts, 2);
    EXPECT_EQ(idle_status_text(), "  Not Connected  ");
}

TEST_F(StatusMessageTest, WaitWindowShowsEachTextOnceAndClearInAnyCase) {
    publics().waitwindowcol = 40;
    publics().waitwindowrow = 12;
    publics().waitwindowmesg = "Connecting to Logger - Please Wait...";
    message_display("a");
    // The text equals waitwindowoldmessage by now, so no second window is opened.
    message_display("b");
    ASSERT_EQ(display_.wait_windows.size(), 1);
    EXPECT_EQ(display_.wait_windows[0], "Connecting to Logger - Please Wait...");
    EXPECT_EQ(display_.wait_row, 12);
    // The text has 37 characters; half of that, rounded down to 18, is taken from column 40, so
    // the window is centred and starts at 22.
    EXPECT_EQ(display_.wait_column, 40 - 37 / 2);
    EXPECT_EQ(publics().waitwindowoldmessage, "Connecting to Logger - Please Wait...");

    // A longer text that begins with the shown one is a new text.
    publics().waitwindowmesg = "Connecting to Logger - Please Wait... 50%";
    message_display("c");
    EXPECT_EQ(display_.wait_windows.size(), 2);

    publics().waitwindowmesg = "CLEAR";
    message_display("d");
    EXPECT_FALSE(display_.wait_open);
    EXPECT_EQ(publics().waitwindowoldmessage, "Clear");

    // A text that merely begins with "Clear" is shown, not taken for the clear request.
    publics().waitwindowmesg = "Clearing memory";
    message_display("e");
    EXPECT_TRUE(display_.wait_open);
    EXPECT_EQ(display_.wait_windows.last(), "Clearing memory");
}

TEST_F(StatusMessageTest, TaskListNamesTheStatusLineButTheLogKeepsTheLinkStatus) {
    // Open from the start, so the empty log below is due to the flag and not to a missing table.
    tables_->open("statuslog");
    publics().sys_status = "Logger Connected";
    message_display("off");
    EXPECT_EQ(tables_->reccount("statuslog"), 0); // logging is off

    publics().statuslog = true;
    publics().tasklist_op = true;
    publics().tasklistname = "Nightly";
    message_display("Ping");
    EXPECT_EQ(display_.last_status(), "  Task List >>> Nightly  Ping");
    ASSERT_EQ(tables_->reccount("statuslog"), 1);
    // The log line has no leading blanks and carries sys_status even while the status line shows
    // the task list.
    EXPECT_EQ(tables_->records("statuslog")[0].value("message").toByteArray(),
              "Logger Connected  Ping");
    EXPECT_EQ(idle_status_text(), "  Task List >>> Nightly...waiting");
}

TEST_F(StatusMessageTest, LoggingWithoutTheTableOpenLosesNothingElse) {
    publics().statuslog = true;
    EXPECT_TRUE(message_display("no table"));
    EXPECT_EQ(display_.last_status(), "  Not Connected  no table");
}

} // namespace
} // namespace zelk
