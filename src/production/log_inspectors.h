// The two log file inspectors, which read a raw download image (".log") straight from disk
// without making a dataset of it: logview ("LogView": the header, a summary of page 0, pages
// 0 to 2 byte by byte with the page map's names and the first 16 bytes of each later page up
// to page 20) and showlog ("Show Log": a short summary with the number of data bytes). The
// page-0 clone uses logview's load.
//
// A file shorter than its layout is read as far as it goes: a missing page lists nothing, a
// short page only the bytes it has, and a summary byte past its end reads 0. The listings
// never change the download buffers or the connected logger's configuration.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelk {

enum class LogKind { Version3, Version2, NotSupported };

// The first 15 characters of line 1: "DATALOGGER v3.0" or "DATALOGGER v2.0".
LogKind log_kind(const QByteArray& first_line);

// The lines that name the numbers of page 0, each ended by CR LF: "Logtype: ", "Firmware: ",
// "Serial Number: " (7 digits at least), "Log Status: ", "Period: ", "Total Samples: ",
// "Trips: ".
QByteArray page0_summary(const QByteArray& page0);

struct LogViewParse {
    LogKind kind = LogKind::NotSupported;
    QByteArray text;  // Version3: the whole listing
    QByteArray page0; // Version3: the 256 bytes after the sample numbers (fewer when short)
};
LogViewParse logview_parse(const QByteArray& file);

struct ShowLogParse {
    LogKind kind = LogKind::NotSupported;
    QByteArray text;       // the summary
    qint64 data_bytes = 0; // after the configuration and calibration pages
};
ShowLogParse showlog_parse(const QByteArray& file);

// The twelve-line "Load Failed" message of a file of neither version.
QByteArray log_load_failure_text();

// "Select Log File" of logview after the file dialog (`path` empty: cancelled): the messages
// of a file that cannot be opened or is refused, else the new text of the text box; nothing
// when the box keeps its text (a refusal, a version-2 image). `page0` receives page 0 of a
// version-3 image.
std::optional<QByteArray> logview_select(const QString& path, QByteArray* page0 = nullptr);
// The same of showlog, with its wait window and progress.
std::optional<QByteArray> showlog_select(const QString& path);

// The file dialog of both: extension "log", prompt "Load".
QString choose_log_file();

} // namespace zelk
