/*
 * Builds and reads raw logger images purely in memory. On the way out, log_header gives the text
 * lines and one of the two body builders gives the binary part that follows them; the 3.0 builder
 * takes pages by number and fills gaps with filler pages. On the way in, parse_log_image moves one
 * offset through the same layout, checks lengths before it reads the fields behind them, and stops
 * at the first disagreement. Writer and parser must agree byte for byte, so a layout change has to
 * be made in both.
 */
#include "datasets/log_image.h"

#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"

namespace zelk {

namespace {

// The highest page number, counted from 1. The 3.0 writer clamps to it, and the parser counts page
// 1, the calibration pages and the memory pages against it.
constexpr int kMaxPages = 8200; // raw_data
constexpr int kConfigBytes = 512;

// Keeps the low 32 bits and writes the low byte first, whatever the machine's own order: 258
// becomes 02 01 00 00.
void put_u32(QByteArray& out, qint64 v) {
    const quint32 u = quint32(v);
    for (int i = 0; i < 4; ++i)
        out += char((u >> (8 * i)) & 0xff);
}

// The inverse of put_u32, read as unsigned, so the result is never negative. The caller must have
// made sure that four bytes exist from `at`. The quint8 cast stops bytes from 0x80 up from
// spreading their sign into the higher bytes.
qint64 get_u32(const QByteArray& in, qsizetype at) {
    quint32 u = 0;
    for (int i = 0; i < 4; ++i)
        u |= quint32(quint8(in[at + i])) << (8 * i);
    return qint64(u);
}

// Pages count from 1 and elements from 0, so page 2 is element 1. The result is exactly one page
// long in every case, which keeps the pages after it at their fixed positions.
QByteArray held_page(const std::vector<QByteArray>& pages, int page) {
    if (page < 1 || size_t(page) > pages.size()) return log_filler_page();
    const QByteArray& p = pages[size_t(page - 1)];
    if (p.size() < kLogPageSize) return log_filler_page();
    return p.left(kLogPageSize);
}

LogParse failed(LogError error, const QString& why) {
    LogParse p;
    p.error = error;
    p.why = why;
    return p;
}

} // namespace

QByteArray log_first_line(qint64 logtype) {
    if (is_multichannel(logtype)) return "DATALOGGER v3.0 W3 DATAFILE:";
    if (is_current_generation(logtype)) return "DATALOGGER v3.0 Z3 DATAFILE:";
    if (isZN(logtype)) return "DATALOGGER v2.0 ZN DATAFILE:";
    return "DATALOGGER v2.0 KW DATAFILE:";
}

QByteArray log_header(qint64 logtype, const QByteArray& created_text) {
    return log_first_line(logtype) + "\r\n" + "File created" + QByteArray(12, ' ') + "| " +
           created_text + "\r\n" + QByteArray(60, '-') + "\r\n";
}

QByteArray log_filler_page() {
    return QByteArray(kLogPageSize, char(0xff));
}

bool is_filler_page(const QByteArray& page) {
    // The size is tested first, so an empty or short array is not a filler page even when its
    // bytes are all 0xFF.
    if (page.size() != kLogPageSize) return false;
    for (char c : page)
        if (quint8(c) != 0xff) return false;
    return true;
}

int log_first_data_page(qint64 logtype, bool is_vr4) {
    // This test comes first because it overrides the answer the type alone would give.
    if (is_vr4) return 16;
    return is_multichannel(logtype) ? 10 : 3;
}

int log_calibration_pages(qint64 logtype) {
    return is_multichannel(logtype) ? 8 : 1;
}

QByteArray build_log_v3_body(qint64 first, qint64 last, const QByteArray& config,
                             const std::vector<QByteArray>& pages, qint64 logtype, bool is_vr4,
                             int last_page) {
    QByteArray body;
    const int first_data = log_first_data_page(logtype, is_vr4);
    last_page = std::min(last_page, kMaxPages);
    // With first_data 3, one calibration page and last_page 5 this is 8 + 512 + 256 * (1 + 3) =
    // 1544 bytes. The max keeps the sum right when last_page lies before the first data page and
    // the memory loop adds nothing.
    body.reserve(8 + kConfigBytes +
                 kLogPageSize *
                     (log_calibration_pages(logtype) + std::max(0, last_page - first_data + 1)));
    put_u32(body, first);
    put_u32(body, last);
    // Cut, then padded with zero bytes, so the calibration pages start at body offset 520 whatever
    // the length of `config`.
    body += config.left(kConfigBytes).leftJustified(kConfigBytes, '\0');
    for (int k = 0; k < log_calibration_pages(logtype); ++k)
        body += held_page(pages, 2 + k);
    for (int page = first_data; page <= last_page; ++page)
        body += held_page(pages, page);
    return body;
}

QByteArray build_log_v2_body(const QByteArray& config, const std::vector<int>& bytes) {
    QByteArray body(4, ' ');
    body += (config + QByteArray(30, ' '))
                .left(kLogOlderImageSize)
                .leftJustified(kLogOlderImageSize, ' ');
    body.reserve(body.size() + qsizetype(bytes.size()));
    for (int b : bytes)
        body += char(b & 0xff);
    return body;
}

LogParse parse_log_image(const QByteArray& bytes) {
    // Tested before the line ends are looked for, so a foreign file is reported as NotSupported
    // and not as Damaged.
    if (!bytes.startsWith("DATALOGGER v3.0") && !bytes.startsWith("DATALOGGER v2.0"))
        return failed(LogError::NotSupported, "the first line is not a data file's");
    // The three text lines.
    qsizetype at = 0;
    QByteArray line1;
    for (int line = 0; line < 3; ++line) {
        const qsizetype end = bytes.indexOf("\r\n", at);
        if (end < 0)
            return failed(LogError::Damaged, "the file ends inside its three header lines");
        if (line == 0) line1 = bytes.mid(0, end);
        at = end + 2;
    }
    LogParse result;
    LogImage& img = result.image;
    img.v3 = line1.startsWith("DATALOGGER v3.0");
    // "DATALOGGER v3.0 " is 16 characters long, so the two letters start at index 16.
    img.family = line1.mid(16, 2);
    const qsizetype rest = bytes.size() - at;

    if (!img.v3) {
        if (rest < 4 + kLogOlderImageSize)
            return failed(LogError::Damaged, "the configuration image is cut short");
        img.config = bytes.mid(at + 4, kLogOlderImageSize);
        // Not negative, because the check above guarantees at least 124 bytes after the text
        // lines.
        const qsizetype data = rest - 4 - kLogOlderImageSize;
        if (data == 0) return failed(LogError::NoData, "no memory bytes follow the image");
        if (data > kLogOlderMaxBytes)
            return failed(
                LogError::Damaged,
                QStringLiteral("%1 memory bytes, more than an older logger holds").arg(data));
        img.older.reserve(size_t(data));
        for (qsizetype i = at + 4 + kLogOlderImageSize; i < bytes.size(); ++i)
            img.older.push_back(quint8(bytes[i]));
        return result;
    }

    if (rest < 8 + kConfigBytes)
        return failed(LogError::Damaged, "the sample numbers or the configuration are cut short");
    img.first = get_u32(bytes, at);
    img.last = get_u32(bytes, at + 4);
    img.config = bytes.mid(at + 8, kConfigBytes);
    // The type is the first configuration byte; the cast keeps types from 128 up positive. It is
    // needed here because it decides how many calibration pages follow.
    const qint64 logtype = quint8(img.config[0]);
    if (is_older_generation(logtype))
        return failed(LogError::Damaged,
                      QStringLiteral("the configuration names logger type %1").arg(logtype));
    // A last sample of 0 is a logger without samples, whatever the first says (the Palm import
    // writes 1 and 0).
    const bool no_rows = img.last == 0;
    // Brings every image without rows to 0 and 0, the pair the loader tests for.
    if (no_rows) img.first = 0;
    if (!no_rows && (img.first < 1 || img.first > img.last))
        return failed(LogError::Damaged,
                      QStringLiteral("the sample numbers %1 to %2 are not a range")
                          .arg(img.first)
                          .arg(img.last));
    qsizetype p = at + 8 + kConfigBytes;
    const int cal = log_calibration_pages(logtype);
    if (bytes.size() - p < qsizetype(cal) * kLogPageSize)
        return failed(LogError::Damaged, "the calibration pages are cut short");
    for (int k = 0; k < cal; ++k, p += kLogPageSize)
        img.calibration.push_back(bytes.mid(p, kLogPageSize));
    const qsizetype memory = bytes.size() - p;
    // No memory pages at all passes this check; whether the samples need more is decided by the
    // loader.
    if (memory % kLogPageSize != 0)
        return failed(LogError::Damaged, "the memory pages end inside a page");
    const qsizetype count = memory / kLogPageSize;
    // Memory follows the calibration pages (from page 2) within raw_data's pages 1 to 8,200;
    // the loader places it from the type's first data page and drops what lies past the end.
    if (count + 1 + cal > kMaxPages)
        return failed(LogError::Damaged, "more memory pages than a logger holds");
    img.memory.reserve(size_t(count));
    for (; p < bytes.size(); p += kLogPageSize) {
        QByteArray page = bytes.mid(p, kLogPageSize);
        // An empty element keeps its place in the vector, so the index still gives the page
        // number.
        img.memory.push_back(is_filler_page(page) ? QByteArray() : std::move(page));
    }
    return result;
}

} // namespace zelk
