/*
 * Turns checked mail parts into the bytes of one message. The two refusal functions and
 * split_addresses serve the caller beforehand; compose_mail itself repeats no check and writes the
 * addresses as given. It adds the common headers, then lets text_part supply the last headers
 * together with the body, either directly or as the first part of a multipart mail that ends with
 * the attachment.
 */
#include "tasks/mail_message.h"

#include <QRandomGenerator>

namespace zelk {

namespace {

constexpr qsizetype kBase64Line = 76;

// Tabs and line ends count as not plain, since only 0x20 to 0x7e passes. The cast keeps bytes
// above 0x7f from comparing as negative where char is signed.
bool is_plain_ascii(const QByteArray& text) {
    for (char c : text)
        if (uchar(c) < 0x20 || uchar(c) > 0x7e) return false;
    return true;
}

// Twelve random bytes, written as 24 hex digits.
QByteArray random_token() {
    QByteArray bytes(12, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes.toHex();
}

// An RFC 2047 encoded word when the text is not plain ASCII.
QByteArray header_text(const QByteArray& text) {
    if (is_plain_ascii(text)) return text;
    return "=?windows-1252?B?" + text.toBase64() + "?=";
}

QByteArray crlf_lines(const QByteArray& text) {
    QByteArray t = text;
    // CR LF pairs must go first; otherwise the lone-CR step would turn each pair into two line
    // ends.
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    t.replace("\n", "\r\n");
    return t;
}

QByteArray base64_lines(const QByteArray& bytes) {
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    // 100 bytes encode to 136 characters, sent as lines of 76 and 60; with two line ends that is
    // 140, the size reserved.
    out.reserve(encoded.size() + encoded.size() / kBase64Line * 2 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += kBase64Line)
        out += encoded.mid(at, kBase64Line) + "\r\n";
    return out;
}

// The text part's headers and body: 7bit when plain ASCII, else base64.
QByteArray text_part(const QByteArray& body) {
    const QByteArray lines = crlf_lines(body);
    QByteArray check = lines;
    // Line ends would fail the ASCII test, so it runs on a copy without them.
    check.replace("\r\n", "");
    if (is_plain_ascii(check))
        return "Content-Type: text/plain; charset=us-ascii\r\n"
               "Content-Transfer-Encoding: 7bit\r\n\r\n" +
               lines + (lines.endsWith("\r\n") ? "" : "\r\n");
    return "Content-Type: text/plain; charset=windows-1252\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           base64_lines(body);
}

// The test ignores case. A name ending in ".xlsx" matches nothing here and goes out as
// application/octet-stream.
QByteArray content_type_of(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    if (lower.endsWith(".xls")) return "application/vnd.ms-excel";
    if (lower.endsWith(".html") || lower.endsWith(".htm")) return "text/html";
    if (lower.endsWith(".csv")) return "text/csv";
    return "application/octet-stream";
}

// A file name fit for a quoted header parameter.
QByteArray parameter_name(const QByteArray& name) {
    QByteArray out = name;
    for (char& c : out)
        if (uchar(c) < 0x20 || uchar(c) > 0x7e || c == '"' || c == '\\') c = '_';
    return out.isEmpty() ? QByteArray("attachment") : out;
}

} // namespace

QByteArrayList split_addresses(const QByteArray& text) {
    QByteArray t = text;
    // One separator is enough for the split; empty pieces are dropped, so "a; b,," gives "a" and
    // "b".
    t.replace(';', ',');
    QByteArrayList out;
    for (const QByteArray& part : t.split(','))
        if (!part.trimmed().isEmpty()) out << part.trimmed();
    return out;
}

QByteArray address_refusal(const QByteArray& address) {
    if (address.isEmpty()) return "An Email Address is empty";
    for (char c : address) {
        const uchar u = uchar(c);
        if (u < 0x21 || u > 0x7e || QByteArray("<>(),;\"\\").contains(c))
            return "The Email Address " + address.left(60) + " is not valid";
    }
    // A bare name has no "@" and passes. An "@" at either end, or a second one, is refused.
    const qsizetype at = address.indexOf('@');
    if (at == 0 || address.endsWith('@') || (at >= 0 && address.indexOf('@', at + 1) >= 0))
        return "The Email Address " + address.left(60) + " is not valid";
    return {};
}

QByteArray subject_refusal(const QByteArray& subject) {
    // Bytes above 0x7f pass, because header_text encodes them later.
    for (char c : subject)
        if (uchar(c) < 0x20 || uchar(c) == 0x7f) return "The Email Subject holds a line break";
    return {};
}

QByteArray compose_mail(const MailParts& parts) {
    QByteArray m;
    m += "Date: " + parts.date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: " + parts.from + "\r\n";
    m += "To: " + parts.to.join(", ") + "\r\n";
    m += "Subject: " + header_text(parts.subject) + "\r\n";
    m += "Message-ID: <" + random_token() + ".zelk7@" +
         (parts.from.contains('@') ? parts.from.mid(parts.from.indexOf('@') + 1)
                                   : QByteArray("localhost")) +
         ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    // The headers that text_part writes then belong to the message itself, and its blank line ends
    // the header block.
    if (!parts.has_attachment) return m + text_part(parts.body);

    // "_" is not in the base64 alphabet, so the boundary cannot turn up in encoded data; the
    // random token keeps it apart from plain text.
    const QByteArray boundary = "=_zelk7_" + random_token();
    const QByteArray name = parameter_name(parts.attachment_name);
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a message in MIME format.\r\n";
    m += "--" + boundary + "\r\n" + text_part(parts.body);
    m += "--" + boundary + "\r\n";
    m += "Content-Type: " + content_type_of(name) + "; name=\"" + name + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    m += base64_lines(parts.attachment);
    // The two extra dashes mark the end of the last part.
    m += "--" + boundary + "--\r\n";
    return m;
}

} // namespace zelk
