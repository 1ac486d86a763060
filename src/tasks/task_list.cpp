/*
 * Keeps two parallel lists, record numbers and names, taken from the task table, and runs the row
 * behind a chosen position. A run first proves that the record still carries the name shown, then
 * hands over to the dispatcher, which works on the table's current row.
 */
#include "tasks/task_list.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "tasks/task_engine.h"
#include "tasks/task_tables.h"

namespace zelk {

namespace {

QByteArray row_name() {
    return app().tables().field("task", "name").toByteArray().trimmed();
}

} // namespace

TaskList::TaskList() {
    rebuild();
    if (!recnos_.isEmpty()) go_task(recnos_.first());
}

void TaskList::rebuild() {
    recnos_.clear();
    names_.clear();
    // Reading the names moves the current row, so the old position is noted here and restored at
    // the end.
    const qint64 keep = app().tables().recno("task");
    for (qint64 recno : task_recnos()) {
        if (!go_task(recno)) continue;
        recnos_ << recno;
        names_ << row_name();
    }
    if (keep > 0) go_task(keep);
}

bool TaskList::perform(int position) {
    refusal_.clear();
    if (position < 0 || position >= recnos_.size()) {
        refusal_ = "No task chosen";
        return false;
    }
    const qint64 recno = recnos_[position];
    const QByteArray name = names_[position];
    // This go_task() also makes the chosen row current, which revo_do_task() relies on.
    if (!go_task(recno) || row_name() != name) {
        rebuild();
        refusal_ = "The task list has changed: choose the task again";
        message_display(refusal_);
        return false;
    }
    if (task_run_under_way()) {
        refusal_ = "A task is running: try again when it has finished";
        message_display(refusal_);
        return false;
    }
    Publics& p = app().publics;
    p.tasklistname = name;
    p.tasklist_op = true;
    p.this_is_a_revo_op = true;
    // A destructor resets both flags, so they are cleared even when the run throws.
    struct Clear {
        Publics& p;
        ~Clear() {
            p.this_is_a_revo_op = false;
            p.tasklist_op = false;
        }
    } clear{p};
    return revo_do_task();
}

} // namespace zelk
