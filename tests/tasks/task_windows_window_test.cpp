// The task editor and the task list, driven through their controls offscreen: tasks made in
// the editor survive a kill, the fields follow the kind and the connection, Delete and Clear
// Log ask, Run checks the folders, and the list runs any task by hand without moving its
// schedule. A task made in the editor and run by the main window's timer is in
// tests/integration.
#include "app/main_timers.h"
#include "app/openers.h"
#include "app/publics.h"
#include "shots.h"
#include "task_window_fixture.h"
#include "tasks/task_editor_window.h"
#include "tasks/task_list_window.h"
#include "tasks/tasks_openers_ui.h"
#include "window_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using TaskWindowTest = TaskWindowFixture;

// The tests open the editor or the task list over the fixture's temporary tables, work the
// controls by object name, and check the task rows, the log and the recorded boxes. Answers to
// questions are queued in dialogs.answers before the click that asks, and are used in order. The
// editor works on the task table's current record, which task_field and set_task move too, so a
// look at another row between two clicks changes the record under the editor. Clicks that close or
// open a window are followed by processEvents so that the change has taken place before it is
// checked.
TEST_F(TaskWindowTest, TasksMadeInTheEditorSurviveAKill) {
    TaskEditorWindow* w = editor();
    click(w, "Optiongroup2_1"); // Direct
    for (const char* name : {"Morning", "Evening"}) {
        click(w, "Command6"); // New
        type(w, "txtName", name);
        choose(w, "Combo1", kTestKind);
    }
    click(w, "Command4"); // Run: the scheduler on, the window closed
    QApplication::processEvents();
    ASSERT_TRUE(task_wizard_timer_on());

    // Killed now, nothing closed: the restart finds both tasks and schedules them.
    restart_over(copy_of_disk());
    // The copy is made as the argument of restart_over, before that closes the old program's
    // tables, so both rows must already have been on disk when Run returned.
    ASSERT_EQ(tables().reccount("task"), 2);
    QByteArrayList ran;
    // Both tasks are Direct and of the test kind, whose do_dir names test_dir, so this one recipe
    // runs for each of them.
    register_recipe("test_dir", [&] { ran << current_task()->name; });
    revo_engine();
    EXPECT_EQ(ran, QByteArrayList({"Morning", "Evening"}));
    // The recipe only notes the name and leaves the status alone; a run that ends that way is
    // logged as Pass.
    EXPECT_EQ(comments(), QByteArrayList({"Pass", "Pass"}));
}

TEST_F(TaskWindowTest, FieldsFollowTheKindAndTheConnection) {
    TaskEditorWindow* w = editor();
    click(w, "Command6");
    EXPECT_TRUE(task_field(1, "comm").toBool()) << "Direct is the first choice";
    click(w, "Optiongroup2_4"); // TCP/IP, for this task and the next new one
    EXPECT_TRUE(task_field(1, "tcp").toBool());
    // No connection is clicked for this second task: it takes TCP/IP from the choice made on the
    // first.
    click(w, "Command6");
    EXPECT_TRUE(task_field(2, "tcp").toBool());
    EXPECT_FALSE(task_field(2, "comm").toBool());
    EXPECT_EQ(tables().recno("task"), 2);
    EXPECT_EQ(child<QLabel>(w, "portlabel")->text(), "TCP/IP Address");
    EXPECT_EQ(child<QLabel>(w, "portlabel2")->text(), "Port Number");
    // isVisibleTo(w) tells whether the control would show within the window, whether or not the
    // window itself is on screen.
    EXPECT_FALSE(child<QComboBox>(w, "commlist")->isVisibleTo(w));
    click(w, "Optiongroup2_3"); // Radio
    EXPECT_EQ(child<QLabel>(w, "portlabel")->text(), "Radio Module Address");
    EXPECT_TRUE(child<QComboBox>(w, "commlist")->isVisibleTo(w));
    click(w, "Optiongroup2_1");
    EXPECT_FALSE(child<QLineEdit>(w, "txtPhonnumber")->isVisibleTo(w));

    // Written to the row before the kind is chosen, because that choice brings up Combo2 with the
    // row's period.
    set_task(2, "dataperiod", QByteArray("Last 7 Days"));
    set_task(2, "xformat", QByteArray("HTML"));
    choose(w, "Combo1", "Update Dataset and FTP Last Period");
    EXPECT_TRUE(child<QComboBox>(w, "Combo2")->isVisibleTo(w));
    EXPECT_EQ(child<QComboBox>(w, "Combo2")->currentText(), "Last 7 Days");
    choose(w, "Combo2", "Last Full Week to Now");
    // This kind has no period, so Combo2 is hidden before the week just picked was saved, and the
    // row keeps the value set above.
    choose(w, "Combo1", "Download Dataset");
    EXPECT_FALSE(child<QComboBox>(w, "Combo2")->isVisibleTo(w));
    EXPECT_EQ(task_field(2, "dataperiod").toByteArray().trimmed(), "Last 7 Days")
        << "a period chosen is written only by the save, and only while the list shows";

    click(w, "Optiongroup1_1"); // Once
    EXPECT_TRUE(task_field(2, "once").toBool());
    EXPECT_EQ(child<QLabel>(w, "lblFrom")->text(), "At");
    EXPECT_FALSE(child<QLineEdit>(w, "txtevery")->isVisibleTo(w));

    type(w, "txtFtppass", "s3cret");
    EXPECT_NE(task_field(2, "ftppass").toByteArray().trimmed(), "s3cret") << "stored sealed";
    // recover_ftp_password takes no row number and works on the current record, so the record is
    // set first.
    tables().go("task", 2);
    EXPECT_EQ(recover_ftp_password(), QByteArray("s3cret"));
    EXPECT_EQ(child<QLineEdit>(w, "txtFtppass")->text(), "s3cret") << "shown masked";
    EXPECT_EQ(child<QLineEdit>(w, "txtFtppass")->echoMode(), QLineEdit::Password);
    // Characters that are not digits are dropped and the rest joined, giving 1245; reading does
    // not stop at the letter, which would give 12.
    type(w, "txtNodenumber", "12a45");
    EXPECT_EQ(task_field(2, "nodenumber").toDouble(), 1245.0);
}

TEST_F(TaskWindowTest, ActivationLeavesTheRowBeforeTheLast) {
    add_task(TaskConnection::Direct);
    add_task(TaskConnection::Direct);
    add_task(TaskConnection::Direct);
    TaskEditorWindow* w = editor();
    // Two steps lead from row 1 to row 3, so three end on the last row wherever opening the editor
    // left the record.
    w->editor().next();
    w->editor().next();
    w->editor().next();
    EXPECT_EQ(tables().recno("task"), 3);
    w->editor().activate();
    EXPECT_EQ(tables().recno("task"), 2);
}

TEST_F(TaskWindowTest, DeleteAndClearLogAskFirst) {
    add_task(TaskConnection::Direct);
    add_task(TaskConnection::Direct);
    // Run once by hand so that the log holds one entry for Clear Log to keep and then remove.
    ASSERT_TRUE(revo_do_task());
    TaskEditorWindow* w = editor();
    dialogs.answers = {Answer::No};
    click(w, "Command5");
    EXPECT_EQ(tables().reccount("task"), 2);
    dialogs.answers = {Answer::Yes};
    click(w, "Command5");
    // A row that was only marked as deleted would still be counted, so 1 shows that the table was
    // packed as well.
    EXPECT_EQ(tables().reccount("task"), 1) << "deleted and packed";
    EXPECT_EQ(dialogs.titles(), (QByteArrayList{"Delete Task", "Delete Task"}));

    dialogs.answers = {Answer::No};
    click(w, "Command8");
    EXPECT_EQ(log().size(), 1);
    // The single No was used by the click before; with nothing queued, this question goes through
    // and the log is emptied.
    click(w, "Command8");
    EXPECT_TRUE(log().isEmpty());

    click(w, "Command7"); // View Log: read-only
    QApplication::processEvents();
    ASSERT_TRUE(w->log_grid());
    auto* grid = w->log_grid()->findChild<QAbstractItemView*>("task_log_grid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(TaskWindowTest, RunChecksTheFoldersAndNamesOnlyPagesHtml) {
    const qint64 export_row =
        add_task(TaskConnection::Direct, "Download Dataset and Export in CSV Format");
    set_task(export_row, "dataset", QByteArray("/nonexistent-zelk/exports/week.csv"));
    const qint64 page_row =
        add_task(TaskConnection::Direct, "Download Dataset and Copy HTML Page to File");
    // No folder can be made under /proc, whatever rights the test runs with, so the Yes given for
    // this task ends in the "Folder NOT Created" box.
    set_task(page_row, "dataset", QByteArray("/proc/zelk-none/page"));
    const qint64 frozen =
        add_task(TaskConnection::Direct, "Download Dataset and Copy HTML Page to File");
    // Its folder is missing too, but the task is frozen below: it raises no third question and its
    // name gets no .html.
    set_task(frozen, "dataset", QByteArray("/nonexistent-zelk/x"));
    set_task(frozen, "active", false);
    TaskEditorWindow* w = editor();
    // Asked in row order: No goes to the export task, Yes to the page task. Only the Yes tries to
    // make a folder, hence one box for two questions.
    dialogs.answers = {Answer::No, Answer::Yes};
    click(w, "Command4");
    EXPECT_EQ(dialogs.titles(), (QByteArrayList{"Folder does not exist", "Folder does not exist"}));
    ASSERT_EQ(display.boxes.size(), 1u);
    EXPECT_EQ(display.boxes[0].title, "Folder NOT Created");
    EXPECT_TRUE(task_field(export_row, "active").toBool()) << "No keeps the task active";
    EXPECT_FALSE(task_field(page_row, "active").toBool()) << "a folder not made freezes it";
    EXPECT_EQ(task_field(export_row, "dataset").toByteArray().trimmed(),
              "/nonexistent-zelk/exports/week.csv")
        << "an export keeps its own name";
    EXPECT_EQ(task_field(page_row, "dataset").toByteArray().trimmed(), "/proc/zelk-none/page.html");
    EXPECT_EQ(task_field(frozen, "dataset").toByteArray().trimmed(), "/nonexistent-zelk/x");
}

TEST_F(TaskWindowTest, ClosingTheEditorLeavesTheSchedulerOff) {
    // Switched on first, so that finding it off at the end is the editor's doing; leaving through
    // Run keeps it on instead.
    set_task_wizard_timer(true);
    TaskEditorWindow* w = editor();
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(task_wizard_timer_on());
}

TEST_F(TaskWindowTest, TaskListRunsAnyTaskByHand) {
    // A kind with no definition ends the run at once with a log entry, so the list can be tested
    // without a logger or a recipe.
    const qint64 frozen = add_task(TaskConnection::Direct, "No Such Kind");
    set_task(frozen, "active", false);
    set_task(frozen, "name", QByteArray("Frozen one"));
    const qint64 second = add_task(TaskConnection::Direct, "No Such Kind");
    set_task(second, "name", QByteArray("Second"));
    TaskListWindow* w = open_zelk_manual_task();
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "Task List");
    ASSERT_EQ(w->list()->count(), 2);
    EXPECT_EQ(w->list()->item(0)->text(), "Frozen one");
    save_shot(w->grab(), "task_list");
    // Nothing was selected by the test, so this runs the entry the list starts on, the first. That
    // the task is frozen does not stop a run by hand.
    click(w, "Command1");
    ASSERT_EQ(log().size(), 1);
    EXPECT_EQ(log()[0].name, "Frozen one");
    EXPECT_EQ(log()[0].comment, "Fail Unknown Task");
    EXPECT_FALSE(task_field(frozen, "active").toBool());
    EXPECT_FALSE(task_field(frozen, "nextactive").toDateTime().isValid()) << "schedule untouched";
    EXPECT_TRUE(w->isVisible()) << "the list stays open";
    EXPECT_FALSE(publics().tasklist_op);
    EXPECT_FALSE(publics().this_is_a_revo_op);

    // The editor deletes the first task meanwhile: the list's second entry now sits first.
    tables().go("task", frozen);
    // Deletes the current record, hence the move to it just before. Packing then renumbers the
    // rows: "Second" goes from record 2 to record 1 while the open list still shows two entries.
    tables().table("task")->delete_record();
    tables().table("task")->pack();
    // The second entry still stands for record 2, which is gone. The click runs nothing and
    // reloads the list, so the task has to be picked again at its new place, row 0.
    w->list()->setCurrentRow(1);
    click(w, "Command1");
    EXPECT_EQ(log().size(), 1) << "an out-of-date entry runs nothing";
    ASSERT_EQ(w->list()->count(), 1);
    EXPECT_EQ(w->list()->item(0)->text(), "Second");
    w->list()->setCurrentRow(0);
    click(w, "Command1");
    ASSERT_EQ(log().size(), 2);
    EXPECT_EQ(log()[1].name, "Second");
}

TEST_F(TaskWindowTest, EmptyTaskListDoesNothing) {
    // Closing deletes the window: the pointer must see that.
    QPointer<TaskListWindow> w = open_zelk_manual_task();
    QApplication::processEvents();
    EXPECT_EQ(w->list()->count(), 0);
    // With no entry to run, the click must neither fail nor write to the log.
    click(w, "Command1");
    EXPECT_TRUE(log().isEmpty());
    click(w, "Command2");
    QApplication::processEvents();
    EXPECT_FALSE(w && w->isVisible());
}

} // namespace
} // namespace zelk::test
