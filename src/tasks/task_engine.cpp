#include "tasks/task_engine.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "tasks/connection_steps.h"
#include "tasks/task_recipes.h"
#include "tasks/task_schedule.h"
#include "tasks/task_tables.h"

#include <QSet>

#include <exception>
#include <map>
#include <utility>

namespace zelk {

namespace {

struct EngineState {
    bool running = false;
    qint64 log_row = 0; // the task_log row of the run under way, until it is ended
    std::map<QByteArray, Recipe> recipes = task_recipe_book();
    QByteArrayList boxes;
    QSet<qint64> refusals_logged; // task rows (by record number) whose refusal is logged
};

EngineState& state() {
    return app().service<EngineState>();
}

QByteArray one_line(QByteArray text) {
    text.replace("\r\n", " ");
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    return text.simplified();
}

// The boxes of a run go to the status line; nobody is there to close them.
class UnattendedDisplay final : public StatusDisplay {
  public:
    explicit UnattendedDisplay(StatusDisplay& inner) : inner_(inner) {}
    void set_status_text(const QByteArray& text) override { inner_.set_status_text(text); }
    void set_status_bar_visible(bool visible) override { inner_.set_status_bar_visible(visible); }
    void show_wait_window(const QByteArray& text, qint64 row, qint64 column) override {
        inner_.show_wait_window(text, row, column);
    }
    void clear_wait_window() override { inner_.clear_wait_window(); }
    void offer_wait_cancel(std::function<void()> on_cancel) override {
        inner_.offer_wait_cancel(std::move(on_cancel));
    }
    void start_message_timer() override { inner_.start_message_timer(); }
    void start_timer1() override { inner_.start_timer1(); }
    void message_box(const QByteArray& text, const QByteArray& title, MessageIcon) override {
        state().boxes << text;
        message_display(one_line(title.isEmpty() ? text : title + ": " + text));
    }

  private:
    StatusDisplay& inner_;
};

// Questions take their first button, as a program without windows answers them.
class UnattendedDialogs final : public Dialogs {
  public:
    explicit UnattendedDialogs(Dialogs& inner) : inner_(inner) {}
    Answer ask(const QByteArray& text, const QByteArray& title, MessageIcon icon,
               Buttons buttons) override {
        state().boxes << text;
        message_display(one_line(title.isEmpty() ? text : title + ": " + text));
        return NullDialogs().ask(text, title, icon, buttons);
    }
    WindowFacts window_facts() const override { return inner_.window_facts(); }

  private:
    Dialogs& inner_;
};

// One run: the run flag, the unattended boxes, and both put back however the run ends.
class RunScope {
  public:
    RunScope()
        : app_(app()), display_(app_.display()), dialogs_(app_.dialogs()), unattended_(display_),
          questions_(dialogs_) {
        state().running = true;
        state().boxes.clear();
        app_.set_display(&unattended_);
        app_.set_dialogs(&questions_);
    }
    ~RunScope() {
        app_.set_display(&display_);
        app_.set_dialogs(&dialogs_);
        state().running = false;
        state().log_row = 0;
    }

  private:
    App& app_;
    StatusDisplay& display_;
    Dialogs& dialogs_;
    UnattendedDisplay unattended_;
    UnattendedDialogs questions_;
};

class RevoOp {
  public:
    RevoOp() { app().publics.this_is_a_revo_op = true; }
    ~RevoOp() { app().publics.this_is_a_revo_op = false; }
};

QByteArray status_bar_text(TaskStatus status, const QByteArray& message) {
    if (status == TaskStatus::Ready || status == TaskStatus::Fail || status == TaskStatus::Waiting)
        return task_log_comment(status, message);
    return (task_status_text(status) + " " + message).trimmed();
}

// A modem run ends the call it made, whatever failed: the port's closing alone may leave the
// line up, and the next run's "ATZ" would then go down it to the logger.
void hang_up_left_call(const TaskRow& row) {
    Publics& p = app().publics;
    if (row.connection() != TaskConnection::Modem || !modem_call_may_be_up()) return;
    const TaskStatus kept = p.revo_module_status;
    p.revo_module_status = TaskStatus::Ready;
    subtask_disconnect_from_modem();
    // A run that had passed takes the hang-up's outcome; one that failed keeps its own.
    if (kept != TaskStatus::Ready) p.revo_module_status = kept;
}

void run_task_recipe(const TaskRow& row, const QByteArray& recipe) {
    try {
        if (row.connection() != TaskConnection::None) run_recipe(recipe);
    } catch (const RecipeAbandoned&) {
    }
}

void release_comm_after_run() {
    if (!app().tables().field("options", "releasecom").toBool()) return;
    if (CommPort& comm = link_context().comm(); comm.is_open()) comm.close();
}

void log_refusal_once(const TaskRow& row, const QByteArray& why) {
    if (state().refusals_logged.contains(row.recno)) return;
    state().refusals_logged.insert(row.recno);
    const QDateTime now = wall_now();
    const qint64 log = append_task_log(row, now);
    finish_task_log(log, now, task_log_comment(TaskStatus::Fail, why));
    message_display(one_line(row.name + ": " + why));
}

// Ends the run's log row once; a row already ended (by a stop of the program) stays.
void end_log_row(const QByteArray& comment) {
    const qint64 log = std::exchange(state().log_row, 0);
    if (log > 0) finish_task_log(log, wall_now(), comment);
}

// The schedule after a run of the current row that ended now.
void move_schedule(const TaskRow& row, bool passed) {
    TableAccess& t = app().tables();
    const QDateTime end = utc_now();
    const ScheduleUpdate next =
        passed ? schedule_after_run(row, end)
               : schedule_after_failure(row, end, consecutive_failed_runs(row, 16));
    if (passed) t.replace("task", "lastactive", end);
    t.replace("task", "nextactive", next.nextactive);
    if (next.executed) t.replace("task", "executed", true);
    flush_task_table();
}

} // namespace

int mark_interrupted_task_runs() {
    return mark_unfinished_runs(wall_now(), kInterruptedComment);
}

void end_task_run_on_stop() {
    if (state().running) end_log_row(kStoppedComment);
}

bool step_ready() {
    return app().publics.revo_module_status == TaskStatus::Ready;
}

void register_recipe(QByteArrayView name, Recipe recipe) {
    state().recipes[name.toByteArray()] = std::move(recipe);
}

bool has_recipe(QByteArrayView name) {
    return state().recipes.count(name.toByteArray()) > 0;
}

void run_recipe(const QByteArray& name) {
    auto& recipes = state().recipes;
    const auto it = recipes.find(name);
    // A copy: a recipe may register recipes while it runs.
    const Recipe recipe = it != recipes.end() ? it->second : recipes.at("unknown");
    recipe();
}

void unknown() {
    Publics& p = app().publics;
    p.revo_message = "Unknown Task";
    p.revo_module_status = TaskStatus::Fail;
}

QByteArray task_log_comment(TaskStatus status, const QByteArray& message) {
    const QByteArray m = message.trimmed();
    switch (status) {
    case TaskStatus::Ready:
        return "Pass " + m;
    case TaskStatus::Fail:
        return "Fail " + m;
    case TaskStatus::Waiting:
        return "Timeout " + m;
    case TaskStatus::Pass:     // left by a window whose step never turned it
    case TaskStatus::CommFail: // its message says what failed
        return m;
    }
    return m;
}

bool task_run_under_way() {
    return state().running;
}

QByteArrayList last_run_boxes() {
    return state().boxes;
}

bool revo_do_task() {
    if (state().running) return false;
    const std::optional<TaskRow> row = current_task();
    if (!row) return false;
    const RunScope scope;
    Publics& p = app().publics;
    state().log_row = append_task_log(*row, wall_now());
    p.revo_module_status = TaskStatus::Ready;
    p.revo_message.clear();
    const std::optional<TaskRecipes> def = find_taskdef(row->task);
    QByteArray recipe = def ? def->for_connection(row->connection()) : QByteArray("unknown");
    if (recipe.isEmpty()) recipe = "unknown";

    try {
        run_task_recipe(*row, recipe);
    } catch (const AbandonAction&) {
        // A pulled cable or a transporter's refusal ends the run, not the program.
        p.comm_port_in_use = false;
        p.revo_module_status = TaskStatus::Fail;
        p.revo_message =
            "Task Abandoned" +
            (p.errormessage.isEmpty() ? QByteArray() : " - " + p.errormessage.trimmed());
    } catch (const std::exception& e) {
        close_task_controls();
        end_log_row(task_log_comment(TaskStatus::Fail, e.what()));
        throw;
    }
    hang_up_left_call(*row);
    close_task_controls();
    end_log_row(task_log_comment(p.revo_module_status, p.revo_message));
    message_display(status_bar_text(p.revo_module_status, p.revo_message));
    release_comm_after_run();
    return true;
}

void revo_engine() {
    if (state().running) return;
    TableAccess& t = app().tables();
    if (!t.is_open("task")) return;
    Publics& p = app().publics;
    const qint64 noted = t.recno("task");
    // Passwords that older tables hold in the clear are sealed as soon as they are read.
    seal_plain_ftp_passwords();
    for (qint64 recno : task_recnos()) {
        if (!go_task(recno)) continue;
        const std::optional<TaskRow> row = current_task();
        if (!row) continue;
        if (row->active && !row->executed && !row->once) {
            const QByteArray refusal = task_interval_refusal(row->freq, row->frequnits);
            if (!refusal.isEmpty()) {
                log_refusal_once(*row, refusal);
                continue;
            }
        }
        if (const auto reach = nextactive_in_reach(*row, utc_now())) {
            t.replace("task", "nextactive", *reach);
            flush_task_table();
            continue;
        }
        if (!task_due(*row, utc_now())) continue;

        p.sys_status = kTaskWizardPrefix + row->name + "...";
        message_display("Running...");
        {
            const RevoOp op;
            revo_do_task();
        }
        if (!go_task(recno)) continue; // the run deleted its own row
        // A failed run is tried again after a pause, not at every pass nor only next time.
        move_schedule(*row, p.revo_module_status == TaskStatus::Ready);
    }
    message_display("");
    if (noted > 0) go_task(noted);
}

} // namespace zelk
