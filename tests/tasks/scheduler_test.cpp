// The scheduler and the dispatcher: the worked next-run cases, what a pass runs and what it
// writes, the log rows and their outcome words, and the mended faults (a failing task is tried
// again after a growing pause, a new task waits for its start, a zero interval is refused, no
// box waits, a run cut short is marked, summer time neither stops nor hurries a task).
#include "app/abandon.h"
#include "app/folders.h"
#include "app/shutdown.h"
#include "app/publics.h"
#include "task_fixture.h"
#include "tasks/task_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>

namespace zelk::test {
namespace {

// Builds a moment in March 2024 tagged UTC. The fixture's clock stands at 13:05:08 on the 7th, so
// at(7, 12) is already past and at(7, 14) still ahead.
QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::UTC);
}

// One row of the table: the schedule fields, the time the run ended, and the nextactive and
// executed that must come out. As the cases show, frequnits 1 counts minutes, 2 hours and 3 days.
struct NextCase {
    const char* what;
    bool once;
    qint64 freq, frequnits;
    QDateTime at_from, to_date, run_end;
    QDateTime nextactive;
    bool executed;
};

TEST(NextRun, WorkedCases) {
    // The next time is the first point of the From series strictly after the run's end. Missed
    // points are skipped, not made up: hourly from 08:00, ended 14:30, gives 15:00. An end exactly
    // on a point moves on, so 12:00 gives 13:00, and as that lies past To 12:30 the row is
    // finished. If From lies ahead, the result is From plus one interval: two days from the 10th
    // at 08:00 gives the 12th at 08:00.
    const NextCase cases[] = {
        {"hourly from 09:00, passed at 10:20", false, 1, 2, at(7, 9), at(9, 0), at(7, 10, 20),
         at(7, 11), false},
        {"hourly, passed at 12:00 with To 12:30", false, 1, 2, at(7, 9), at(7, 12, 30), at(7, 12),
         at(7, 13), true},
        {"two-day task whose From lies ahead", false, 2, 3, at(10, 8), at(30, 0), at(7, 13),
         at(12, 8), false},
        {"hourly, program closed five hours", false, 1, 2, at(7, 8), at(9, 0), at(7, 14, 30),
         at(7, 15), false},
        {"every 15 minutes", false, 15, 1, at(7, 13), at(9, 0), at(7, 13, 5), at(7, 13, 15), false},
        {"once, To long past", true, 1, 2, at(7, 9), at(1, 0), at(7, 10), QDateTime(), true},
        {"no To: never finished", false, 1, 3, at(1, 0), QDateTime(), at(7, 10), at(8, 0), false},
    };
    for (const NextCase& c : cases) {
        TaskRow row;
        row.once = c.once;
        row.freq = c.freq;
        row.frequnits = c.frequnits;
        row.at_from = c.at_from;
        row.to_date = c.to_date;
        // The schedule is worked out from the end of the run, not its start, so a run that
        // outlasts its interval is not due again for points it has already slept through.
        const ScheduleUpdate u = schedule_after_run(row, c.run_end);
        EXPECT_EQ(u.nextactive, c.nextactive) << c.what;
        EXPECT_EQ(u.executed, c.executed) << c.what;
    }
}

// A nextactive further ahead than the schedule could have put it would leave a task idle until the
// clock caught up. nextactive_in_reach() yields a replacement just when one is needed: at 10:20 an
// hourly row may wait until 11:00, so tomorrow's 11:00 is pulled back while today's 11:00 gives no
// value. A once row has no series, so it is held to one hour from now.
TEST(NextRun, ScheduleOutOfReachIsBroughtBack) {
    TaskRow row;
    row.active = true;
    row.freq = 1;
    row.frequnits = 2;
    row.at_from = at(7, 9);
    row.nextactive = at(8, 11); // a day ahead: the clock was put back a day
    EXPECT_EQ(nextactive_in_reach(row, at(7, 10, 20)), at(7, 11));
    row.nextactive = at(7, 11);
    EXPECT_FALSE(nextactive_in_reach(row, at(7, 10, 20)));
    row.once = true;
    row.nextactive = at(8, 11);
    EXPECT_EQ(nextactive_in_reach(row, at(7, 10, 20)), at(7, 11, 20)) << "the longest retry pause";
}

// Without a nextactive the row goes by its From time, and that moment itself counts as due: 14:00
// is due at 14:00. With a nextactive the comparison is strict, so 15:00 is not yet due at 15:00.
TEST(NextRun, DueAndRefusedRows) {
    TaskRow row;
    row.active = true;
    row.freq = 1;
    row.frequnits = 2;
    row.at_from = at(7, 14);
    EXPECT_FALSE(task_due(row, at(7, 13))) << "a new row waits for its From time";
    EXPECT_TRUE(task_due(row, at(7, 14)));
    row.nextactive = at(7, 15);
    EXPECT_FALSE(task_due(row, at(7, 15))) << "due only once the time has passed";
    EXPECT_TRUE(task_due(row, at(7, 15, 1)));
    // The pairs cover a zero and a negative count, then a unit below and one above the accepted 1
    // to 3. Midnight on the 8th is past the nextactive of 15:00 on the 7th, so nothing but the
    // interval can hold the row back.
    for (auto [freq, units] : {std::pair{0, 1}, {-3, 2}, {1, 0}, {1, 4}}) {
        row.freq = freq;
        row.frequnits = units;
        EXPECT_FALSE(task_due(row, at(8, 0))) << freq << " " << units;
        EXPECT_FALSE(task_interval_refusal(freq, units).isEmpty());
    }
    row.once = true; // a once row's interval does not matter
    EXPECT_TRUE(task_due(row, at(8, 0)));
    // The same row was due a line earlier, so this shows that a frozen row stays idle whatever its
    // time says.
    row.active = false;
    EXPECT_FALSE(task_due(row, at(8, 0)));
}

// Drives the engine by hand: a test adds task rows, sets outcome to play the part of the task's
// steps, then calls revo_engine() once per pass. Time moves only when the manual clock is
// advanced, so due times and pauses can be checked to the second.
class SchedulerTest : public TaskTest {
  protected:
    SchedulerTest() { register_test_recipe(); }
    // Once more after a restart: the recipes belong to the program that registered them.
    void register_test_recipe() {
        // The recipe notes the engine's state before it calls outcome, because outcome may throw
        // or shut the program down and nothing after it would then be reached.
        register_recipe("test_dir", [this] {
            ++runs;
            during_run_op = publics().this_is_a_revo_op;
            if (outcome) outcome();
        });
    }
    // A pass at the current time, `ms` later.
    void pass_after(qint64 ms) {
        // The clock moves first, so the pass sees the new time; a task that falls due within the
        // step is run by this very call.
        clock().manual().advance(ms);
        revo_engine();
    }
    // Counts recipe starts over all tasks of the test. A refused or unknown task gets a log row
    // without raising it.
    int runs = 0;
    bool during_run_op = false;
    // Called inside the run, while its log row is open. Left empty, the run changes neither status
    // nor message and is logged as a pass.
    std::function<void()> outcome;
};

// The From time of 12:00 makes an hourly series, so a run at 13:05:08 leaves 14:00 as the next
// time. The blanks round the message are trimmed before it follows the outcome word into the log.
TEST_F(SchedulerTest, PassedRunLogsAndMovesTheSchedule) {
    const qint64 row = add_task(TaskConnection::Direct);
    set_task(row, "at_from", at(7, 12)); // 13:05 now: due
    set_task(row, "frequnits", 2.0);
    outcome = [this] { publics().revo_message = "  all done  "; };
    revo_engine();
    ASSERT_EQ(runs, 1);
    EXPECT_TRUE(during_run_op);
    EXPECT_FALSE(publics().this_is_a_revo_op);
    const QList<LogRow> rows = log();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].comment, "Pass all done");
    EXPECT_EQ(rows[0].name, "Task 1");
    EXPECT_EQ(rows[0].task, kTestKind);
    EXPECT_EQ(rows[0].task_id, 1);
    EXPECT_EQ(rows[0].start, QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8), Qt::UTC));
    EXPECT_TRUE(rows[0].end.isValid());
    EXPECT_EQ(task_field(row, "nextactive").toDateTime(), at(7, 14));
    EXPECT_TRUE(task_field(row, "lastactive").toDateTime().isValid());
    EXPECT_TRUE(display.boxes.empty());

    pass_after(10000);
    EXPECT_EQ(runs, 1) << "not due again before 14:00";
    // 13:05:18 plus 55 minutes is 14:00:18, just past the 14:00 the first run left.
    pass_after(55 * 60000);
    EXPECT_EQ(runs, 2);
}

// A failed run does not move on along the series at once; it is retried after a pause that
// doubles, capped by the next point of the series. The first pass after that restores the normal
// rhythm.
TEST_F(SchedulerTest, FailedRunIsTriedAgainAfterAGrowingPause) {
    const qint64 row = add_task(TaskConnection::Direct);
    set_task(row, "at_from", at(7, 13));
    set_task(row, "freq", 15.0); // every 15 minutes; 13:05:08 now
    int fails_left = 5;
    outcome = [&] {
        // Tests and counts down in one step: five calls fail, the sixth returns early with the
        // status untouched and so passes.
        if (fails_left-- <= 0) return;
        publics().revo_module_status = TaskStatus::Fail;
        publics().revo_message = "while downloading Dataset";
    };
    revo_engine();
    for (int k = 0; k < 6 * 26; ++k) // passes every 10 s up to 13:31
        pass_after(10000);
    // Due means strictly past, so each retry starts on the pass after its pause ends. The failure
    // at 13:05:08 allows 13:06:08, and the run comes at 13:06:18; two minutes on gives 13:08:28,
    // four more 13:12:38. Eight more would be 13:20:38, so the quarter at 13:15 wins and the pass
    // at 13:15:08 runs it.
    QList<QTime> starts;
    for (const LogRow& r : log())
        starts << r.start.time();
    // 1, 2, 4 and 8 minutes after each failure, but never later than the next quarter.
    EXPECT_EQ(starts, QList<QTime>({QTime(13, 5, 8), QTime(13, 6, 18), QTime(13, 8, 28),
                                    QTime(13, 12, 38), QTime(13, 15, 8), QTime(13, 30, 8)}));
    EXPECT_EQ(comments().count("Fail while downloading Dataset"), 5);
    EXPECT_EQ(comments().last(), "Pass");
    EXPECT_EQ(task_field(row, "nextactive").toDateTime(), at(7, 13, 45)) << "back on its series";
    EXPECT_TRUE(task_field(row, "lastactive").toDateTime().isValid());
}

// A time-out counts as a failure for a once row too: executed stays false and the row is tried
// again until it passes or is made inactive.
TEST_F(SchedulerTest, OnceTaskIsTriedUntilItPassesOrIsFrozen) {
    const qint64 passes_late = add_task(TaskConnection::Direct);
    set_task(passes_late, "once", true);
    const qint64 frozen_later = add_task(TaskConnection::Direct);
    set_task(frozen_later, "once", true);
    std::map<QByteArray, int> tries;
    outcome = [&] {
        const QByteArray name = current_task()->name;
        // The count must stand first in the condition: were the name tested first, the tries of
        // "Task 2" would not be counted and the loop below would never freeze it.
        if (++tries[name] > 3 && name == "Task 1") return;
        publics().revo_module_status = TaskStatus::Waiting;
        publics().revo_message = "during Comm Port connection to Logger";
    };
    revo_engine();
    // Twenty minutes of passes leave room for the pauses of 1, 2 and 4 minutes before the fourth
    // try.
    for (int k = 0; k < 6 * 20; ++k) {
        pass_after(10000);
        if (tries["Task 2"] == 2) set_task(frozen_later, "active", false); // the user stops it
    }
    EXPECT_EQ(tries["Task 1"], 4) << "three time-outs, then the pass";
    EXPECT_TRUE(task_field(passes_late, "executed").toBool());
    EXPECT_TRUE(task_field(passes_late, "lastactive").toDateTime().isValid());
    EXPECT_EQ(tries["Task 2"], 2);
    EXPECT_FALSE(task_field(frozen_later, "executed").toBool());
    EXPECT_EQ(log().size(), 6) << "each try has its row";
}

TEST_F(SchedulerTest, NewTaskWaitsForItsStartAndOnceTaskRunsOnce) {
    const qint64 later = add_task(TaskConnection::Direct);
    set_task(later, "at_from", at(7, 14));
    const qint64 once = add_task(TaskConnection::Direct);
    set_task(once, "once", true);
    revo_engine();
    EXPECT_EQ(runs, 1) << "only the once task, whose At time has come";
    EXPECT_TRUE(task_field(once, "executed").toBool());
    // One pass at 14:05:08 serves both checks: the periodic row is now past its From time, and the
    // once row, being executed, does not run a second time.
    pass_after(60 * 60000);
    EXPECT_EQ(runs, 2) << "14:05: the periodic task's From time has come";
    EXPECT_EQ(log().size(), 2);
}

// Two passes leave one log row, so a refused row does not fill the log every few seconds. Its
// recipe is not started and it gets no next time.
TEST_F(SchedulerTest, IntervalOfZeroIsRefusedAndLoggedOnce) {
    const qint64 row = add_task(TaskConnection::Direct);
    set_task(row, "freq", 0.0);
    revo_engine();
    pass_after(10000);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(comments(), QByteArrayList{"Fail The interval must be 1 or more"});
    EXPECT_FALSE(task_field(row, "nextactive").toDateTime().isValid());
}

// Frozen and finished rows leave no trace in the log. An unknown kind and a kind without a recipe
// for its connection both end as "Unknown Task", while a row with no connection passes without
// starting the test recipe.
TEST_F(SchedulerTest, FrozenFinishedAndUnknownRows) {
    const qint64 frozen = add_task(TaskConnection::Direct);
    set_task(frozen, "active", false);
    const qint64 finished = add_task(TaskConnection::Direct);
    set_task(finished, "executed", true);
    const qint64 unknown_kind = add_task(TaskConnection::Direct, "No Such Kind");
    const qint64 no_recipe = add_task(TaskConnection::Radio, "Read Realtime and Text Message");
    const qint64 no_connection = add_task(TaskConnection::None);
    (void)unknown_kind;
    (void)no_recipe;
    (void)no_connection;
    revo_engine();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(comments(), QByteArrayList({"Fail Unknown Task", "Fail Unknown Task", "Pass"}));
    EXPECT_FALSE(task_field(frozen, "nextactive").toDateTime().isValid());
}

TEST_F(SchedulerTest, OutcomeWordsAndStatusLine) {
    struct Case {
        TaskStatus status;
        const char* comment;
        const char* line;
    };
    // The log comment and the status line differ for two statuses: CommFail and Pass put their
    // word on the status line but leave it out of the log. Ready, the status of a run that
    // reported nothing, reads as "Pass" in both.
    const Case cases[] = {{TaskStatus::Ready, "Pass text", "Pass text"},
                          {TaskStatus::Fail, "Fail text", "Fail text"},
                          {TaskStatus::Waiting, "Timeout text", "Timeout text"},
                          {TaskStatus::CommFail, "text", "Comm Fail text"},
                          {TaskStatus::Pass, "text", "Pass text"}};
    // Every status a step or a driven window can leave has its row.
    for (TaskStatus status : kTaskStatuses)
        EXPECT_EQ(std::count_if(std::begin(cases), std::end(cases),
                                [status](const Case& c) { return c.status == status; }),
                  1)
            << status;
    for (const Case& c : cases) {
        EXPECT_EQ(task_log_comment(c.status, " text "), c.comment);
        add_task(TaskConnection::Direct);
        // Holding c by reference is sound because the run takes place within this round of the
        // loop, before c moves to the next case.
        outcome = [this, &c] {
            publics().revo_module_status = c.status;
            publics().revo_message = "text";
        };
        // Emptied so that the last text checked below comes from this run and not from an earlier
        // case.
        display.status_texts.clear();
        ASSERT_TRUE(revo_do_task());
        EXPECT_EQ(log().last().comment, c.comment);
        ASSERT_FALSE(display.status_texts.isEmpty());
        EXPECT_TRUE(display.status_texts.last().endsWith(c.line))
            << display.status_texts.last().data();
    }
}

// The log row is on record with a start and no end before the recipe begins; that open row is what
// lets a later start recognise a run that was cut short.
TEST_F(SchedulerTest, RunIsLoggedBeforeItsStepsAndNothingOverlapsIt) {
    add_task(TaskConnection::Direct);
    outcome = [this] {
        const QList<LogRow> rows = log();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows[0].start.isValid());
        EXPECT_FALSE(rows[0].end.isValid());
        EXPECT_TRUE(task_run_under_way());
        // A task-list run or a timer's pass meanwhile starts nothing.
        EXPECT_FALSE(revo_do_task());
        // The task has not had its schedule moved yet, so without the guard this nested pass would
        // start it a second time and add a second log row.
        revo_engine();
    };
    revo_engine();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log().size(), 1);
    EXPECT_FALSE(task_run_under_way());
}

// Nobody may be there to answer during a run, so boxes return at once, a Yes/No question counts as
// Yes, and the texts are kept for last_run_boxes(). The code asks through app(), since the
// fixture's own display and dialogs must receive no box until the run is over.
TEST_F(SchedulerTest, NoBoxWaitsDuringARun) {
    add_task(TaskConnection::Direct);
    outcome = [this] {
        app().display().message_box("Timeout - No Connect", {}, MessageIcon::None);
        EXPECT_EQ(app().dialogs().ask("Do you wish to Cancel the Download", "Data Download",
                                      MessageIcon::Question, Buttons::YesNo),
                  Answer::Yes);
    };
    revo_engine();
    EXPECT_TRUE(display.boxes.empty());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(last_run_boxes(),
              QByteArrayList({"Timeout - No Connect", "Do you wish to Cancel the Download"}));
    EXPECT_TRUE(display.status_texts.join('\n').contains("Timeout - No Connect"));
    // After the run the program's own boxes are back.
    app().display().message_box("after", {}, MessageIcon::None);
    EXPECT_EQ(display.boxes.size(), 1u);
}

TEST_F(SchedulerTest, AbandonedActionEndsTheRunNotTheProgram) {
    add_task(TaskConnection::Direct);
    outcome = [this] {
        // Left set on purpose when the exception is thrown: the engine has to release the port
        // flag itself, or later tasks would find the port taken.
        publics().comm_port_in_use = true;
        publics().errormessage = "Cable pulled";
        throw AbandonAction{};
    };
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList{"Fail Task Abandoned - Cable pulled"});
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_FALSE(publics().this_is_a_revo_op);
    EXPECT_FALSE(task_run_under_way());
}

// A copy of the disk taken in mid-run stands for what a kill leaves behind. The program is then
// started over that copy 90 seconds later, and the open row is found and closed.
TEST_F(SchedulerTest, RunCutShortByAKillIsMarkedAtTheNextStart) {
    add_task(TaskConnection::Direct);
    // Without this the task row might still be in memory when the copy is made, and the restarted
    // program would have no task to run.
    flush_task_table(); // as the editor leaves it
    std::shared_ptr<QTemporaryDir> killed;
    outcome = [&] { killed = copy_of_disk(); };
    revo_engine();
    ASSERT_TRUE(killed);

    restart_over(killed, 90000);
    ASSERT_EQ(log().size(), 1);
    EXPECT_FALSE(log()[0].end.isValid()) << "on disk as the kill left it";
    // The moment of the kill is not recorded, so the row's end is the time the marking found it.
    const QDateTime found = wall_now();
    EXPECT_EQ(mark_interrupted_task_runs(), 1);
    EXPECT_EQ(log()[0].comment, "Interrupted");
    EXPECT_EQ(log()[0].end, found);
    EXPECT_EQ(mark_interrupted_task_runs(), 0) << "marked once";

    register_test_recipe();
    // The old outcome would copy the disk again; emptied, the second run simply passes.
    outcome = {};
    revo_engine();
    EXPECT_EQ(comments(), QByteArrayList({"Interrupted", "Pass"})) << "the task runs again";
}

TEST_F(SchedulerTest, StopDuringARunEndsItsRowTruthfully) {
    add_task(TaskConnection::Direct);
    QDateTime stopped;
    outcome = [&] {
        // Sets the stop five seconds after the start, so an end copied from the start time would
        // be noticed.
        clock().manual().advance(5000);
        stopped = wall_now();
        zelk_shutdown(); // File "Exit" while a step waits
    };
    revo_engine();
    // Read through a table of its own, as the program's are closed by the shutdown. The recipe
    // returns normally after zelk_shutdown(), and the engine must not then write "Pass" over the
    // row.
    dbf::Table on_disk;
    ASSERT_TRUE(on_disk.open(get_zelk_system_folder_path() + "task_log.dbf"));
    ASSERT_EQ(on_disk.reccount(), 1);
    EXPECT_EQ(on_disk.get("comment").text().trimmed(), "Interrupted - the program was closed");
    EXPECT_EQ(on_disk.get("end").datetime(), stopped);
}

// The zone of a test with summer time, set before its program starts and put back after.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        // tzset() makes the C library read the variable again. The old value is taken in the
        // initialiser list, before this line replaces it.
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope() {
        // An unset TZ and an empty one mean different zones, so an unset one is removed again and
        // not written back as empty.
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    bool had_;
    QByteArray old_;
};

// Central Europe: summer time from the last Sunday of March 02:00 to that of October 03:00.
struct CentralEurope : ZoneScope {
    // In this notation the sign counts westwards, so CET-1 is one hour ahead of UTC. The rules are
    // spelled out in the string, so no zone database is needed.
    CentralEurope() : ZoneScope("CET-1CEST,M3.5.0,M10.5.0/3") {}
};

// The order of the bases matters: they are built from left to right and destroyed in reverse, so
// the zone is in place before the fixture starts the program and is put back after the fixture is
// gone.
class SummerTimeTest : public CentralEurope, public SchedulerTest {
  protected:
    // Two tasks every minute and one every hour, for three hours of passes every 10 s from
    // `start` (local); the real times of each task's runs.
    std::map<QByteArray, QList<QDateTime>> run_through(const QDateTime& start) {
        clock().manual().set_now(start);
        for (qint64 units : {1, 1, 2}) {
            const qint64 row = add_task(TaskConnection::Direct);
            // Ninety minutes before 01:30 is midnight, so all three tasks are due on the first
            // pass and the hourly series falls on whole hours.
            set_task(row, "at_from", wall_time(start.addSecs(-5400)));
            set_task(row, "frequnits", double(units));
        }
        std::map<QByteArray, QList<QDateTime>> ran;
        // Kept in UTC, where the hour that comes twice in October has two distinct times and the
        // gaps between runs are real ones.
        outcome = [&] { ran[current_task()->name] << utc_now(); };
        revo_engine();
        for (int k = 0; k < 6 * 180; ++k)
            pass_after(10000);
        return ran;
    }
    static void expect_steady(const std::map<QByteArray, QList<QDateTime>>& ran) {
        for (const char* minutely : {"Task 1", "Task 2"}) {
            const QList<QDateTime>& runs = ran.at(minutely);
            // The first run is at the start itself and the next at 70 seconds, because exactly one
            // minute is not yet past; after that they come 60 seconds apart. Hence the limit of 70
            // on a gap.
            EXPECT_GE(runs.size(), 179) << minutely;
            for (qsizetype i = 1; i < runs.size(); ++i)
                EXPECT_LE(runs[i - 1].secsTo(runs[i]), 70) << minutely << " after " << i;
        }
        const QList<QDateTime>& hourly = ran.at("Task 3");
        // One run at 01:30, then one at each of the three whole hours within the three real hours.
        // The check of gaps starts at i = 2 because the first gap is only half an hour.
        ASSERT_EQ(hourly.size(), 4);
        for (qsizetype i = 2; i < hourly.size(); ++i)
            EXPECT_NEAR(hourly[i - 1].secsTo(hourly[i]), 3600, 10) << "hourly run " << i;
    }
};

TEST_F(SummerTimeTest, TasksRunSteadilyWhenTheClockGoesBack) {
    // 03:00 summer time is 02:00 again: the hour from 02:00 to 03:00 comes twice.
    expect_steady(run_through(QDateTime(QDate(2024, 10, 27), QTime(1, 30), Qt::LocalTime)));
}

TEST_F(SummerTimeTest, TasksRunSteadilyWhenTheClockGoesForward) {
    // The local clock jumps from 02:00 to 03:00, so the readings between do not occur; a task
    // whose next time was one of them must still run on time.
    expect_steady(run_through(QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::LocalTime)));
}

// The From time is a wall reading, while nextactive is a real moment, so the zone's offset on the
// day of the next run decides. The run at 09:00:30 summer time is 07:00:30 UTC; the next 09:00 is
// in winter time, which is 08:00 UTC.
TEST_F(SummerTimeTest, DailyTaskKeepsItsTimeOfDay) {
    TaskRow row;
    row.freq = 1;
    row.frequnits = 3;
    row.at_from = QDateTime(QDate(2024, 10, 20), QTime(9, 0), Qt::UTC); // a reading: 09:00
    const QDateTime ran = QDateTime(QDate(2024, 10, 26), QTime(9, 0, 30), Qt::LocalTime);
    EXPECT_EQ(schedule_after_run(row, ran.toUTC()).nextactive,
              QDateTime(QDate(2024, 10, 27), QTime(8, 0), Qt::UTC))
        << "09:00 winter time, 23 hours later";
}

} // namespace
} // namespace zelk::test
