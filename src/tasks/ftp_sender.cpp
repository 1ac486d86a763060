/*
 * Runs one libcurl upload as a chain of timed waits. zelk_ftp checks the host, the remote name and
 * the local file before any traffic, then starts the transfer, and a line callback raises flags in
 * one FtpProgress as the server's replies come in. The stages wait for their flags in turn; `end`
 * stops an unfinished transfer and passes the same flags to ftp_outcome, and finish publishes the
 * result. The flags only go from false to true, so a stage whose reply has already arrived passes
 * at once.
 */
#include "tasks/ftp_sender.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "platform/cp1252.h"
#include "platform/wait.h"
#include "tasks/delivery_settings.h"
#include "tasks/net_transfer.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace zelk {

namespace {

// A return of 0 tells libcurl that the upload is complete. A read error (-1) must not look like
// that, so it aborts the transfer, which then ends with CURLE_ABORTED_BY_CALLBACK.
size_t read_file(char* buffer, size_t size, size_t count, void* data) {
    const qint64 n = static_cast<QFile*>(data)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// `clear_line` blanks the status line only; revo_message keeps the text. The result becomes
// zelk_ftp's own return value.
bool finish(const FtpOutcome& o, bool clear_line) {
    Publics& p = app().publics;
    p.revo_module_status = o.status;
    p.revo_message = o.message;
    message_display(clear_line ? QByteArray() : o.message);
    return o.status == TaskStatus::Ready;
}

QByteArray reply_code(const QByteArray& reply) {
    return reply.left(3);
}

} // namespace

// The earliest stage not reached names the failure, so the order of the tests matters: connected
// and greeted with a last reply of "530 ..." gives "FTP Authentication Failed", not an upload
// code.
FtpOutcome ftp_outcome(const FtpProgress& progress, bool done, bool timed_out) {
    if (done) return {TaskStatus::Ready, "FTP OK"};
    if (!progress.connected) return {TaskStatus::Fail, "FTP Connection not established"};
    if (!progress.greeted) return {TaskStatus::Fail, "FTP Acknowedge Failed"};
    if (!progress.logged_in) return {TaskStatus::Fail, "FTP Authentication Failed"};
    const QByteArray code = reply_code(progress.last_reply);
    // 150 and 125 announce the data transfer, so a timeout after one of them means the file was
    // under way: Waiting. A last reply of "553 ..." is Fail with code 553, timed out or not.
    if (timed_out && (code == "150" || code == "125"))
        return {TaskStatus::Waiting, "FTP Upload Timeout"};
    return {TaskStatus::Fail, "FTP Upload Failed Code " + code};
}

QByteArray ftp_remote_path(const QByteArray& name) {
    const QByteArray t = name.trimmed();
    if (t.isEmpty()) return {};
    QByteArrayList parts;
    // The split keeps empty parts, so a leading, trailing or doubled "/" refuses the whole name.
    for (const QByteArray& part : t.split('/')) {
        if (part.isEmpty() || part == "." || part == "..") return {};
        for (char c : part)
            if (uchar(c) < 0x20 || uchar(c) == 0x7f) return {};
        // Encoding part by part leaves the "/" separators plain: "logs/50% a.csv" becomes
        // "logs/50%25%20a.csv".
        parts << QUrl::toPercentEncoding(from_cp1252(part));
    }
    return parts.join('/');
}

bool zelk_ftp(const QByteArray& ftp_to, const QByteArray& ftp_user, const QByteArray& ftp_pass,
              const QByteArray& ftp_filename, const QString& local_filename) {
    const ServerSettings settings = ftp_settings();
    QByteArray host;
    quint16 port = 0;
    if (!split_host(ftp_to, settings.port, host, port))
        return finish({TaskStatus::Fail, "FTP Connection not established"}, true);
    const QByteArray path = ftp_remote_path(ftp_filename);
    if (path.isEmpty())
        return finish({TaskStatus::Fail, "FTP Upload Failed - the remote file name is not valid"},
                      false);
    QFile file(local_filename);
    if (!file.open(QIODevice::ReadOnly))
        return finish(
            {TaskStatus::Fail,
             "FTP Upload Failed - " + to_cp1252(local_filename).right(120) + " cannot be read"},
            false);

    // Declared after `file`, so it is destroyed first and the QFile pointer given to libcurl
    // outlives it.
    NetTransfer t;
    CURL* c = t.easy();
    const QByteArray url = "ftp://" + host + ":" + QByteArray::number(port) + "/" + path;
    const QByteArray ca = QFile::encodeName(settings.ca_file);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // libcurl copies string options, so the trimmed temporary may go at the end of the statement.
    curl_easy_setopt(c, CURLOPT_USERNAME, ftp_user.trimmed().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, ftp_pass.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &read_file);
    curl_easy_setopt(c, CURLOPT_READDATA, &file);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(c, CURLOPT_USE_SSL, curl_use_ssl(settings.tls));
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());

    FtpProgress progress;
    QByteArray shown;
    t.on_line = [&](NetLine kind, const QByteArray& text) {
        if (kind == NetLine::Text && text.startsWith("Connected to")) progress.connected = true;
        if (kind != NetLine::FromServer || text.size() < 3) return;
        progress.connected = true;
        // "230-Welcome" opens a reply of several lines; the flag waits for the closing "230 ..."
        // line.
        if (text.size() > 3 && text[3] == '-') return; // a reply goes on
        progress.last_reply = text;
        const QByteArray code = reply_code(text);
        if (code == "220") progress.greeted = true;
        if (code == "230") progress.logged_in = true;
    };

    // One stage: waits until `reached` or the stage's time is up; false when it timed out.
    const auto stage = [&t](const std::function<bool()>& reached, qint64 ms) {
        // A finished transfer ends the wait too, so a refused connection does not sit out the 45
        // seconds. The result is then true with the flag still down, which is why the callers test
        // their flag again.
        return wait_until([&] { return reached() || t.finished(); }, ms) &&
               (reached() || t.finished());
    };
    const auto end = [&](bool timed_out, bool clear) {
        if (!t.finished()) t.abort();
        const bool done = t.finished() && t.result() == CURLE_OK && !timed_out;
        const FtpOutcome o = ftp_outcome(progress, done, timed_out);
        if (!done && t.result() != CURLE_OK && t.result() != CURLE_ABORTED_BY_CALLBACK)
            message_display("FTP: " + t.error_text().left(160));
        if (done) message_display("Process Complete");
        return finish(o, clear && !progress.logged_in);
    };

    message_display("Connecting to FTP server...");
    t.start();
    // A transfer still running here has used up its time; a finished one failed by itself. That
    // difference is the `timed_out` argument.
    if (!stage([&] { return progress.connected; }, kFtpConnectMs) || !progress.connected)
        return end(!t.finished(), true);
    message_display("Connected " + progress.last_reply);
    message_display("Waiting for FTP server Acknowedge...");
    if (!stage([&] { return progress.greeted; }, kFtpGreetingMs) || !progress.greeted)
        return end(!t.finished(), true);
    message_display("Connected " + progress.last_reply);
    message_display("Authenticating user name and password...");
    if (!stage([&] { return progress.logged_in; }, kFtpLoginMs) || !progress.logged_in)
        return end(!t.finished(), true);
    message_display("Uploading File to FTP server...");
    // No reply flag marks this stage: it waits for the transfer itself to finish, and `end` then
    // looks at its result.
    const bool ended = wait_until([&t] { return t.finished(); }, kFtpUploadMs);
    return end(!ended, false);
}

} // namespace zelk
