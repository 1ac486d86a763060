// The sender "windows" `zelk_email` and `zelk_mime`: each does one whole SMTP send through
// libcurl on the program's event loop, before it returns. The mail host is options.smtpserve
// as given ("host" or "host:port"); user name, password, STARTTLS use and certificates come
// from the delivery settings (tasks/delivery_settings.h). Progress shows as the SMTP state
// lines ("Email Connecting [1]" .. "Email Disconnected [6]") through message_display.
//
// Outcome in the task status publics:
// - sent: revo_message "SMTP OK" (plain) or "Mime OK" (MIME); revo_module_status as it was;
// - refused by the server, or not sendable (no host, a bad address or subject, an attachment
//   that cannot be read): "Fail" and "Unable to send mail - " + the reason;
// - no end within 60 s: "Waiting" and "Unable to send mail - no answer within 60 seconds".
// The result is true when the mail was sent.
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

inline constexpr qint64 kMailWaitMs = 60000;

QByteArray smtp_state_line(int state);

bool zelk_email(const QByteArray& mailhost, const QByteArray& from, const QByteArray& to,
                const QByteArray& subject, const QByteArray& message);
// `type` is not read (every caller passes 2). `filename` without a folder is taken in the
// current folder.
bool zelk_mime(const QByteArray& mailhost, const QByteArray& from, const QByteArray& to,
               const QByteArray& subject, const QByteArray& message, int type,
               const QString& filename);

} // namespace zelk
