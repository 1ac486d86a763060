/*
 * Turns raw download images into the texts of the two inspectors. logview_parse and showlog_parse
 * walk the bytes with a Reader strictly in file order, so a read left out or moved shifts what
 * follows; they touch neither screen nor disk. logview_select and showlog_select wrap them: they
 * read the file, report through app() and return a text only when the box is to change. Both
 * parsers must agree on where the data pages begin.
 */
#include "production/log_inspectors.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/dataset_hooks.h"
#include "logger_model/codecs.h"
#include "production/page_dump.h"

#include <QFile>

namespace zelk {

namespace {

constexpr int kPage = 256;
constexpr int kSummaryBytes = 16;
constexpr int kLastSummaryPage = 20;
constexpr int kOlderBlock = 120;
constexpr qint64 kOlderMostBytes = 33000;
constexpr qint64 kLoadPiece = 10000;
constexpr qint64 kOlderProgressStep = 100;

// Reads the file front to back as the inspectors do: lines to CR LF, then fixed pieces.
class Reader {
  public:
    // Only a reference is kept, so the bytes must outlive the reader.
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    bool at_end() const { return pos_ >= bytes_.size(); }
    // Returns the text without its CR LF and steps past both. With no CR LF left, the rest of the
    // file is the line and the reader is at its end.
    QByteArray line() {
        const qsizetype end = bytes_.indexOf("\r\n", pos_);
        const qsizetype stop = end < 0 ? bytes_.size() : end;
        QByteArray text = bytes_.mid(pos_, stop - pos_);
        pos_ = end < 0 ? bytes_.size() : end + 2;
        return text;
    }
    // Moves on by the bytes it really got, so the position stays within the file and left() cannot
    // go negative.
    QByteArray take(qsizetype n) {
        QByteArray piece = bytes_.mid(pos_, n);
        pos_ += piece.size();
        return piece;
    }
    qsizetype left() const { return bytes_.size() - pos_; }

  private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// A position past the end reads as 0, which lets the summaries work on short pages without tests
// of their own.
quint8 at(const QByteArray& bytes, int i) {
    return i < bytes.size() ? quint8(bytes[i]) : 0;
}

QByteArray num(qint64 n) {
    return QByteArray::number(n);
}

// The line has 16 columns even for a cut-off page, whose missing bytes show as 0.
QByteArray summary_line(int page, const QByteArray& bytes) {
    QByteArray line = "Page " + num(page) + "   ";
    for (int i = 0; i < kSummaryBytes; ++i) {
        if (i) line += ',';
        line += num(at(bytes, i)).rightJustified(3, ' ');
    }
    return line + "\r\n";
}

QByteArray wide10(qint64 n) {
    return num(n).rightJustified(10, ' ');
}

// Also ends the wait text that showlog_select may have set; it is cleared before the status
// message goes out.
void load_failed(const QByteArray& text, const QByteArray& title) {
    app().display().message_box(text, title, MessageIcon::Warning);
    app().publics.waitwindowmesg = "Clear";
    message_display("Load Failed");
}

// A cancelled dialog (empty path) and a file that cannot be opened give the same nothing. An empty
// file gives empty bytes instead and is refused later by its first line.
std::optional<QByteArray> read_file(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

} // namespace

LogKind log_kind(const QByteArray& first_line) {
    // Text after the fifteenth character is ignored, and a shorter line matches neither version.
    const QByteArray head = first_line.left(15);
    if (head == "DATALOGGER v3.0") return LogKind::Version3;
    if (head == "DATALOGGER v2.0") return LogKind::Version2;
    return LogKind::NotSupported;
}

QByteArray page0_summary(const QByteArray& p) {
    // Positions count from 1 here but from 0 in at(): number(3, 3) joins bytes 2 to 4, and
    // number(9, 4) bytes 8 to 11.
    const auto number = [&p](int from, int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += char(at(p, from - 1 + i));
        return StringToInt(bytes);
    };
    QByteArray text;
    text += "Logtype: " + num(at(p, 0)) + "\r\n";
    // The byte holds tenths: 31 is shown as 3.1.
    text += "Firmware: " + QByteArray::number(at(p, 1) / 10.0, 'f', 1) + "\r\n";
    text += "Serial Number: " + num(number(3, 3)).rightJustified(7, '0') + "\r\n";
    text += "Log Status: " + num(at(p, 5)) + "\r\n";
    text += "Period: " + num(number(7, 2)) + "\r\n";
    text += "Total Samples: " + num(number(9, 4)) + "\r\n";
    text += "Trips: " + num(at(p, 16)) + "\r\n";
    return text;
}

LogViewParse logview_parse(const QByteArray& file) {
    LogViewParse out;
    Reader r(file);
    const QByteArray line1 = r.line();
    out.kind = log_kind(line1);
    // Other versions return with only the kind set; text and page0 stay empty.
    if (out.kind != LogKind::Version3) return out;
    const QByteArray line2 = r.line();
    const QByteArray line3 = r.line();
    const qint64 first = StringToInt(r.take(4));
    const qint64 last = StringToInt(r.take(4));
    // Kept apart from the listing because logview_select hands it on to its caller.
    out.page0 = r.take(kPage);

    QByteArray& t = out.text;
    t += line1 + '\r' + line2 + '\r' + line3 + '\r';
    t += "First sample: " + num(first) + '\r';
    t += "Last sample: " + num(last) + '\r';
    t += page0_summary(out.page0);
    t += "Page 0 (1st Configuration)\r";
    t += hexdump_listing(out.page0, PageNaming{0, true});
    t += "Page 1 (2nd Configuration)\r";
    t += hexdump_listing(r.take(kPage), PageNaming{1, true});
    t += "Page 2 (1st Calibration)\r";
    t += hexdump_listing(r.take(kPage), PageNaming{2, true});

    int page = 3;
    // With a first byte above 99, seven more pages lie between page 2 and the data. They are
    // passed over and the numbering goes on at 3 + 7 = 10.
    if (at(out.page0, 0) > 99) {
        r.take(7 * kPage);
        page = 10;
    }
    // Page 20 is included, so at most 18 lines follow from page 3, or 11 from page 10. A last page
    // that is only partly there still gets its line.
    while (!r.at_end() && page <= kLastSummaryPage) {
        t += summary_line(page, r.take(kPage));
        ++page;
    }
    return out;
}

ShowLogParse showlog_parse(const QByteArray& file) {
    ShowLogParse out;
    Reader r(file);
    const QByteArray line1 = r.line();
    out.kind = log_kind(line1);
    if (out.kind == LogKind::NotSupported) return out;
    r.line();
    r.line();
    QByteArray& t = out.text;
    t += line1 + "\r\n";
    if (out.kind == LogKind::Version3) {
        const qint64 first = StringToInt(r.take(4));
        const qint64 last = StringToInt(r.take(4));
        const QByteArray config = r.take(2 * kPage);
        // The two configuration pages are already taken, so 8 more put the data at page 10 and 1
        // more puts it at page 3, the same places as in logview_parse.
        r.take(at(config, 0) > 99 ? 8 * kPage : kPage);
        out.data_bytes = r.left();
        t += "First Sample Number: " + num(first) + "\r\n";
        t += "Last Sample Number: " + num(last) + "\r\n";
        t += "Bytes of Data: " + num(out.data_bytes) + "\r\n";
        t += page0_summary(config.left(kPage));
        return out;
    }
    // The older generation holds no sample numbers and another configuration layout: only
    // what the image says for certain.
    r.take(4);
    const QByteArray block = r.take(kOlderBlock);
    out.data_bytes = r.left();
    // The size is that of the bytes found, so a file that ends early shows fewer than 120.
    t += "Configuration Block: " + num(block.size()) + " bytes\r\n";
    t += "Bytes of Data: " + num(out.data_bytes) + "\r\n";
    // Too much data only adds a remark; the file is still accepted.
    if (out.data_bytes > kOlderMostBytes)
        t += "More than " + num(kOlderMostBytes) + " bytes: an older logger holds no more\r\n";
    return out;
}

QByteArray log_load_failure_text() {
    return "This is not a supported Zizizez data file \r"
           "or the data file is corrupt \r"
           "\r"
           "\r"
           "This application supports .log and .dds files \r"
           "that have been created by this application \r"
           "and .dat files created by Brenlog Control Program \r"
           "Version 3.00 and greater \r"
           "\r"
           "If this file was created with a version of Brenlog Control \r"
           "Program before Version 3.00 the file format is not compatible \r"
           "with this application ";
}

std::optional<QByteArray> logview_select(const QString& path, QByteArray* page0) {
    const std::optional<QByteArray> file = read_file(path);
    if (!file) {
        app().display().message_box("Could not Open File", "Open failed", MessageIcon::Warning);
        return std::nullopt;
    }
    LogViewParse parsed = logview_parse(*file);
    if (parsed.kind == LogKind::NotSupported) {
        load_failed(log_load_failure_text(), "Load Failed");
        return std::nullopt;
    }
    // A version 2 image is turned away without a message, unlike in showlog_select, which
    // summarises it.
    if (parsed.kind == LogKind::Version2) return std::nullopt;
    // Written only on success, so the caller's bytes survive a refusal.
    if (page0) *page0 = parsed.page0;
    return parsed.text;
}

std::optional<QByteArray> showlog_select(const QString& path) {
    Publics& p = app().publics;
    const std::optional<QByteArray> file = read_file(path);
    if (!file) {
        load_failed("Could not access file", "Open Log File");
        return std::nullopt;
    }
    p.waitwindowmesg = "Creating new Dataset from " + path.toLocal8Bit() + " - Please Wait";
    message_display("Opening Log File");
    const ShowLogParse parsed = showlog_parse(*file);
    if (parsed.kind == LogKind::NotSupported) {
        load_failed(log_load_failure_text(), "Load Failed");
        return std::nullopt;
    }
    // The progress the loader shows: per 10000-byte piece, or per 100 older bytes.
    const qint64 step = parsed.kind == LogKind::Version3 ? kLoadPiece : kOlderProgressStep;
    // The file is already parsed, so this only shows figures. For 25000 bytes in steps of 10000 it
    // shows 10000, 20000 and 25000; with no data it shows none.
    for (qint64 done = step; done - step < parsed.data_bytes; done += step)
        message_display("Loading data From File " + wide10(std::min(done, parsed.data_bytes)));
    // Only the older version is refused for having no data; a version 3 image without data still
    // gets its summary.
    if (parsed.kind == LogKind::Version2 && parsed.data_bytes == 0) {
        load_failed("End of File Found before any Data was Loaded", "Load Failed");
        return std::nullopt;
    }
    p.waitwindowmesg = "Clear";
    message_display("Load OK");
    return parsed.text;
}

QString choose_log_file() {
    FileRequest request;
    request.extensions = {"log"};
    request.button = "Load";
    request.title = "Load";
    return choose_file(request);
}

} // namespace zelk
