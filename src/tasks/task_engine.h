// The scheduler pass `revo_engine` and the dispatcher `revo_do_task`, the recipes they run by
// name, and the step convention every task step follows.
//
// A run exchanges its outcome through the task status publics: revo_module_status ("Ready"
// while the run goes on; "Waiting" a time-out; "Pass" a driven window's success, turned back
// into "Ready" by the step that waited for it; "Fail"; "Comm Fail" a port that did not open)
// and revo_message. A step does nothing unless the status is "Ready" (step_ready), leaves
// "Ready" when it succeeds and otherwise a failing status and a message.
//
// Only one run is under way at a time: a pass does not start during a run from the task list,
// nor a run during a pass. No message box waits for an answer during a run: boxes are shown on
// the status line instead, and questions take their first button.
#pragma once

#include "app/task_status.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <functional>

namespace zelk {

using Recipe = std::function<void()>;

// A step that fails this way ends the recipe at once (the direct connect step, the second
// stage of the modem connect step); the dispatcher catches it and writes the log.
struct RecipeAbandoned {};

inline constexpr char kTaskWizardPrefix[] = "ZiziZez Task Wizard >>> ";

// The step convention's gate.
bool step_ready();

// Recipes by name (case included); a name registered again replaces the recipe. `unknown` is
// there from the start.
void register_recipe(QByteArrayView name, Recipe recipe);
bool has_recipe(QByteArrayView name);
// Runs the recipe; one not registered runs `unknown`.
void run_recipe(const QByteArray& name);
// Sets revo_message "Unknown Task" and the status "Fail".
void unknown();

// One pass over `task`: every row that is due (tasks/task_schedule.h) is run in table order.
// After a passed run the row's schedule moves on to the next time of its series and
// `lastactive` is set; after a failed one the row is due again after a pause that grows with
// each failure in a row (tasks/task_schedule.h), so a once row is tried until it passes. The
// row goes to disk at once. A row whose interval cannot be followed is not run; the first pass
// of the program that meets it logs the refusal once.
void revo_engine();

// Runs the current `task` row once: a `task_log` row at the start, the recipe of the row's
// kind and connection, its outcome in the log row and on the status line. False (nothing run)
// when another run is under way or `task` has no current row.
bool revo_do_task();

// The log comment of a run that ended with `status` and `message`.
QByteArray task_log_comment(TaskStatus status, const QByteArray& message);

bool task_run_under_way();

inline constexpr char kInterruptedComment[] = "Interrupted";
inline constexpr char kStoppedComment[] = "Interrupted - the program was closed";
// At start-up: the log rows of runs that never ended (the program was killed during them) get
// the comment "Interrupted" and the time they were found as their end. How many.
int mark_interrupted_task_runs();
// zelk_shutdown, before the tables close: the run under way (if any) has its log row ended now,
// "Interrupted - the program was closed"; the run's own end writes nothing more to it.
void end_task_run_on_stop();
// The boxes and questions that the last run answered itself, in order (their texts).
QByteArrayList last_run_boxes();

} // namespace zelk
