// The scheduler and the dispatcher: the worked next-run cases, what a pass runs and what it
// writes, the log rows and their outcome words, and the mended faults (a failing task waits for
// its next time, a new task waits for its start, a zero interval is refused, no box waits).
#include "app/abandon.h"
#include "app/publics.h"
#include "task_fixture.h"
#include "tasks/task_schedule.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::UTC);
}

struct NextCase {
    const char* what;
    bool once;
    qint64 freq, frequnits;
    QDateTime at_from, to_date, run_end;
    QDateTime nextactive;
    bool executed;
};

TEST(NextRun, WorkedCases) {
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
        const ScheduleUpdate u = schedule_after_run(row, c.run_end);
        EXPECT_EQ(u.nextactive, c.nextactive) << c.what;
        EXPECT_EQ(u.executed, c.executed) << c.what;
    }
}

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
    for (auto [freq, units] : {std::pair{0, 1}, {-3, 2}, {1, 0}, {1, 4}}) {
        row.freq = freq;
        row.frequnits = units;
        EXPECT_FALSE(task_due(row, at(8, 0))) << freq << " " << units;
        EXPECT_FALSE(task_interval_refusal(freq, units).isEmpty());
    }
    row.once = true; // a once row's interval does not matter
    EXPECT_TRUE(task_due(row, at(8, 0)));
    row.active = false;
    EXPECT_FALSE(task_due(row, at(8, 0)));
}

class SchedulerTest : public TaskTest {
  protected:
    SchedulerTest() {
        register_recipe("test_dir", [this] {
            ++runs;
            during_run_op = publics().this_is_a_revo_op;
            if (outcome) outcome();
        });
    }
    // A pass at the current time, `ms` later.
    void pass_after(qint64 ms) {
        clock().manual().advance(ms);
        revo_engine();
    }
    int runs = 0;
    bool during_run_op = false;
    std::function<void()> outcome;
};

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
    pass_after(55 * 60000);
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, FailingTaskWaitsForItsNextTime) {
    const qint64 row = add_task(TaskConnection::Direct);
    set_task(row, "at_from", at(7, 13));
    set_task(row, "freq", 5.0); // every 5 minutes
    outcome = [this] {
        publics().revo_module_status = "Fail";
        publics().revo_message = "while downloading Dataset";
    };
    revo_engine();
    for (int k = 0; k < 5; ++k)
        pass_after(10000);
    EXPECT_EQ(runs, 1) << "a failed run is not repeated at every pass";
    EXPECT_EQ(task_field(row, "nextactive").toDateTime(), at(7, 13, 10));
    EXPECT_FALSE(task_field(row, "lastactive").toDateTime().isValid());
    pass_after(5 * 60000);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(comments(),
              QByteArrayList({"Fail while downloading Dataset", "Fail while downloading Dataset"}));
}

TEST_F(SchedulerTest, NewTaskWaitsForItsStartAndOnceTaskRunsOnce) {
    const qint64 later = add_task(TaskConnection::Direct);
    set_task(later, "at_from", at(7, 14));
    const qint64 once = add_task(TaskConnection::Direct);
    set_task(once, "once", true);
    revo_engine();
    EXPECT_EQ(runs, 1) << "only the once task, whose At time has come";
    EXPECT_TRUE(task_field(once, "executed").toBool());
    pass_after(60 * 60000);
    EXPECT_EQ(runs, 2) << "14:05: the periodic task's From time has come";
    EXPECT_EQ(log().size(), 2);
}

TEST_F(SchedulerTest, IntervalOfZeroIsRefusedAndLoggedOnce) {
    const qint64 row = add_task(TaskConnection::Direct);
    set_task(row, "freq", 0.0);
    revo_engine();
    pass_after(10000);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(comments(), QByteArrayList{"Fail The interval must be 1 or more"});
    EXPECT_FALSE(task_field(row, "nextactive").toDateTime().isValid());
}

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
        const char* status;
        const char* comment;
        const char* line;
    };
    const Case cases[] = {{"Ready", "Pass text", "Pass text"},
                          {"Fail", "Fail text", "Fail text"},
                          {"Waiting", "Timeout text", "Timeout text"},
                          {"Comm Fail", "text", "Comm Fail text"},
                          {"Pass", "text", "Pass text"}};
    for (const Case& c : cases) {
        EXPECT_EQ(task_log_comment(c.status, " text "), c.comment);
        add_task(TaskConnection::Direct);
        outcome = [this, &c] {
            publics().revo_module_status = c.status;
            publics().revo_message = "text";
        };
        display.status_texts.clear();
        ASSERT_TRUE(revo_do_task());
        EXPECT_EQ(log().last().comment, c.comment);
        ASSERT_FALSE(display.status_texts.isEmpty());
        EXPECT_TRUE(display.status_texts.last().endsWith(c.line))
            << display.status_texts.last().data();
    }
}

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
        revo_engine();
    };
    revo_engine();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log().size(), 1);
    EXPECT_FALSE(task_run_under_way());
}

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

} // namespace
} // namespace zelk::test
