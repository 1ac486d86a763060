/*
 * Sends one mail by SMTP and reports its progress and outcome through the app's publics and status
 * line. Both entry points fill a MailParts through parts_of; zelk_mime adds the file, and
 * send_mail does the rest. It refuses bad input before connecting, hands the composed bytes to
 * libcurl through read_upload, and waits while an SmtpStates object turns protocol lines into
 * status texts. The same object keeps the server's last refusal, which send_mail uses to explain a
 * failure.
 */
#include "tasks/mail_sender.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "platform/cp1252.h"
#include "platform/wait.h"
#include "tasks/delivery_settings.h"
#include "tasks/mail_message.h"
#include "tasks/net_transfer.h"

#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

namespace zelk {

namespace {

struct Upload {
    QByteArray bytes;
    // Bytes already handed over; it runs from 0 to bytes.size().
    qsizetype at = 0;
};

// Copies the smaller of libcurl's buffer and what is left. Once everything has been handed over
// this returns 0, which libcurl takes as the end of the message.
size_t read_upload(char* buffer, size_t size, size_t count, void* data) {
    auto* u = static_cast<Upload*>(data);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), u->bytes.size() - u->at);
    memcpy(buffer, u->bytes.constData() + u->at, size_t(n));
    u->at += n;
    return size_t(n);
}

// Returns false in every case, so that a caller can report and leave in one statement.
bool refuse(const QByteArray& why) {
    Publics& p = app().publics;
    p.revo_module_status = TaskStatus::Fail;
    p.revo_message = "Unable to send mail - " + why;
    message_display(p.revo_message);
    return false;
}

// The SMTP states the status line follows, from the transfer's protocol lines.
class SmtpStates {
  public:
    void show(int state) {
        // Skips a state that is already shown: several "Trying" lines in a row, one per address of
        // the host, give one status text.
        if (state == shown_) return;
        shown_ = state;
        message_display(smtp_state_line(state));
    }
    void line(NetLine kind, const QByteArray& text) {
        if (kind == NetLine::Text && text.startsWith("Trying")) show(3);
        if (kind == NetLine::Text && text.startsWith("Connected to")) show(4);
        if (kind == NetLine::ToServer && text.toUpper().startsWith("QUIT")) show(5);
        // Replies beginning with 4 or 5 are SMTP refusals. A later one replaces an earlier one, so
        // the last line of a refusal of several lines is kept.
        if (kind == NetLine::FromServer && text.size() >= 3 && text[0] >= '4' && text[0] <= '5')
            refusal_ = text;
    }
    QByteArray refusal() const { return refusal_; }

  private:
    // 0 is not a state of its own, so the first call to show always displays.
    int shown_ = 0;
    QByteArray refusal_;
};

bool send_mail(const QByteArray& mailhost, const MailParts& in, const QByteArray& ok_text) {
    Publics& p = app().publics;
    const MailSettings settings = mail_settings();
    QByteArray host;
    quint16 port = 0;
    // All checks run before the message is composed. Address and subject checks are what
    // compose_mail relies on, since both texts go straight into header lines.
    if (mailhost.trimmed().isEmpty()) return refuse("no SMTP Server Name is set in the Options");
    if (!split_host(mailhost, settings.port, host, port))
        return refuse("the SMTP Server Name " + mailhost.trimmed().left(60) + " is not valid");
    if (const QByteArray why = address_refusal(in.from); !why.isEmpty()) return refuse(why);
    if (in.to.isEmpty()) return refuse("no Email Address");
    for (const QByteArray& to : in.to)
        if (const QByteArray why = address_refusal(to); !why.isEmpty()) return refuse(why);
    if (const QByteArray why = subject_refusal(in.subject); !why.isEmpty()) return refuse(why);
    if (!settings.password_error.isEmpty()) return refuse(settings.password_error);

    // Must outlive the transfer: libcurl gets only its address, through CURLOPT_READDATA.
    Upload upload{compose_mail(in)};
    NetTransfer t;
    CURL* c = t.easy();
    const QByteArray url = "smtp://" + host + ":" + QByteArray::number(port);
    const QByteArray from = "<" + in.from + ">";
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the string, so the temporary may go. The list itself is not copied
    // by CURLOPT_MAIL_RCPT and has to last until the transfer is over.
    for (const QByteArray& to : in.to)
        rcpt = curl_slist_append(rcpt, ("<" + to + ">").constData());
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &read_upload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.bytes.size()));
    curl_easy_setopt(c, CURLOPT_USE_SSL, curl_use_ssl(settings.tls));
    const QByteArray ca = QFile::encodeName(settings.ca_file);
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // Without a user name libcurl does not try to log in, which suits servers that take mail
    // without it.
    if (!settings.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, settings.user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings.password.constData());
    }

    SmtpStates states;
    t.on_line = [&states](NetLine kind, const QByteArray& text) { states.line(kind, text); };
    // States 1 and 2 have no protocol line of their own, so they are shown before the start.
    states.show(1);
    states.show(2);
    t.start();
    const bool ended = wait_until([&t] { return t.finished(); }, kMailWaitMs);
    // A transfer out of time is stopped before the recipient list it uses is freed.
    if (!ended) t.abort();
    curl_slist_free_all(rcpt);
    // Closes the sequence on every outcome; 5 is not repeated if the QUIT line was the last to be
    // shown.
    states.show(5);
    states.show(6);
    if (!ended) {
        p.revo_module_status = TaskStatus::Waiting;
        p.revo_message = "Unable to send mail - no answer within 60 seconds";
        return false;
    }
    if (t.result() != CURLE_OK) {
        // The server's own words explain more than libcurl's error text, so they come first. A
        // refusal noted during a transfer that still succeeds is ignored.
        const QByteArray why = states.refusal().isEmpty() ? t.error_text() : states.refusal();
        return refuse(why.left(180));
    }
    // Success writes the message alone; revo_module_status is not set here.
    p.revo_message = ok_text;
    return true;
}

// Trims the sender and splits the recipients but checks neither; send_mail does that.
MailParts parts_of(const QByteArray& from, const QByteArray& to, const QByteArray& subject,
                   const QByteArray& message) {
    MailParts m;
    m.from = from.trimmed();
    m.to = split_addresses(to);
    m.subject = subject;
    m.body = message;
    m.date = current_clock().now();
    return m;
}

} // namespace

// The number in brackets is the state itself. An unknown state gives an empty text.
QByteArray smtp_state_line(int state) {
    switch (state) {
    case 1:
        return "Email Connecting [1]";
    case 2:
        return "Email Resolving Host [2]";
    case 3:
        return "Email Resolved the host [3]";
    case 4:
        return "Email Connection established [4]";
    case 5:
        return "Email Connection closed [5]";
    case 6:
        return "Email Disconnected [6]";
    default:
        return {};
    }
}

bool zelk_email(const QByteArray& mailhost, const QByteArray& from, const QByteArray& to,
                const QByteArray& subject, const QByteArray& message) {
    return send_mail(mailhost, parts_of(from, to, subject, message), "SMTP OK");
}

bool zelk_mime(const QByteArray& mailhost, const QByteArray& from, const QByteArray& to,
               const QByteArray& subject, const QByteArray& message, int type,
               const QString& filename) {
    (void)type;
    // The attachment is read before send_mail checks anything, so an unreadable file is reported
    // ahead of a bad server name or address.
    MailParts m = parts_of(from, to, subject, message);
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return refuse("the attachment " + to_cp1252(filename).right(120) + " cannot be read");
    m.attachment = file.readAll();
    // Only the file name goes into the mail, without its folder.
    m.attachment_name = to_cp1252(QFileInfo(filename).fileName());
    m.has_attachment = true;
    return send_mail(mailhost, m, "Mime OK");
}

} // namespace zelk
