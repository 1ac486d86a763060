/*
 * Writes the export table as comma-separated text whose sample numbers and values are padded with
 * zeros to fixed widths. It reads the table open under the export alias, or else opens export.dbf
 * in the folder itself. Rows are gathered in memory, written in large pieces to a temporary file,
 * and put in place by the final commit.
 */
#include "output/fixed_width_text.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "logger_model/no_data.h"
#include "output/export_progress.h"
#include "output/export_table.h"
#include "platform/dbf/number_text.h"
#include "platform/dbf/table.h"
#include "platform/sheets/sheet.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zelk {

namespace {

constexpr int kValueWidth = 21;
constexpr int kSampleWidth = 6;
constexpr char kCannotCreate[] = "Cannot open or create output file";

QByteArray centred(const QByteArray& heading) {
    // An odd space goes to the right: a heading of 6 characters gets 7 blanks before and 8 after.
    // One longer than the column is kept whole.
    const int before = qMax(0, int(kValueWidth - heading.size()) / 2);
    QByteArray out = QByteArray(before, ' ') + heading;
    if (out.size() < kValueWidth) out += QByteArray(kValueWidth - out.size(), ' ');
    return out;
}

bool cannot_create() {
    Publics& p = app().publics;
    p.waitwindowmesg = kCannotCreate;
    message_display(kCannotCreate);
    p.waitwindowmesg = "Clear";
    p.errormessage = kCannotCreate;
    return false;
}

} // namespace

QByteArray add_leading_zeros(QByteArray text) {
    text.replace(' ', '0');
    return text;
}

QByteArray fixed_width_value(double value) {
    char buf[dbf::kDecimalRoom + 1];
    char* p = buf;
    if (std::isfinite(value)) {
        p = dbf::decimal_chars(buf + 1, std::fabs(value), 10);
        // A value that rounds to zero loses its minus sign, since the point sorts below '0' and
        // only digits 1 to 9 pass the test.
        const bool negative =
            std::signbit(value) && std::any_of(buf + 1, p, [](char c) { return c > '0'; });
        const int digits = int(p - (buf + 1)) + (negative ? 1 : 0);
        if (digits <= kValueWidth) {
            // The sign goes before the zeros: -12.5 becomes "-", seven zeros and "12.5000000000",
            // 21 characters in all. Numbers too wide, infinities and NaN end as asterisks.
            QByteArray out(kValueWidth - digits, '0');
            if (negative) out.prepend('-');
            out.append(buf + 1, p - (buf + 1));
            return out;
        }
    }
    return QByteArray(kValueWidth, '*');
}

bool make_zpackedtxt(const QByteArray& fieldlist, ExportProgress* progress, const QString& folder) {
    Publics& p = app().publics;
    const QString here = folder.isEmpty() ? QDir::currentPath() + "/" : folder;
    Tables* tables = shared_tables();
    dbf::Table* table = tables ? tables->table(kExportAlias) : nullptr;
    // Declared out here because `table` may point to it until the function ends.
    dbf::Table own;
    if (!table) {
        if (!own.open(here + "export.dbf", dbf::OpenMode::ReadOnly)) {
            p.errormessage = own.error().toLocal8Bit();
            return false;
        }
        table = &own;
    }
    // Entries 0 and 1 are the sample columns, so entry k matches field k. An entry missing from
    // the list gives a blank heading.
    const QList<QByteArray> entries = (fieldlist + ",").split(',');
    const sheets::DateTimeStyle style = program_datetime_style();
    const int columns = table->field_count();

    QSaveFile file(here + kFixedWidthFile);
    if (!file.open(QIODevice::WriteOnly)) return cannot_create();

    QByteArray line = "Sample," + QByteArray(5, ' ') + "Date Time" + QByteArray(5, ' ');
    if (style.twelve_hour) line += "   ";
    for (int k = 2; k < columns; ++k)
        line += "," + centred(entries.value(k));
    line += '\r';
    QByteArray out = line;
    out.reserve(1 << 20);

    const qint64 total = table->count();
    qint64 done = 0;
    bool cancelled = false, failed = false;
    table->scan([&](const dbf::RecordView& r) {
        const qint64 sample = qint64(std::llround(r.number(0)));
        QByteArray number = QByteArray::number(sample).rightJustified(kSampleWidth, ' ');
        // Sample 42 becomes "000042"; a number of more than 6 characters becomes asterisks, so the
        // columns stay aligned.
        out += number.size() > kSampleWidth ? QByteArray(kSampleWidth, '*')
                                            : add_leading_zeros(number);
        out += ',';
        out += sheets::datetime_text(r.value(1).msecs(), style);
        for (int k = 2; k < columns; ++k) {
            out += ',';
            const double x = r.number(k, std::nan(""));
            // An empty cell is written as the no-data marker, so every row has a number in each
            // value column.
            out += fixed_width_value(std::isnan(x) ? kNoData : x);
        }
        out += '\r';
        if (out.size() >= (1 << 20)) {
            if (file.write(out) != out.size()) failed = true;
            out.clear();
        }
        if (progress && ++done % 4096 == 0 && !progress->step(done, total)) cancelled = true;
        return !cancelled && !failed;
    });
    if (cancelled) {
        // After cancelWriting, commit() discards the temporary file, and a file from an earlier
        // export stays untouched.
        file.cancelWriting();
        file.commit();
        p.errormessage = "Export cancelled";
        return false;
    }
    // Writes the rest still in memory before the commit; a short write counts as a failure.
    if (failed || file.write(out) != out.size() || !file.commit()) {
        file.cancelWriting();
        return cannot_create();
    }
    return true;
}

} // namespace zelk
