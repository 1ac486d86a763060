#include "tasks/task_editor.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/main_timers.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/tables.h"
#include "datasets/dataset_texts.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "setup/html_file_name.h"

#include <QDir>
#include <QFileInfo>

namespace zelk {

namespace {

TableAccess& tables() {
    return app().tables();
}

dbf::Table* table(const char* alias) {
    Tables* t = shared_tables();
    return t ? t->table(alias) : nullptr;
}

int field_width(const char* field) {
    const dbf::Table* t = table("task");
    const int i = t ? t->field_index(field) : -1;
    return i < 0 ? 0 : t->field(i).length;
}

QByteArray text(const char* field) {
    return tables().field("task", field).toByteArray().trimmed();
}

QByteArray number_text(const char* field) {
    return QByteArray::number(qint64(tables().field("task", field).toDouble()));
}

void switch_scheduler(bool on) {
    set_task_wizard_timer(on);
    app().publics.zelk_task_wizard_running = on;
}

// The picker's start value: today at the current hour and minute.
QDateTime picker_start() {
    const QDateTime now = wall_now();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
}

QDateTime a_year_later(QDateTime t) {
    QDate d = t.date();
    if (d.month() == 2 && d.day() == 29) d = QDate(d.year(), 2, 20);
    return QDateTime(QDate(d.year() + 1, d.month(), d.day()), t.time(), Qt::UTC);
}

QDateTime stored_time(const char* field) {
    const QVariant v = tables().field("task", field);
    return v.typeId() == QMetaType::QDateTime ? wall_time(v.toDateTime()) : QDateTime();
}

QByteArray folder_of(const QByteArray& path) {
    const QString p = from_cp1252(path.trimmed());
    const int cut = std::max(p.lastIndexOf('/'), p.lastIndexOf('\\'));
    return to_cp1252(cut < 0 ? QString() : p.left(cut));
}

} // namespace

const QByteArrayList& task_period_list() {
    static const QByteArrayList kList = {"Last 24 Hours",         "Last 48 Hours",
                                         "Last 7 Days",           "Last 31 Days",
                                         "Last Full Day",         "Last Full 2 Days",
                                         "Last Full Week",        "Last Full Month",
                                         "Last Full Day to Now",  "Last Full 2 days to Now",
                                         "Last Full Week to Now", "Last Full Month to Now"};
    return kList;
}

const QByteArrayList& task_format_list() {
    static const QByteArrayList kList = {"HTML", "XML"};
    return kList;
}

const QByteArrayList& task_unit_list() {
    static const QByteArrayList kList = {"Minutes", "Hours", "Days"};
    return kList;
}

KindFlags kind_flags(const QByteArray& kind) {
    const auto row = find_taskdef_row(kind);
    return row ? row->flags : KindFlags{};
}

bool kind_copies_page(const QByteArray& kind) {
    const auto row = find_taskdef(kind);
    if (!row) return false;
    for (const QByteArray& recipe : {row->do_dir, row->do_modem, row->do_rad, row->do_tcp})
        if (recipe.contains("copy_html") || recipe.contains("html_to_local_drive")) return true;
    return false;
}

TaskEditor::TaskEditor() {
    switch_scheduler(false);
    if (dbf::Table* t = table("taskdef"))
        t->scan([this](const dbf::RecordView& r) {
            kinds_ << r.value("name").text().trimmed();
            return true;
        });
    at_from_picker = picker_start();
    to_picker = a_year_later(at_from_picker);
    dbf::Table* t = table("task");
    if (t && (t->eof() || t->recno() == 0 || t->deleted())) t->go_top();
    refresh();
}

bool TaskEditor::has_rows() const {
    return !task_recnos().isEmpty();
}

void TaskEditor::load_pickers() {
    // A stored time equal to now (to the second) leaves the picker as it is.
    const QDateTime now = wall_now();
    const auto differs = [&](const QDateTime& t) {
        return t.isValid() && t.toSecsSinceEpoch() != now.toSecsSinceEpoch();
    };
    if (const QDateTime t = stored_time("at_from"); differs(t)) at_from_picker = t;
    if (const QDateTime t = stored_time("to_date"); differs(t)) to_picker = t;
}

void TaskEditor::refresh() {
    TaskEditorView v;
    v.has_rows = has_rows();
    v.connection = connection_choice_;
    v.port = port_choice;
    if (v.has_rows) {
        v.task_id = QByteArray::number(tables().field("task", "task_id").toDouble(), 'g', 10);
        v.name = text("name");
        v.kind = text("task");
        v.freq = number_text("freq");
        v.phonnumber = text("phonnumber");
        v.nodenumber = number_text("nodenumber");
        v.emailto = text("emailto");
        v.ftpto = text("ftpto");
        v.ftpuser = text("ftpuser");
        v.ftppass = text("ftppass").isEmpty() ? QByteArray() : recover_ftp_password().value_or("");
        v.ftpfile = text("ftpfile");
        v.dataset = text("dataset");
    }
    v.flags = kind_flags(v.kind);
    v.period_visible = v.has_rows && v.kind == kLastPeriodKind;
    if (v.period_visible) {
        period_choice = text("dataperiod");
        format_choice = text("xformat");
    }
    if (v.has_rows) {
        const TaskRow row = current_task().value_or(TaskRow{});
        switch (row.connection()) {
        case TaskConnection::Direct:
            v.connection = 1;
            break;
        case TaskConnection::Modem:
            v.connection = 2;
            break;
        case TaskConnection::Radio:
            v.connection = 3;
            break;
        case TaskConnection::Tcp:
            v.connection = 4;
            break;
        default:
            break;
        }
        connection_choice_ = v.connection;
        port_choice = row.portnumber >= 1 && row.portnumber <= 8 ? int(row.portnumber) : 0;
        v.port = port_choice;
        v.once = row.once;
        v.frequnits = row.frequnits >= 1 && row.frequnits <= 3 ? int(row.frequnits) : 2;
        v.active = row.active;
        load_pickers();
    }
    switch (v.connection) {
    case 2:
        v.number_label = "Phone Number";
        v.number_visible = v.number_wide = true;
        break;
    case 3:
        v.number_label = "Radio Module Address";
        v.node_label = "Radio Channel Number";
        v.number_visible = v.node_visible = true;
        break;
    case 4:
        v.port_visible = false;
        v.number_label = "TCP/IP Address";
        v.node_label = "Port Number";
        v.number_visible = v.number_wide = v.node_visible = true;
        break;
    default:
        break;
    }
    v.first_label = v.once ? "At" : "From";
    v.periodic_controls_visible = !v.once;
    view_ = v;
}

void TaskEditor::activate() {
    refresh();
    next();
    previous();
}

void TaskEditor::save_it_away() {
    if (!has_rows() || tables().recno("task") == 0) return;
    TableAccess& t = tables();
    t.replace("task", "task", view_.kind);
    if (view_.period_visible) {
        t.replace("task", "dataperiod", period_choice);
        t.replace("task", "xformat", format_choice);
    }
    t.replace("task", "portnumber", double(port_choice));
    t.replace("task", "once", view_.once);
    t.replace("task", "at_from", at_from_picker);
    t.replace("task", "to_date", to_picker);
    t.replace("task", "frequnits", double(view_.frequnits));
    flush_task_table();
}

void TaskEditor::previous() {
    save_it_away();
    const QList<qint64> rows = task_recnos();
    const qint64 at = tables().recno("task");
    const qsizetype i = rows.indexOf(at);
    if (i > 0) go_task(rows[i - 1]);
    refresh();
}

void TaskEditor::next() {
    save_it_away();
    const QList<qint64> rows = task_recnos();
    const qint64 at = tables().recno("task");
    const qsizetype i = rows.indexOf(at);
    if (i >= 0 && i + 1 < rows.size()) go_task(rows[i + 1]);
    refresh();
}

void TaskEditor::new_task() {
    static const TaskConnection kChoices[] = {TaskConnection::Direct, TaskConnection::Modem,
                                              TaskConnection::Radio, TaskConnection::Tcp};
    append_new_task(kChoices[std::clamp(connection_choice_, 1, 4) - 1], port_choice);
    flush_task_table();
    refresh();
}

bool TaskEditor::delete_task() {
    if (!has_rows()) return false;
    const Answer a = app().dialogs().ask("Delete the task \"" + text("name") + "\" for good ?",
                                         "Delete Task", MessageIcon::Question, Buttons::YesNo);
    if (a != Answer::Yes) return false;
    const QList<qint64> before = task_recnos();
    const qsizetype at = before.indexOf(tables().recno("task"));
    dbf::Table* t = table("task");
    t->delete_record();
    t->pack();
    const QList<qint64> after = task_recnos();
    if (!after.isEmpty())
        go_task(after[std::min<qsizetype>(std::max<qsizetype>(at, 0), after.size() - 1)]);
    refresh();
    return true;
}

void TaskEditor::run() {
    save_it_away();
    const qint64 keep = tables().recno("task");
    for (qint64 recno : task_recnos()) {
        go_task(recno);
        const TaskRow row = current_task().value_or(TaskRow{});
        if (!row.active || row.dataset.isEmpty()) continue;
        Publics& p = app().publics;
        p.mkdir_was_ok = true;
        const QByteArray folder = folder_of(row.dataset);
        if (!folder.isEmpty() && !is_folder_writeable(from_cp1252(folder) + "/")) {
            const Answer a =
                app().dialogs().ask("The Folder " + folder +
                                        " does not exist\r\n\r\nWould you like to create this "
                                        "folder now ?",
                                    "Folder does not exist", MessageIcon::Question, Buttons::YesNo);
            if (a == Answer::Yes && !QDir().mkpath(from_cp1252(folder))) zelk_mkdir_error(202);
        }
        if (!p.mkdir_was_ok) tables().replace("task", "active", false);
        if (kind_copies_page(row.task))
            tables().replace("task", "dataset", to_cp1252(add_html_ext(from_cp1252(row.dataset))));
    }
    if (keep > 0) go_task(keep);
    flush_task_table();
    switch_scheduler(true);
}

void TaskEditor::stop() {
    save_it_away();
    switch_scheduler(false);
}

bool TaskEditor::clear_log() {
    dbf::Table* log = table("task_log");
    if (!log) return false;
    const Answer a = app().dialogs().ask("Remove every row of the Task Log ?", "Clear Log",
                                         MessageIcon::Question, Buttons::YesNo);
    if (a != Answer::Yes) return false;
    log->zap();
    log->flush();
    return true;
}

void TaskEditor::edit_text(const char* field, const QByteArray& value) {
    if (!has_rows()) return;
    QByteArray v = value.trimmed();
    if (qstrcmp(field, "ftppass") == 0) {
        store_ftp_password(v.left(50));
    } else if (qstrcmp(field, "nodenumber") == 0 || qstrcmp(field, "task_id") == 0 ||
               qstrcmp(field, "freq") == 0) {
        if (qstrcmp(field, "nodenumber") == 0) {
            QByteArray digits;
            for (char c : v)
                if (c >= '0' && c <= '9') digits += c;
            v = digits.left(5);
        }
        tables().replace("task", field, v.toDouble());
    } else {
        const int width = field_width(field);
        tables().replace("task", field, width > 0 ? v.left(width) : v);
    }
    flush_task_table();
    refresh();
}

void TaskEditor::choose_kind(const QByteArray& kind) {
    if (!has_rows()) return;
    tables().replace("task", "task", kind.trimmed());
    flush_task_table();
    refresh();
}

void TaskEditor::choose_units(int frequnits) {
    if (!has_rows()) return;
    tables().replace("task", "frequnits", double(frequnits));
    flush_task_table();
    view_.frequnits = frequnits;
}

void TaskEditor::choose_once(bool once) {
    if (!has_rows()) return;
    tables().replace("task", "once", once);
    flush_task_table();
    refresh();
}

void TaskEditor::choose_connection(int connection) {
    connection_choice_ = std::clamp(connection, 1, 4);
    if (has_rows()) {
        TableAccess& t = tables();
        t.replace("task", "comm", connection_choice_ == 1);
        t.replace("task", "modem", connection_choice_ == 2);
        t.replace("task", "radio", connection_choice_ == 3);
        t.replace("task", "tcp", connection_choice_ == 4);
        t.replace("task", "rs485", false);
        flush_task_table();
    }
    refresh();
}

void TaskEditor::choose_active(bool active) {
    if (!has_rows()) return;
    tables().replace("task", "active", active);
    flush_task_table();
    view_.active = active;
}

void TaskEditor::choose_port(int port) {
    port_choice = std::clamp(port, 0, 8);
    if (has_rows()) {
        tables().replace("task", "portnumber", double(port_choice));
        flush_task_table();
    }
    refresh();
}

} // namespace zelk
