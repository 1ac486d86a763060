// The task steps that deliver what a task produced: the checks of the task's delivery fields,
// the e-mail with an attached dataset file, the FTP upload and the file copy. Every step but
// the checks does nothing unless revo_module_status is "Ready" (tasks/task_engine.h); the
// checks run whatever the status.
//
// A file name without a folder is taken in the task files folder (tasks/task_files.h); a ".log" or
// ".xls" name that is not there is looked for where the program keeps those files (the log and
// export folders).
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

// The path of a file that a delivery step was given.
QString delivery_file(const QString& name);

// True when the task has a recipient; else "Fail" and "Error in Task Setup, Email Address not
// specified".
bool subtask_check_smtp();
// True when ftpto, ftpuser, ftppass and ftpfile are all filled; else "Fail" and "Error in FTP
// Setup".
bool subtask_check_ftp();
// The internet check of the mail and FTP steps: always true.
bool subtask_tcp_ip_ok();

// The task sender address (delivery settings).
QByteArray task_sender_address();
// The mail of subtask_email_file_attached for the current registry record: the subject and
// the body (lines ended by CR) for a ".xls" or ".log" file.
struct DatasetMail {
    QByteArray subject, body;
};
DatasetMail dataset_mail(const QString& file_name);

// E-mails the file to the task's recipient through zelk_mime.
void subtask_email_file_attached(const QString& file_name);
// Uploads the file to the task's FTP host through zelk_ftp with the task's sealed password.
void subtask_ftp_file(const QString& local_file_name);
// Copies the file to the task's `dataset` path, replacing a file there. A copy that fails is
// "Fail" with "File Copy Failed" and the reason.
void subtask_copy_file(const QString& local_file_name);

} // namespace zelk
