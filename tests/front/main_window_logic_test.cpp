// The main window's timers, first activation and port events, and the History window's
// removals, without windows.
#include "app/publics.h"
#include "app/status_message.h"
#include "app/toolbar_state.h"
#include "front/history.h"
#include "front/main_window_logic.h"
#include "front_fixture.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "sim_logger.h"
#include "sim_pty.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Log keeps the names of the entries that a tick or an activation ran, and the pseudo-terminal
// gives the link a real port to hold. A test can then tell what ran, and whether the port was
// released, without any window.
class MainWindowLogicTest : public FrontTest {
  protected:
    // The five entries become recorders, so running one leaves its name in log.calls. The port is
    // open before each test body, so a later is_open() of false means the code under test closed
    // it.
    MainWindowLogicTest() {
        for (const char* name : {"zelk_factory", "zelk_assistant", "zelk_manual_task",
                                 "revo_engine", "zelk_usb_control"})
            openers().set(name, log.record(name));
        // The main window's serial port, open on a pseudo-terminal.
        EXPECT_TRUE(pty.open()) << pty.error_text().toStdString();
        // SerialPortSettings carries just the number 1, so the path for that number must be stored
        // before the port is configured and opened.
        link_context().settings.set_comm_device_path(1, pty.slave_path());
        SerialPortSettings settings;
        settings.port = 1;
        port().configure(settings);
        EXPECT_TRUE(port().open());
    }

    static CommPort& port() { return link_context().comm(); }

    // Must stay declared above pty, whose initialiser takes it. Members are built in declaration
    // order and destroyed in reverse, so the logger also outlives the terminal.
    sim::SimLogger logger;
    sim::SimPty pty{logger};
    EntryLog log;
};

TEST_F(MainWindowLogicTest, IdleTickRemovesTheEmptyPlaceholderOnlyBesideOtherDatasets) {
    registry({"Empty"}, "Empty");
    // Switched on first, since otherwise the check that the tick switched it off would hold
    // without any tick.
    main_timers().switch_timer(MainTimer::messagetimer, true);
    main_timer_tick(MainTimer::messagetimer);
    EXPECT_FALSE(main_timers().on(MainTimer::messagetimer));
    EXPECT_EQ(registry_names(), QByteArrayList{"Empty"});
    EXPECT_EQ(display_.last_status(), "  Not Connected  ");

    registry({"Empty", "Site"}, "Site");
    main_timer_tick(MainTimer::messagetimer);
    EXPECT_EQ(registry_names(), QByteArrayList{"Site"});
    // The pair stays aligned: the submaster partner of "Site" went with it.
    dbf::Table& sub = *tables().table("submaster");
    // A field is read from the current record, so the table is moved to its first record before
    // "sync" is read.
    sub.go_top();
    EXPECT_EQ(sub.count(), 1);
    EXPECT_EQ(sub.get("sync").text().trimmed(), "Site");
    EXPECT_EQ(toolbar_state().filename(), QByteArrayList{"Site"});
    // Positions count from 1: "Site" was second of two and becomes first once "Empty" is gone.
    EXPECT_EQ(toolbar_state().list_position(), 1);

    // With tasklist_op set, the same tick shows the list's name in place of the idle text.
    publics().tasklist_op = true;
    publics().tasklistname = "Morning";
    main_timer_tick(MainTimer::messagetimer);
    EXPECT_EQ(display_.last_status(), "  Task List >>> Morning...waiting");
}

TEST_F(MainWindowLogicTest, Timer3PressesTheDownloadAndSkipsWhileThePortIsHeld) {
    // No logger answers: each press of the download ends in its failure.
    registry({"Connected Logger"}, "Connected Logger", "Connected Logger");
    toolbar_state().connection_made();
    // The second argument is the interval in milliseconds, read back unchanged on the next line.
    set_timer3(true, 30000);
    EXPECT_EQ(main_timers().interval_ms(MainTimer::Timer3), 30000);

    main_timer_tick(MainTimer::Timer3);
    EXPECT_TRUE(option("get_db_con").toBool());
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    // A failed download does not end the repetition: the timer is still on for another try.
    EXPECT_TRUE(main_timers().on(MainTimer::Timer3));

    // The first tick left Fail behind. Putting Ready back makes a skipped tick visible, because a
    // press with no logger answering would turn it into Fail again.
    publics().revo_module_status = TaskStatus::Ready;
    publics().comm_port_in_use = true;
    main_timer_tick(MainTimer::Timer3);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Ready);
    EXPECT_TRUE(main_timers().on(MainTimer::Timer3));
    publics().comm_port_in_use = false;

    // Switched off while its tick ran (the Logger Control box cleared): it stays off.
    display_.on_box = [] { set_timer3(false, 0); };
    // The failure's box runs the hook in the middle of this tick, so the timer goes off before the
    // tick ends. A tick that switched it back on at its end regardless would break the last check.
    main_timer_tick(MainTimer::Timer3);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    EXPECT_FALSE(main_timers().on(MainTimer::Timer3));
    display_.on_box = nullptr;
}

TEST_F(MainWindowLogicTest, TaskTimerRunsOnePassAndTimer1OnlySwitchesOff) {
    // The task timer survives its own tick, unlike Timer1 below, which is off after one.
    set_task_wizard_timer(true);
    main_timer_tick(MainTimer::task_wizard_timer);
    EXPECT_EQ(log.calls, QStringList{"revo_engine"});
    EXPECT_TRUE(task_wizard_timer_on());
    main_timers().switch_timer(MainTimer::Timer1, true);
    main_timer_tick(MainTimer::Timer1);
    EXPECT_FALSE(main_timers().on(MainTimer::Timer1));
    // Switching the watchdog on has no effect: on() still answers false.
    main_timers().switch_timer(MainTimer::watchdog, true);
    EXPECT_FALSE(main_timers().on(MainTimer::watchdog));
}

TEST_F(MainWindowLogicTest, FirstActivationActsOnTheStartUpChoicesOnce) {
    // Both assistant and tasklist are on to make them compete. The log below shows the assistant
    // alone, while releasecom still takes effect.
    option("assistant", true);
    option("tasklist", true);
    option("autotask", false);
    option("releasecom", true);
    option("start_usb", true);
    QFile marker(publics().folder_exe + "factory.on");
    // Nothing is written before the file is closed, so its presence is all that the activation can
    // go by.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    // Counted as a difference, since the fixture may already have started the message timer.
    const int starts = display_.message_timer_starts;
    // A height of 599 brings the resolution box, while the tests that pass 600 go on without it,
    // so 600 is the smallest height accepted.
    main_window_activated(599);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].title, "Check Display Resolution");
    // The assistant wins over the task list; the task list still releases the port.
    EXPECT_EQ(log.calls, (QStringList{"zelk_factory", "zelk_assistant", "zelk_usb_control"}));
    EXPECT_FALSE(port().is_open());
    EXPECT_FALSE(task_wizard_timer_on());
    EXPECT_FALSE(main_window_first_time());

    // The second activation repeats none of the start-up work: one box and three calls remain. It
    // does start the message timer again, so two activations give starts + 2.
    main_window_activated(599);
    EXPECT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(log.calls.size(), 3);
    EXPECT_EQ(display_.message_timer_starts, starts + 2);
}

TEST_F(MainWindowLogicTest, ALaterActivationKeepsTheLastOutcomeOnTheStatusLine) {
    // Uses up the first activation, so the ones in the loop are later ones. A height of 600 keeps
    // the resolution box away.
    main_window_activated(600);
    // A save or a load reports its outcome, then its file dialog closes and the main window
    // is activated again.
    for (const QByteArray outcome : {"Save Successful", "Load Successful"}) {
        message_display(outcome);
        // Taken after message_display, which may start the timer itself. The one extra start
        // checked below is then the activation's own.
        const int starts = display_.message_timer_starts;
        main_window_activated(600);
        // Compared by its end because the connection text comes first, as in "  Not Connected
        // Save Successful".
        EXPECT_TRUE(display_.last_status().endsWith(outcome)) << display_.last_status().data();
        EXPECT_EQ(display_.message_timer_starts, starts + 1);
    }
    // The idle text comes back with the timer's tick.
    main_timer_tick(MainTimer::messagetimer);
    EXPECT_EQ(display_.last_status(), "  Not Connected  ");
}

TEST_F(MainWindowLogicTest, TaskTimerAndUserModeAtFirstActivation) {
    option("assistant", false);
    option("autotask", true);
    option("releasecom", false);
    option("prgmode", QByteArray("USER"));
    // Filled in by hand because is_open is needed too. It answers true, so the USER mode finds the
    // window present and run is not called.
    Openers::Entry user;
    user.run = log.record("zelk_user");
    user.is_open = [] { return true; }; // already there: no second one
    openers().set("zelk_user", user);
    main_window_activated(600);
    EXPECT_TRUE(display_.boxes.empty());
    EXPECT_TRUE(task_wizard_timer_on());
    // With releasecom off the port stays open, the opposite of the first activation test.
    EXPECT_TRUE(port().is_open());
    EXPECT_FALSE(log.calls.contains("zelk_user"));
}

TEST_F(MainWindowLogicTest, BreakDropsOnlyOlderLoggers) {
    registry({"Connected Logger"}, "Connected Logger", "Connected Logger");
    // Type 54 keeps its "Connected Logger" name through event 1001. With type 53 below, event 1004
    // reports the loss and the record is renamed.
    master().replace("logtype", dbf::Value(54));
    zelk_main_oncomm(1001);
    EXPECT_TRUE(display_.last_status().endsWith("Break signal recieved"));
    EXPECT_EQ(master().get("filename").text().trimmed(), "Connected Logger");
    master().replace("logtype", dbf::Value(53));
    zelk_main_oncomm(1004);
    EXPECT_TRUE(display_.last_status().endsWith("Connection Lost"));
    // Goes back to the only record before reading, so the check does not depend on where the event
    // left the table.
    master().go(1);
    EXPECT_EQ(master().get("filename").text().trimmed(), "Disconnected Logger");
    zelk_main_oncomm(1009);
    EXPECT_TRUE(display_.last_status().endsWith("Parity error"));
    // Code 1005 shows nothing, and last_status() would still read "Parity error". Only the number
    // of texts can prove the silence.
    const qsizetype shown = display_.status_texts.size();
    zelk_main_oncomm(1005); // no text of its own
    EXPECT_EQ(display_.status_texts.size(), shown);
}

class HistoryTest : public FrontTest {};

TEST_F(HistoryTest, RemoveAllKeepsTheConnectedLogger) {
    // The connected logger stands between two others, so the removal has to pass over it and still
    // take the record behind it. The active "Site A" goes too.
    registry({"Site A", "Connected Logger", "Site B"}, "Site A", "Connected Logger");
    EXPECT_TRUE(history_remove_all());
    EXPECT_EQ(registry_names(), QByteArrayList{"Connected Logger"});
    EXPECT_EQ(history_list(), QByteArrayList{"Connected Logger"});
    // No file goes with a registry record.
    EXPECT_TRUE(QFile::exists(publics().folder_dbf + "Site A.dbf"));
}

TEST_F(HistoryTest, RemovingTheOnlyRecordLeavesTheEmptyPlaceholder) {
    registry({"Site"}, "Site");
    // Positions start at 1, so 0 is refused with false and the registry stays as it was.
    EXPECT_FALSE(history_remove_selected(0));
    EXPECT_EQ(registry_names(), QByteArrayList{"Site"});
    EXPECT_TRUE(history_remove_selected(1));
    EXPECT_EQ(registry_names(), QByteArrayList{"Empty"});
    master().go_top();
    // The placeholder is not marked active, and submaster still holds one record, so the two
    // tables remain paired.
    EXPECT_FALSE(master().get("active").logical());
    EXPECT_EQ(tables().table("submaster")->count(), 1);
    EXPECT_EQ(history_list(), QByteArrayList{"Empty"});
}

TEST_F(HistoryTest, RemoveSelectedTakesThePairAtItsPosition) {
    registry({"One", "Two", "Three"}, "Three");
    EXPECT_TRUE(history_remove_selected(2));
    EXPECT_EQ(registry_names(), (QByteArrayList{"One", "Three"}));
    dbf::Table& sub = *tables().table("submaster");
    // "Three" moves from position 3 to 2 in both tables, and the list position ends on it as well.
    sub.go(2);
    EXPECT_EQ(sub.get("sync").text().trimmed(), "Three");
    EXPECT_EQ(history_list_position(), 2);
}

} // namespace
} // namespace zelk::test
