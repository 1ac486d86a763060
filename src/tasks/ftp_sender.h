// The sender "window" `zelk_ftp`: one FTP upload through libcurl on the program's event loop,
// before it returns, in the stages connect (45 s), the server's "220" greeting (30 s), log-in
// (30 s, passed on its "230") and upload (120 s, passed when the transfer completes). FTPS is
// used where the server offers it (delivery settings, tasks/delivery_settings.h); the host may
// carry a port ("host:port"). The outcome goes to revo_module_status and revo_message.
#pragma once

#include "app/task_status.h"

#include <QByteArray>
#include <QString>

namespace zelk {

inline constexpr qint64 kFtpConnectMs = 45000;
inline constexpr qint64 kFtpGreetingMs = 30000;
inline constexpr qint64 kFtpLoginMs = 30000;
inline constexpr qint64 kFtpUploadMs = 120000;

// What an upload reached.
struct FtpProgress {
    bool connected = false;
    bool greeted = false;   // "220"
    bool logged_in = false; // "230"
    QByteArray last_reply;  // the last final reply line of the server
};
struct FtpOutcome {
    TaskStatus status = TaskStatus::Fail; // revo_module_status
    QByteArray message;                   // revo_message
};
// The outcome of an upload that ended (done: the transfer completed) or timed out.
FtpOutcome ftp_outcome(const FtpProgress& progress, bool done, bool timed_out);

// The remote name as a URL path: each "/"-separated part percent-encoded. Empty for a name
// that holds a control character, an empty part, "." or "..".
QByteArray ftp_remote_path(const QByteArray& name);

// Uploads `local_filename` (without a folder: in the current folder) as `ftp_filename`.
// True with "Ready" and "FTP OK"; otherwise the status and message of the stage that failed.
bool zelk_ftp(const QByteArray& ftp_to, const QByteArray& ftp_user, const QByteArray& ftp_pass,
              const QByteArray& ftp_filename, const QString& local_filename);

} // namespace zelk
