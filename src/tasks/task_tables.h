// The task tables: `task` (the user's tasks, one row each, in the order of the task list and of
// a scheduler pass), `task_log` (one row per run, appended when the run starts) and the
// catalogue `taskdef` (per task kind the fields it uses and the recipe of each connection
// kind). All three are shared tables opened for the whole run (zelk_use).
//
// Date-times in the tables carry no zone. `at_from`, `to_date` and the log's `start` and `end`
// are local wall-clock readings (wall_time), as the windows show them; the scheduler's
// `nextactive` and `lastactive` are UTC (tasks/task_schedule.h).
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace zelk {

enum class TaskConnection { None, Direct, Modem, Radio, Tcp };

// A `task` row as the steps read it; texts trimmed.
struct TaskRow {
    qint64 recno = 0;
    double task_id = 0;
    QByteArray name, task;
    bool active = false, once = false, executed = false;
    QDateTime at_from, to_date;       // local readings; null when empty
    QDateTime nextactive, lastactive; // UTC; null when empty
    qint64 freq = 0, frequnits = 0;
    bool comm = false, modem = false, radio = false, tcp = false;
    qint64 portnumber = 0;
    QByteArray phonnumber;
    qint64 nodenumber = 0;
    QByteArray emailto, ftpto, ftpuser, ftppass, ftpfile, dataset, dataperiod, xformat;

    // The first true of comm, modem, radio, tcp, in that order.
    TaskConnection connection() const;
};

// The recipes of a catalogue row, trimmed; an empty name stands for `unknown`.
struct TaskRecipes {
    QByteArray do_dir, do_modem, do_rad, do_tcp;
    QByteArray for_connection(TaskConnection c) const;
};

// The wall-clock reading of `t` as the tables hold date-times.
QDateTime wall_time(const QDateTime& t);
// The current clock's time as the tables hold it.
QDateTime wall_now();

// The current `task` row; nothing when the table is closed or at its end.
std::optional<TaskRow> current_task();
// The visible `task` rows' record numbers, in table order.
QList<qint64> task_recnos();
bool go_task(qint64 recno);

// The number a new row gets: the last row's number in table order plus 1 (1 when empty).
double next_task_id();
// The editor's New: a row with the defaults of a new task for the connection `c` on `port`,
// made current. False when `task` is not open.
bool append_new_task(TaskConnection c, qint64 port);

// A periodic interval the scheduler can follow: `freq` 1 or more in units 1 (minutes), 2
// (hours) or 3 (days). The text why not otherwise, empty when it is.
QByteArray task_interval_refusal(qint64 freq, qint64 frequnits);

// The fields a kind uses (the catalogue's has_ flags).
struct KindFlags {
    bool email = false, ftpto = false, user = false, pass = false, file = false, dset = false,
         sched = false, conect = false;
};
struct TaskdefRow {
    TaskRecipes recipes;
    KindFlags flags;
};
// The catalogue row of the kind `kind` (whole texts compared after trimming, case included).
std::optional<TaskdefRow> find_taskdef_row(const QByteArray& kind);
std::optional<TaskRecipes> find_taskdef(const QByteArray& kind);

// A `task_log` row for the current task: task_id, name, task copied, start `start`. Its record
// number; 0 when it could not be written.
qint64 append_task_log(const TaskRow& row, const QDateTime& start);
// The run's end and outcome on log row `recno` (the comment cut to the field).
bool finish_task_log(qint64 recno, const QDateTime& end, const QByteArray& comment);
// The failed runs of `row` (its task_id and name) at the end of the log, after its last pass;
// at most `most`.
int consecutive_failed_runs(const TaskRow& row, int most);
// Log rows that have a start but neither an end nor a comment belong to runs that never
// finished (the program was killed): they get `comment` and `found` as their end. How many.
int mark_unfinished_runs(const QDateTime& found, const QByteArray& comment);

// Writes the current `task` row and the table's header to disk, so that a task made or
// changed is not lost when the program dies.
bool flush_task_table();

// --- The FTP password of the current row, stored sealed (tasks/secret_store.h) -------------
// Seals `plain` into `ftppass` (an empty password empties the field). False, with
// errormessage, when it cannot be sealed or does not fit the field.
bool store_ftp_password(const QByteArray& plain);
// The password of the current row, a sealed one opened. A row holding it in the clear, as
// older tables do, is sealed in place now (the password is still returned when that fails).
// Nothing, with errormessage, when a sealed one does not open.
std::optional<QByteArray> recover_ftp_password();
// Seals every row's password held in the clear; the number sealed. The current row stays.
int seal_plain_ftp_passwords();

} // namespace zelk
