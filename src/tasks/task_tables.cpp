/*
 * Reads and writes the task, log and catalogue tables for the scheduler and the editor. The
 * current row of `task` is shared state: current_task copies it into a TaskRow, and the password
 * functions work on whichever row is current, so walks over the table put the position back
 * afterwards. A run is logged in two steps, append_task_log first and finish_task_log with the
 * record number it returned. The outcome text written there is what consecutive_failed_runs later
 * counts by.
 */
#include "tasks/task_tables.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "platform/dbf/table.h"
#include "tasks/secret_store.h"

#include "platform/clock.h"

#include <algorithm>

namespace zelk {

namespace {

// 356 days: the "To" time of a new task.
constexpr qint64 kNewTaskSpanSecs = 30758400;

TableAccess& tables() {
    return app().tables();
}

dbf::Table* table(const char* alias) {
    Tables* t = shared_tables();
    return t ? t->table(alias) : nullptr;
}

QByteArray text(const char* alias, const char* name) {
    return tables().field(alias, name).toByteArray().trimmed();
}

// A field value that is not a date-time becomes a null QDateTime, which the schedule code
// recognises with isValid.
QDateTime when(const char* name) {
    const QVariant v = tables().field("task", name);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

// The fraction is dropped, so 2.9 reads as 2.
qint64 whole(const char* name) {
    return qint64(tables().field("task", name).toDouble());
}

bool flag(const char* name) {
    return tables().field("task", name).toBool();
}

// 0 means the width is not known, because the table or the field was not found; callers then
// neither cut nor refuse a text.
int field_width(const char* alias, const char* name) {
    const dbf::Table* t = table(alias);
    const int i = t ? t->field_index(name) : -1;
    return i < 0 ? 0 : t->field(i).length;
}

} // namespace

TaskConnection TaskRow::connection() const {
    if (comm) return TaskConnection::Direct;
    if (modem) return TaskConnection::Modem;
    if (radio) return TaskConnection::Radio;
    if (tcp) return TaskConnection::Tcp;
    return TaskConnection::None;
}

QByteArray TaskRecipes::for_connection(TaskConnection c) const {
    switch (c) {
    case TaskConnection::Direct:
        return do_dir;
    case TaskConnection::Modem:
        return do_modem;
    case TaskConnection::Radio:
        return do_rad;
    case TaskConnection::Tcp:
        return do_tcp;
    default:
        return {};
    }
}

// Relabels the digits without converting them: 14:05 local becomes 14:05 marked UTC. Such a value
// must go through utc_of_reading before it is compared with a real UTC time.
QDateTime wall_time(const QDateTime& t) {
    return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

QDateTime wall_now() {
    return wall_time(current_clock().now());
}

std::optional<TaskRow> current_task() {
    TableAccess& t = tables();
    if (!t.is_open("task") || t.recno("task") == 0) return std::nullopt;
    TaskRow r;
    r.recno = t.recno("task");
    r.task_id = t.field("task", "task_id").toDouble();
    r.name = text("task", "name");
    r.task = text("task", "task");
    r.active = flag("active");
    r.once = flag("once");
    r.executed = flag("executed");
    r.at_from = when("at_from");
    r.to_date = when("to_date");
    r.nextactive = when("nextactive");
    r.lastactive = when("lastactive");
    r.freq = whole("freq");
    r.frequnits = whole("frequnits");
    r.comm = flag("comm");
    r.modem = flag("modem");
    r.radio = flag("radio");
    r.tcp = flag("tcp");
    r.portnumber = whole("portnumber");
    r.phonnumber = text("task", "phonnumber");
    r.nodenumber = whole("nodenumber");
    r.emailto = text("task", "emailto");
    r.ftpto = text("task", "ftpto");
    r.ftpuser = text("task", "ftpuser");
    r.ftppass = text("task", "ftppass");
    r.ftpfile = text("task", "ftpfile");
    r.dataset = text("task", "dataset");
    r.dataperiod = text("task", "dataperiod");
    r.xformat = text("task", "xformat");
    return r;
}

QList<qint64> task_recnos() {
    QList<qint64> out;
    dbf::Table* t = table("task");
    if (!t) return out;
    // The walk moves the shared position, so it is put back at the end. A position outside 1 to
    // reccount names no row and is not restored.
    const qint64 keep = t->recno();
    for (bool more = t->go_top(); more && !t->eof(); more = t->skip(1))
        out << t->recno();
    if (keep >= 1 && keep <= t->reccount()) t->go(keep);
    return out;
}

// A deleted row is refused only after the move, so the table's position can have changed even when
// the result is false.
bool go_task(qint64 recno) {
    dbf::Table* t = table("task");
    if (!t || !t->go(recno) || t->deleted()) return false;
    return true;
}

double next_task_id() {
    const QList<qint64> rows = task_recnos();
    if (rows.isEmpty()) return 1;
    const qint64 keep = tables().recno("task");
    // The last row in table order decides, whatever the other rows hold: after a last task_id of 7
    // the result is 8.
    tables().go("task", rows.last());
    const double last = tables().field("task", "task_id").toDouble();
    if (keep > 0) tables().go("task", keep);
    return last + 1;
}

bool append_new_task(TaskConnection c, qint64 port) {
    // Taken before the append, since afterwards the blank row itself would be the last one and its
    // empty task_id would be read.
    const double id = next_task_id();
    TableAccess& t = tables();
    if (!t.append_blank("task")) return false;
    const QDateTime now = wall_now();
    t.replace("task", "task_id", id);
    t.replace("task", "name", QByteArray("New Task"));
    t.replace("task", "task", QByteArray("Download Dataset"));
    t.replace("task", "active", true);
    t.replace("task", "once", false);
    t.replace("task", "at_from", now);
    t.replace("task", "to_date", now.addSecs(kNewTaskSpanSecs));
    // One unit of minutes, a pair that task_interval_refusal accepts, so the new periodic row can
    // come due without further editing.
    t.replace("task", "freq", 1.0);
    t.replace("task", "frequnits", 1.0);
    t.replace("task", "portnumber", double(port));
    t.replace("task", "comm", c == TaskConnection::Direct);
    t.replace("task", "modem", c == TaskConnection::Modem);
    t.replace("task", "radio", c == TaskConnection::Radio);
    t.replace("task", "tcp", c == TaskConnection::Tcp);
    t.replace("task", "rs485", false);
    t.replace("task", "executed", false);
    return true;
}

// The unit is checked first, so its text is the one given when both values are bad.
// task_period_secs depends on this range check before it indexes its table of units.
QByteArray task_interval_refusal(qint64 freq, qint64 frequnits) {
    if (frequnits < 1 || frequnits > 3) return "The interval unit must be minutes, hours or days";
    if (freq < 1) return "The interval must be 1 or more";
    return {};
}

std::optional<TaskdefRow> find_taskdef_row(const QByteArray& kind) {
    dbf::Table* t = table("taskdef");
    if (!t) return std::nullopt;
    const QByteArray wanted = kind.trimmed();
    std::optional<TaskdefRow> found;
    t->scan([&](const dbf::RecordView& r) {
        if (r.value("name").text().trimmed() != wanted) return true;
        const auto text = [&](const char* n) { return r.value(n).text().trimmed(); };
        const auto flag = [&](const char* n) { return r.value(n).logical(); };
        // Both inner lists are filled by position and must follow the member order of TaskRecipes
        // and KindFlags; swapping two flags would still compile.
        found =
            TaskdefRow{{text("do_dir"), text("do_modem"), text("do_rad"), text("do_tcp")},
                       {flag("has_email"), flag("has_ftpto"), flag("has_user"), flag("has_pass"),
                        flag("has_file"), flag("has_dset"), flag("has_sched"), flag("has_conect")}};
        // Ends the scan, so the first of several rows with the same name counts.
        return false;
    });
    return found;
}

std::optional<TaskRecipes> find_taskdef(const QByteArray& kind) {
    const std::optional<TaskdefRow> row = find_taskdef_row(kind);
    return row ? std::optional<TaskRecipes>(row->recipes) : std::nullopt;
}

qint64 append_task_log(const TaskRow& row, const QDateTime& start) {
    TableAccess& t = tables();
    if (!t.append_blank("task_log")) return 0;
    t.replace("task_log", "task_id", row.task_id);
    t.replace("task_log", "name", row.name);
    t.replace("task_log", "task", row.task);
    t.replace("task_log", "start", start);
    // The append made the new row current; its number is kept because the position may have moved
    // by the time finish_task_log needs it.
    const qint64 recno = t.recno("task_log");
    // On disk before any step runs, so a run cut short still leaves its row.
    if (dbf::Table* log = table("task_log")) log->flush();
    return recno;
}

bool finish_task_log(qint64 recno, const QDateTime& end, const QByteArray& comment) {
    TableAccess& t = tables();
    // A 0 from a failed append_task_log is turned away here, so a run without a log row can still
    // be finished by the same calls.
    if (recno <= 0 || !t.go("task_log", recno)) return false;
    const int width = field_width("task_log", "comment");
    t.replace("task_log", "end", end);
    // Cutting keeps the beginning of the text, where consecutive_failed_runs looks for "Pass".
    const bool ok = t.replace("task_log", "comment", width > 0 ? comment.left(width) : comment);
    if (dbf::Table* log = table("task_log")) log->flush();
    return ok;
}

int consecutive_failed_runs(const TaskRow& row, int most) {
    dbf::Table* log = table("task_log");
    if (!log) return 0;
    int failed = 0;
    log->scan([&](const dbf::RecordView& r) {
        if (r.value("task_id").number() != row.task_id ||
            r.value("name").text().trimmed() != row.name)
            return true;
        // Each pass resets the count: fail, Pass, fail, fail gives 2. Anything not starting with
        // "Pass" counts as failed, including the empty comment of a run that has not been finished
        // yet.
        failed = r.value("comment").text().startsWith("Pass") ? 0 : failed + 1;
        return true;
    });
    return std::min(failed, most);
}

// A run in progress looks just like a killed one, with a start but no end or comment, so this must
// not be called between append_task_log and finish_task_log.
int mark_unfinished_runs(const QDateTime& found, const QByteArray& comment) {
    dbf::Table* log = table("task_log");
    if (!log) return 0;
    // The record numbers are collected first and the rows changed afterwards, so the scan does not
    // run over a table that is being moved and written.
    QList<qint64> unfinished;
    log->scan([&](const dbf::RecordView& r) {
        if (r.value("start").datetime().isValid() && !r.value("end").datetime().isValid() &&
            r.value("comment").text().trimmed().isEmpty())
            unfinished << r.recno();
        return true;
    });
    const qint64 keep = log->recno();
    for (qint64 recno : unfinished) {
        log->go(recno);
        log->replace("end", dbf::Value(found));
        log->replace("comment", dbf::Value(comment));
    }
    if (keep >= 1 && keep <= log->reccount()) log->go(keep);
    if (!unfinished.isEmpty()) log->flush();
    return int(unfinished.size());
}

bool flush_task_table() {
    dbf::Table* t = table("task");
    return t && t->flush();
}

bool store_ftp_password(const QByteArray& plain) {
    const QByteArray password = plain.trimmed();
    // Nothing is sealed for an empty password, so an empty field continues to mean that there is
    // none.
    if (password.isEmpty()) return tables().replace("task", "ftppass", QByteArray());
    const QByteArray sealed = seal_secret(password);
    if (sealed.isEmpty()) return false;
    const int width = field_width("task", "ftppass");
    // A sealed text cut to the field could not be opened again, so one that is too long is refused
    // before the write and the old value stays.
    if (width > 0 && sealed.size() > width) {
        app().publics.errormessage = "The task table's ftppass field is too narrow for a sealed "
                                     "password";
        return false;
    }
    return tables().replace("task", "ftppass", sealed);
}

std::optional<QByteArray> recover_ftp_password() {
    const QByteArray stored = text("task", "ftppass");
    const std::optional<QByteArray> plain = open_secret(stored);
    if (plain && !plain->isEmpty() && !is_sealed(stored)) {
        // A failed store may leave its own errormessage although the password was recovered, so
        // the earlier text is put back and the caller sees no error from the resealing.
        const QByteArray why = app().publics.errormessage;
        store_ftp_password(*plain); // a failure keeps the row as it was
        app().publics.errormessage = why;
    }
    return plain;
}

int seal_plain_ftp_passwords() {
    const qint64 keep = tables().recno("task");
    int sealed = 0;
    for (qint64 recno : task_recnos()) {
        tables().go("task", recno);
        const QByteArray stored = text("task", "ftppass");
        // Already sealed rows are passed over, which keeps a repeated call from sealing a password
        // twice.
        if (stored.isEmpty() || is_sealed(stored)) continue;
        // A row whose password could not be stored is left out of the count and the loop goes on
        // to the next.
        if (store_ftp_password(stored)) ++sealed;
    }
    if (keep > 0) tables().go("task", keep);
    return sealed;
}

} // namespace zelk
