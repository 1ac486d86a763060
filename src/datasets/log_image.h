// The raw download image ".log" (also ".dat" of the older PC program): three text lines ended
// by CR LF, then
// - version 3.0 (logger types 50 and up): the first and last sample numbers (4 bytes each, low
//   byte first), the 512-byte configuration image, the calibration pages (page 2 for types
//   50-99, pages 2-9 for 100 and up) and the memory pages in page order from the first data
//   page (3 for types 50-99, 10 for 100 and up, 16 for the newest generation);
// - version 2.0 (older types): four blanks, the configuration image blank-filled to 120 bytes
//   and the memory bytes, at most 33,000.
//
// Pages are read by position, so the writer puts a filler page (256 bytes of 0xFF, erased
// memory) where the download holds no page, and the reader leaves a memory slot that holds a
// filler page empty: samples there count as not downloaded, as in the download itself.
//
// This file is the pure format: bytes in, bytes out.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace zelk {

inline constexpr int kLogPageSize = 256;
inline constexpr int kLogOlderImageSize = 120;
inline constexpr int kLogOlderMaxBytes = 33000;

// Line 1 for a logger type: "DATALOGGER v3.0 W3 DATAFILE:" (above 99), "... Z3 ..." (50-99),
// "DATALOGGER v2.0 ZN DATAFILE:" (older ZN family), "... KW ..." (every other older type).
QByteArray log_first_line(qint64 logtype);
// The three lines, each ended by CR LF: line 1, "File created", 12 blanks, "| " and the time
// text, and 60 "-".
QByteArray log_header(qint64 logtype, const QByteArray& created_text);

QByteArray log_filler_page();
bool is_filler_page(const QByteArray& page);

// The first data page of a logger type.
int log_first_data_page(qint64 logtype, bool is_vr4);
// The calibration pages a version 3.0 image holds: 1 for types 50-99, 8 for 100 and up.
int log_calibration_pages(qint64 logtype);

// A version 3.0 body. `pages` is raw_data (element p - 1 holds page p; an empty or short
// element is not held); the body takes the calibration pages of the type and then the memory
// pages from the first data page up to `last_page`, with filler pages where none is held.
QByteArray build_log_v3_body(qint64 first, qint64 last, const QByteArray& config,
                             const std::vector<QByteArray>& pages, qint64 logtype, bool is_vr4,
                             int last_page);
// A version 2.0 body: four blanks, the image blank-filled (or cut) to 120 bytes, then one byte
// per element of `bytes` (values taken modulo 256).
QByteArray build_log_v2_body(const QByteArray& config, const std::vector<int>& bytes);

struct LogImage {
    bool v3 = false;
    QByteArray family; // the two letters after the version ("W3", "Z3", "ZN", "KW"); not used
    qint64 first = 0, last = 0;
    QByteArray config;                   // 512 bytes (v3) or 120 bytes (v2)
    std::vector<QByteArray> calibration; // v3: page 2 onwards, 256 bytes each
    std::vector<QByteArray> memory;      // v3: from the first data page; empty = filler page
    std::vector<int> older;              // v2: the memory bytes
};

enum class LogError {
    None,
    NotSupported, // line 1 is of neither version
    Damaged,      // lengths do not agree with the file (cut short, or numbers out of range)
    NoData,       // a version 2.0 file without any memory byte
};

struct LogParse {
    LogError error = LogError::None;
    QString why; // what is wrong, for the message
    LogImage image;
};

// Reads an image. Every length is checked against the bytes: the three lines, the sample
// numbers, the configuration image, the calibration pages, whole memory pages, at most 8,200
// pages in all and 33,000 older bytes; a version 3.0 image must have a type of 50 or up and
// sample numbers 0 and 0 (no rows) or first <= last.
LogParse parse_log_image(const QByteArray& bytes);

} // namespace zelk
