/*
 * Writes the active dataset into one workbook sheet: header texts, three title rows, then a row
 * per sample. make_full_workbook does the work for both formats, and the two short entry points
 * only choose format and row limit. It builds the column maps in the shared publics and checks
 * them against the table's fields before it opens the file, then sends the cells out from top to
 * bottom. The outcome carries the path and the counts of rows written and left out, or a reason
 * that also stands in errormessage.
 */
#include "output/excel_workbook.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/table_access.h"
#include "app/tables.h"
#include "datasets/dataset_texts.h"
#include "datasets/dds_table.h"
#include "datasets/registry.h"
#include "logger_model/channel_maps.h"
#include "logger_model/logger_texts.h"
#include "logger_model/no_data.h"
#include "output/export_progress.h"
#include "output/export_table.h"
#include "output/workbook_writer.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"
#include "platform/sheets/sheet.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace zelk {

namespace {

constexpr char kSheetName[] = "Zizizez Export to Excel";

// The reason goes into both errormessage and the outcome; callers that pass errormessage itself
// keep the message of an earlier step.
ExportOutcome failed(const QByteArray& why) {
    app().publics.errormessage = why;
    return {ExportOutcome::State::Failed, {}, 0, 0, why};
}

QByteArray kind_word(const QByteArray& title) {
    const QByteArray tail = title.right(3);
    if (tail == "Pnt") return "Point";
    if (tail == "Ave") return "Average";
    if (tail == "Max") return "Maximum";
    if (tail == "Min") return "Minimum";
    return {};
}

// At most five decimals: dp 2 gives "0.00", dp 7 gives "0.00000", and 0 or less gives "0".
QByteArray number_format(int dp) {
    if (dp <= 0) return "0";
    return "0." + QByteArray(qMin(dp, 5), '0');
}

// The version up to, not including, its second ".".
QByteArray short_version() {
    // Version "3.4.12" gives "3.4"; one with a single dot stays whole.
    const QStringList parts = getversion().split('.');
    return parts.mid(0, 2).join('.').toLatin1();
}

} // namespace

// Base 26 without a zero digit, hence n - 1 in both places. For n = 28, 27 % 26 = 1 gives "B" and
// 27 / 26 = 1 gives "A", together "AB"; 26 gives "Z", and 0 or less an empty text.
QByteArray column_letters(int n) {
    QByteArray out;
    for (; n > 0; n = (n - 1) / 26)
        out.prepend(char('A' + (n - 1) % 26));
    return out;
}

ExportOutcome MakeFullXls(const std::optional<QString>& filename, ExportProgress* progress) {
    return make_full_workbook(WorkbookFormat::Xls, kExcel2003Rows, filename, progress);
}

ExportOutcome MakeFullXls10(const std::optional<QString>& filename, ExportProgress* progress) {
    return make_full_workbook(WorkbookFormat::Xlsx, kExcel2007Rows, filename, progress);
}

ExportOutcome make_full_workbook(WorkbookFormat format, qint64 row_cap,
                                 const std::optional<QString>& filename, ExportProgress* progress) {
    Publics& p = app().publics;
    const auto dataset = active_dataset();
    if (!dataset) return failed(p.errormessage);
    Tables* tables = shared_tables();
    dbf::Table* active = &dataset->table;
    dbf::Table* probes = tables->table("probes");
    if (!probes) return failed("The probe list is not open");
    RegistryRecord record = dataset->record();
    const bool derived = dataset->derived;
    // The maps read from publics further down come from these calls, so they must run before the
    // values are counted. The registry is then set to the dataset's own record number.
    if (!makecolumnmap(record) || !makecolumn_units_map(record)) return failed(p.errormessage);
    makeoutchmap(record, *probes);
    dataset->registry.go(dataset->recno);

    // columnmap has two entries, for sample and date-time, ahead of the values. A logger table
    // holds two fields per value after its first two, so 8 fields mean 3 values, read from fields
    // 5 to 7; a derived table has its values from field 2 on.
    const int values = derived ? int(p.columnmap.size()) - 2 : (active->field_count() - 2) / 2;
    if (values < 0 || int(p.columnmap.size()) != values + 2)
        return failed("The dataset's table does not match its channels");
    const int first_value_field = derived ? 2 : 2 + values;
    const qint64 total = active->count();
    const int first_data_row = derived ? 10 : 12; // 0-based sheet row of the first sample
    // The limit counts the heading rows too: 65535 rows with 12 above the data leave 65523
    // samples, if workbook_rows allows as many. A cap smaller than the heading block gives 0, not
    // a negative count.
    const qint64 fit = qMax<qint64>(0, qMin(row_cap, workbook_rows(format)) - first_data_row);
    const qint64 to_write = qMin(total, fit);

    // The file: in the export folder under the default name, or the caller's.
    QString path;
    const QByteArray logtype_text = logtypetext(record.integer("logtype")).trimmed();
    if (derived) {
        path = p.folder_export +
               safe_file_name("Zizizez Export to Excel for Derived Dataset " +
                              from_cp1252(record.text("descript").trimmed())) +
               workbook_extension(format);
    } else if (filename) {
        path = *filename + workbook_extension(format);
    } else {
        path = p.folder_export +
               safe_file_name(from_cp1252("Zizizez Export to Excel " + logtype_text + " " +
                                          record.text("serialnum").trimmed() + " Trip " +
                                          QByteArray::number(record.integer("trips")))) +
               workbook_extension(format);
    }
    const std::unique_ptr<WorkbookWriter> book = open_workbook(format, path, kSheetName);
    if (!book->ok()) return failed(to_cp1252(book->why()));

    const int plain = book->style({});
    const int italic = book->style({.italic = true});
    const int bold = book->style({.bold = true});
    const qint64 dateformat = app().tables().field("options", "dateformat").toLongLong();
    const qint64 timeformat = app().tables().field("options", "timeformat").toLongLong();
    // If either setting is neither 1 nor 2, both fall back to day first and a 24-hour clock, and
    // the format hints in the title rows are left out.
    const bool known_format =
        (dateformat == 1 || dateformat == 2) && (timeformat == 1 || timeformat == 2);
    const QString datetime_code =
        QString(dateformat == 1 || !known_format ? "dd/mm/yyyy" : "mm/dd/yyyy") +
        (known_format && timeformat == 1 ? " hh:mm:ss AM/PM" : " hh:mm:ss");
    const int datetime =
        book->style({.number_format = datetime_code, .align = CellStyle::Align::Right});
    std::vector<int> value_styles;
    for (int k = 0; k < values; ++k) {
        // Index 8 of an entry is used as the number of decimals; a value without an entry gets 0.
        const int dp = k < int(p.outchprams.size()) ? p.outchprams[size_t(k)][8].toInt() : 0;
        value_styles.push_back(book->style({.number_format = QString::fromLatin1(number_format(dp)),
                                            .align = CellStyle::Align::Right}));
    }

    book->columns(0, 0, 8, plain);
    book->columns(1, 1, 20, datetime);
    // Without values the range would run backwards, from column 2 to 1.
    if (values > 0) book->columns(2, values + 1, 16, -1);

    auto text = [&](int row, int col, const QByteArray& t, int look) {
        book->text(row, col, from_cp1252(t), look);
    };
    const sheets::DateTimeStyle style = program_datetime_style();
    text(0, 0,
         "Created by Zizizez Version " + short_version() + " at " +
             sheets::datetime_text(wall_msecs(app().clock().now()), style),
         italic);

    int heading = 0; // 0-based row of the column titles
    if (derived) {
        text(1, 0, "Derived Data Set", plain);
        text(2, 0, "Filename   " + record.text("descript"), bold);
        const QString dds = dds_table_path(record.text("filename").trimmed());
        const QFileInfo info(dds);
        text(3, 0,
             "DDS Created   " + (info.exists()
                                     ? sheets::datetime_text(wall_msecs(info.lastModified()),
                                                             {style.day_first, style.twelve_hour})
                                     : QByteArray("(the dataset's file was not found)")),
             plain);
        // The scan stops at the second sample, which is enough for the period: times 60000 ms
        // apart give 60.0 seconds. With fewer than two samples the period is 0.
        std::vector<qint64> first_two;
        active->scan([&](const dbf::RecordView& r) {
            first_two.push_back(r.value(1).msecs());
            return first_two.size() < 2;
        });
        const double period =
            first_two.size() == 2 ? double(first_two[1] - first_two[0]) / 1000.0 : 0.0;
        text(4, 0, "Logging Period   " + longtimetotext(period), plain);
        text(5, 0, "Total Samples   " + QByteArray::number(total), plain);
        // Samples start three rows below this one: 7 + 3 = 10 here, 9 + 3 = 12 for a logger
        // dataset. Whoever adds a header line must change first_data_row as well, or samples and
        // titles collide.
        heading = 7;
    } else {
        text(1, 0, "Logger Type   " + logtype_text, bold);
        text(2, 0, "Serial Number   " + record.text("serialnum").trimmed(), bold);
        text(3, 0, "Logging Period   " + longtimetotext(record.number("period")), plain);
        text(4, 0, "Logger Status   " + statustext(record.integer("logstatus")), plain);
        text(5, 0, "Total Samples   " + QByteArray::number(record.integer("totsamples")), plain);
        text(6, 0, "Number of Trips   " + QByteArray::number(record.integer("trips")), plain);
        text(7, 0, "Logger ID   " + record.text("user").trimmed(), plain);
        heading = 9;
    }
    // Row by row: in constant-memory mode a row is final once a later one is written.
    text(heading, 0, "Sample", bold);
    text(heading, 1, "Date Time", bold);
    for (int k = 0; k < values; ++k) {
        const QByteArray title = p.columnmap[size_t(k + 2)];
        // The last four characters of a logger title, its three-letter kind and the character
        // before it, are cut off; the next row shows the kind as a word.
        text(heading, k + 2, derived ? title : title.left(qMax(0, int(title.size()) - 4)), bold);
    }
    text(heading + 1, 0, "Number", bold);
    if (known_format) text(heading + 1, 1, dateformat == 1 ? "d/m/y" : "m/d/y", bold);
    if (!derived)
        for (int k = 0; k < values; ++k)
            text(heading + 1, k + 2, kind_word(p.columnmap[size_t(k + 2)]), bold);
    if (known_format) text(heading + 2, 1, timeformat == 1 ? "12hr" : "24hr", bold);
    for (int k = 0; k < values; ++k)
        if (size_t(k + 2) < p.column_units_map.size())
            text(heading + 2, k + 2, p.column_units_map[size_t(k + 2)], bold);

    qint64 n = 0;
    bool cancelled = false;
    active->scan([&](const dbf::RecordView& r) {
        // Stopping before a row past the limit leaves n as the number of rows written, so total -
        // n is the number left out.
        if (n >= to_write) return false;
        const int row = int(first_data_row + n);
        book->number(row, 0, r.number(0), plain);
        const dbf::Value when = r.value(1);
        // A null date-time leaves its cell unwritten.
        if (!when.is_null()) book->number(row, 1, sheets::serial_datetime(when.msecs()), datetime);
        for (int k = 0; k < values; ++k) {
            const double x = r.number(first_value_field + k, std::nan(""));
            // The text takes the value's style, so it is right-aligned like the numbers in its
            // column.
            if (std::isnan(x) || x == kNoData)
                book->text(row, k + 2, "No Data", value_styles[size_t(k)]);
            else
                book->number(row, k + 2, x, value_styles[size_t(k)]);
        }
        ++n;
        if (progress && n % 4096 == 0 && !progress->step(n, to_write)) cancelled = true;
        return !cancelled;
    });
    book->activate();
    // The book is dropped and not finished, and the outcome is built by hand because failed()
    // would report Failed, not Cancelled.
    if (cancelled) {
        book->drop();
        p.errormessage = "Export cancelled";
        return {ExportOutcome::State::Cancelled, {}, 0, 0, "Export cancelled"};
    }
    if (!book->finish()) return failed(to_cp1252(book->why()));
    ExportOutcome out{ExportOutcome::State::Written, path, n, total - n, {}};
    out.message = to_cp1252("Saved " + path);
    tables->select("master");
    return out;
}

} // namespace zelk
