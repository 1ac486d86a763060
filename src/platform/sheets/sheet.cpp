/*
 * Holds the limits of each type, the conversions of numbers, dates and texts, and write_sheet,
 * which drives one export from start to end. write_sheet checks the column count, picks a writer
 * for the type, caps the row count at the type's limit and calls begin; the row source then pushes
 * its rows through a callback to the writer. The outcome is sorted out afterwards: cancel for a
 * stopped, misshapen or short run, finish for a complete one. The conversions keep no state and
 * are shared with the writers.
 */
#include "platform/sheets/sheet.h"

#include "platform/sheets/sheet_writer.h"

#include "platform/dbf/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace zelk::sheets {

namespace {

constexpr qint64 kMsecsPerDay = 86'400'000;
constexpr int kProgressEvery = 256;

// Days since 1970-01-01 to year, month, day (proleptic Gregorian).
void civil_from_days(qint64 z, int& y, int& m, int& d) {
    // Counts from 0000-03-01, so that a leap day falls at the end of its year. For 1970-01-01 z
    // starts at 0: era 4, day 135080 of the era, year 369 in it, day 306 from 1 March, mp 10, so 1
    // January; January belongs to the March year before, hence the 1 added to reach 1970.
    z += 719468;
    // Integer division truncates towards zero, so a negative z is moved down first; that gives the
    // floor and keeps doe within 0 to 146096.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

void two(char*& p, int v) {
    *p++ = char('0' + v / 10 % 10);
    *p++ = char('0' + v % 10);
}

} // namespace

qint64 row_limit(SheetType type) {
    switch (type) {
    case SheetType::Xls5:
        return 16383;
    case SheetType::Wks:
    case SheetType::Wrk:
        return 8191;
    case SheetType::Multiplan:
        return 4094;
    case SheetType::Sylk:
        return 65535;
    case SheetType::Dif:
    case SheetType::Csv:
    case SheetType::Blank:
        return -1;
    }
    return -1;
}

int column_limit(SheetType type) {
    switch (type) {
    case SheetType::Xls5:
    case SheetType::Wks:
    case SheetType::Wrk:
    case SheetType::Sylk:
        return 256;
    case SheetType::Multiplan:
        return 255;
    default:
        return -1;
    }
}

namespace detail {

int datetime_chars(qint64 msecs, const DateTimeStyle& style, char* out) {
    qint64 days = msecs / kMsecsPerDay;
    qint64 rest = msecs % kMsecsPerDay;
    // The remainder takes the sign of msecs, so a time before 1970 borrows a day: -1 becomes day
    // -1 and 86399999 ms, which is 31 December 1969, 23:59:59.
    if (rest < 0) {
        rest += kMsecsPerDay;
        --days;
    }
    int y, m, d;
    civil_from_days(days, y, m, d);
    const int secs = int(rest / 1000);
    int hour = secs / 3600;
    const int minute = secs / 60 % 60, second = secs % 60;
    char* p = out;
    two(p, style.day_first ? d : m);
    *p++ = '/';
    two(p, style.day_first ? m : d);
    *p++ = '/';
    // The year is not padded and has room for six characters.
    p = std::to_chars(p, out + 12, y).ptr;
    *p++ = ' ';
    // Taken before the hour is folded: 0 becomes 12 AM, 12 stays 12 PM, 13 becomes 01 PM.
    const bool pm = hour >= 12;
    if (style.twelve_hour) {
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    two(p, hour);
    *p++ = ':';
    two(p, minute);
    *p++ = ':';
    two(p, second);
    if (style.twelve_hour) {
        *p++ = ' ';
        *p++ = pm ? 'P' : 'A';
        *p++ = 'M';
    }
    return int(p - out);
}

} // namespace detail

QByteArray datetime_text(qint64 msecs, const DateTimeStyle& style) {
    char buf[32];
    return QByteArray(buf, detail::datetime_chars(msecs, style, buf));
}

double serial_datetime(qint64 msecs) {
    return 25569.0 + double(msecs) / double(kMsecsPerDay);
}

char* fixed_chars(char* out, double value, int decimals) {
    if (decimals < 0) return dbf::shortest_chars(out, value);
    return dbf::decimal_chars(out, value, std::min(decimals, 15));
}

void append_fixed(QByteArray& out, double value, int decimals) {
    char buf[kFixedRoom];
    out.append(buf, fixed_chars(buf, value, decimals) - buf);
}

namespace detail {

QByteArray guarded_text(const QByteArray& text) {
    if (!text.isEmpty() && QByteArrayView("=+-@\t\r").contains(text[0])) return "'" + text;
    return text;
}

} // namespace detail

SheetResult write_sheet(SheetType type, const std::vector<SheetColumn>& columns, RowSource& rows,
                        const QString& path, const SheetOptions& options) {
    SheetResult result;
    const int max_columns = column_limit(type);
    // Refused before a writer exists, so no file is opened for a table that is too wide.
    if (max_columns >= 0 && int(columns.size()) > max_columns) {
        result.error = QString("%1: this export type holds at most %2 columns, the table has %3")
                           .arg(path)
                           .arg(max_columns)
                           .arg(columns.size());
        return result;
    }
    std::unique_ptr<detail::SheetWriter> writer;
    switch (type) {
    case SheetType::Xls5:
        writer = detail::biff5_writer(path, options);
        break;
    case SheetType::Wks:
    case SheetType::Wrk:
        writer = detail::lotus_writer(type, path, options);
        break;
    default:
        writer = detail::text_writer(type, path, options);
        break;
    }
    const qint64 total = rows.row_count();
    const qint64 limit = row_limit(type);
    // For a Wks table of 10000 rows this is 8191, and 1809 are reported as left out.
    const qint64 to_write = limit >= 0 ? std::min(total, limit) : total;
    if (!writer->begin(columns, to_write)) {
        result.error = writer->error();
        return result;
    }
    qint64 n = 0;
    bool cancelled = false, misshapen = false;
    const bool read = rows.rows([&](const std::vector<Cell>& cells) {
        // Reaching the cap ends the run without an error flag; n then equals to_write.
        if (n >= to_write) return false;
        if (cells.size() != columns.size()) {
            misshapen = true;
            return false;
        }
        if (options.progress && n % kProgressEvery == 0 && !options.progress(n, to_write)) {
            cancelled = true;
            return false;
        }
        writer->row(cells);
        ++n;
        return true;
    });
    // Tested first, because a cancelled run also leaves n below to_write and would otherwise be
    // reported as a short table.
    if (cancelled) {
        writer->cancel();
        result.cancelled = true;
        return result;
    }
    if (!read || misshapen || n < to_write) {
        writer->cancel();
        result.error = misshapen ? path + ": a row does not have one cell per column"
                       : !read   ? rows.error()
                                 : path + ": the table ended before its " +
                                     QString::number(to_write) + " rows were written";
        return result;
    }
    if (!writer->finish()) {
        result.error = writer->error();
        return result;
    }
    result.ok = true;
    result.rows_written = to_write;
    result.rows_left_out = total - to_write;
    return result;
}

} // namespace zelk::sheets
