/*
 * Checks the task's delivery fields and carries out its e-mail, FTP upload and file copy. Each
 * delivery first tests that the run is still ready, then finds the file through one shared lookup
 * and takes its destination from the current task row. Mail and FTP hand the transfer to their
 * senders, while the copy is done here. The checks and the copy report failure by setting the
 * run's status and message, which stops later steps that test for readiness.
 */
#include "tasks/delivery_steps.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/dataset_texts.h"
#include "platform/cp1252.h"
#include "platform/files/file_replace.h"
#include "platform/wait.h"
#include "tasks/delivery_settings.h"
#include "tasks/ftp_sender.h"
#include "tasks/mail_sender.h"
#include "tasks/task_engine.h"
#include "tasks/task_files.h"
#include "tasks/task_tables.h"
#include "tasks/task_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zelk {

namespace {

// Trimmed, so a field holding only blanks counts as empty in the checks below.
QByteArray task_field(const char* name) {
    return app().tables().field("task", name).toByteArray().trimmed();
}

// Sets the status and message without displaying them; the copy step shows its own message.
void fail(const QByteArray& message) {
    Publics& p = app().publics;
    p.revo_module_status = TaskStatus::Fail;
    p.revo_message = message;
}

void select_master() {
    if (Tables* t = shared_tables()) t->select("master");
}

} // namespace

// The order decides which file wins: a name with a folder is taken as given, then the task files
// folder, then the log or export folder by ending, in any case. When nothing is found the task
// folder path is still returned, so the caller meets the missing file and reports it.
QString delivery_file(const QString& name) {
    const QFileInfo given(name);
    if (given.isAbsolute() || name.contains('/')) return given.absoluteFilePath();
    const QString here = task_file_path(name);
    if (QFileInfo::exists(here)) return here;
    const QString lower = name.toLower();
    QString folder;
    if (lower.endsWith(".log")) folder = get_zelk_log_folder_path();
    if (lower.endsWith(".xls")) folder = get_zelk_export_folder_path();
    if (!folder.isEmpty() && QFileInfo::exists(folder + name)) return folder + name;
    return here;
}

bool subtask_check_smtp() {
    if (!task_field("emailto").isEmpty()) return true;
    fail("Error in Task Setup, Email Address not specified");
    return false;
}

// Stops at the first empty field. The password is only tested for being there; whether it opens is
// found out in the upload step.
bool subtask_check_ftp() {
    for (const char* field : {"ftpto", "ftpuser", "ftppass", "ftpfile"})
        if (task_field(field).isEmpty()) {
            fail("Error in FTP Setup");
            return false;
        }
    return true;
}

bool subtask_tcp_ip_ok() {
    return true;
}

// Reads the settings file at each call, so an edited sender counts from the next mail on.
QByteArray task_sender_address() {
    return mail_settings().sender;
}

// Reads the current `master` record, which must be the logger the file came from, or the mail
// names another one.
DatasetMail dataset_mail(const QString& file_name) {
    App& a = app();
    TableAccess& t = a.tables();
    const QByteArray type =
        logger_type_name(qint64(t.field("master", "logtype").toDouble())).value_or("Unknown");
    const QByteArray serial = t.field("master", "serialnum").toByteArray().trimmed();
    const QByteArray trips = QByteArray::number(qint64(t.field("master", "trips").toDouble()));
    const QByteArray user = without_zero_fill(t.field("master", "user").toByteArray());
    // Goes by the last three characters in any case, so "data.xls" and "DATA.XLS" get the same
    // wording. Other endings get the general text.
    const QString kind = file_name.right(3).toUpper();
    QByteArray intro, subject;
    if (kind == "XLS") {
        intro = "Please find attached, Dataset in XL format from ";
        subject = "Dataset in XL format " + type + " " + serial;
    } else if (kind == "LOG") {
        intro = "Please find attached, Dataset in Raw (.log) format from ";
        subject = "Dataset in Raw (.log) format " + type + " " + serial;
    } else {
        intro = "Please find attached, Dataset from ";
        subject = "Dataset " + type + " " + serial;
    }
    const QByteArray at = to_cp1252(a.environment.date_time.datetime_text(a.clock().now()));
    // The empty entries become blank lines. The CR stands between lines, with none after the last.
    const QByteArrayList lines = {intro + " " + type + " ",
                                  "Serial No " + serial + " Trip " + trips,
                                  "At " + at,
                                  user,
                                  "",
                                  "",
                                  "This email was automatically generated",
                                  "by the ZiziZez Task Wizard"};
    return {subject, lines.join('\r')};
}

// Sets no status of its own once the mail is handed over; the outcome is left to zelk_mime.
void subtask_email_file_attached(const QString& file_name) {
    if (!step_ready() || !subtask_tcp_ip_ok()) return;
    const DatasetMail mail = dataset_mail(file_name);
    const QByteArray host = app().tables().field("options", "smtpserve").toByteArray().trimmed();
    zelk_mime(host, task_sender_address(), task_field("emailto"), mail.subject, mail.body, 2,
              delivery_file(file_name));
}

void subtask_ftp_file(const QString& local_file_name) {
    if (!step_ready() || !subtask_tcp_ip_ok()) return;
    // The password is recovered before the upload is started, so one that does not open fails the
    // step with its own reason.
    const std::optional<QByteArray> password = recover_ftp_password();
    if (!password) {
        fail("FTP Authentication Failed - " + app().publics.errormessage);
        return;
    }
    zelk_ftp(task_field("ftpto"), task_field("ftpuser"), *password, task_field("ftpfile"),
             delivery_file(local_file_name.trimmed()));
    select_master();
}

void subtask_copy_file(const QString& local_file_name) {
    if (!step_ready()) return;
    pump_events();
    const QString source = delivery_file(local_file_name.trimmed());
    // The table holds the path as cp1252 bytes; decoding it keeps accented letters in folder names
    // right.
    const QString target = from_cp1252(task_field("dataset"));
    const auto refused = [](const QByteArray& why) {
        fail("File Copy Failed - " + why);
        message_display(app().publics.revo_message);
    };
    // The empty target is tested first, since the temporary name is made from it and would
    // otherwise be a bare ".zelk7-copy" in the current directory.
    if (target.isEmpty()) {
        refused("the task names no file to copy to");
    } else if (!QFileInfo(source).isFile()) {
        // Keeps the last 120 characters, so a long path still shows its file name.
        refused(to_cp1252(source).right(120) + " is missing");
    } else {
        // Beside the target first, so a failed copy leaves the old file whole.
        const QString beside = target + ".zelk7-copy";
        // QFile::copy does not overwrite, so a copy left by an interrupted run would make this one
        // fail.
        QFile::remove(beside);
        if (!QFile::copy(source, beside)) {
            // The target has not been touched at this point. It changes only in replace_file, once
            // the whole copy exists.
            refused(to_cp1252(target).right(120) + " cannot be written");
        } else if (!replace_file(beside, target)) {
            // Removes the finished copy when it cannot take the target's place, so no stray file
            // stays in the user's folder.
            QFile::remove(beside);
            refused(to_cp1252(target).right(120) + " cannot be replaced");
        }
    }
    // Reached after success and after each refusal, so the next step finds `master` selected
    // either way.
    select_master();
}

} // namespace zelk
