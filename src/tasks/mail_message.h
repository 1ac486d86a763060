// The mail a task sends, composed as the SMTP server receives it: headers and body with CR LF
// line ends, a text body, and for a MIME mail one attached file in base64. Texts are cp1252.
//
// Header texts from outside (the task's recipient, the sender setting, a subject built from a
// logger's texts) are checked first: a line break or another control character in them would
// let them add headers of their own, so they are refused, never cleaned.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>

namespace zelk {

struct MailParts {
    QByteArray from;
    QByteArrayList to;
    QByteArray subject;
    QByteArray body; // lines ended by CR, LF or CR LF
    QDateTime date;
    // The attachment of a MIME mail: its file name (no folder) and its bytes.
    QByteArray attachment_name;
    QByteArray attachment;
    bool has_attachment = false;
};

// The addresses of a recipient text: one address, or several separated by "," or ";".
QByteArrayList split_addresses(const QByteArray& text);
// Why `address` cannot be used in a header or an envelope (empty when it can): it must be
// name@domain or a bare name, without blanks, control characters or any of < > ( ) , ; " \.
QByteArray address_refusal(const QByteArray& address);
// Why `subject` cannot be a header (empty when it can): it holds a control character.
QByteArray subject_refusal(const QByteArray& subject);

// The whole message. The parts must have passed the checks above.
QByteArray compose_mail(const MailParts& parts);

} // namespace zelk
