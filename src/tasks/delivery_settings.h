// Settings of the task deliveries that the tables do not hold, in "tasks.ini" of the system
// folder (a missing file or key gives the built-in value):
//
//   [mail]  sender    the task sender address (built in: "zelk7.tasks@localhost")
//           port      SMTP port when options.smtpserve names none (25)
//           user      SMTP user name; with it the mail logs in (empty: no log-in)
//           password  SMTP password, kept sealed (tasks/secret_store.h); one written in the
//                     clear is sealed in the file the first time it is read
//           security  "try" (STARTTLS where the server offers it; the default), "require"
//                     or "none"
//           ca_file   certificates that the server's must chain to (empty: the system's)
//   [ftp]   port, security ("try": FTPS where the server offers it, for the commands and the
//           file; "control": for the commands only, which carry the password, for servers
//           whose protected data connections fail; "require"; "none"), ca_file
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

inline constexpr char kDeliverySettingsFile[] = "tasks.ini";
inline constexpr char kDefaultTaskSender[] = "zelk7.tasks@localhost";

enum class TlsUse { None, Try, Control, Require };

struct ServerSettings {
    quint16 port = 0;
    TlsUse tls = TlsUse::Try;
    QString ca_file;
};

struct MailSettings : ServerSettings {
    QByteArray sender = kDefaultTaskSender;
    QByteArray user;
    QByteArray password; // opened; empty when none (or when it did not open: password_error)
    QByteArray password_error;
};

QString delivery_settings_path();
// libcurl's CURLOPT_USE_SSL value for the setting.
long curl_use_ssl(TlsUse tls);
MailSettings mail_settings();
ServerSettings ftp_settings();

// "host" or "host:port" (an IPv6 address in brackets) of a server text, trimmed; the port is
// `default_port` when none is given. False for a text that names no host, holds anything but
// letters, digits, ".", "-", "_" and the brackets and colons of an address, or a bad port.
bool split_host(const QByteArray& text, quint16 default_port, QByteArray& host, quint16& port);

} // namespace zelk
