/*
 * Writes the module's two workbooks into its export folder: the interval report with averages and
 * totals, and the samples of the open work dataset. Each takes a file name from the dataset's
 * descript, registers its cell styles, sets the columns, puts the headings and then the rows. A
 * result is marked Saved only after the book has been finished; otherwise it carries the reason,
 * or the state Stopped when the host broke off the export. Rows that do not fit on the sheet are
 * counted in the result, not written.
 */
#include "zelkmod/zelk2_workbooks.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/publics.h"
#include "datasets/split_header.h"
#include "logger_model/no_data.h"
#include "output/excel_workbook.h"
#include "output/workbook_writer.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"
#include "platform/sheets/sheet.h"
#include "setup/logger_words.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/values_report.h"
#include "zelkmod/zelk2_module.h"

#include <QDir>

#include <cmath>

namespace zelk {

namespace {

constexpr char kFont[] = "Ariel";
constexpr WorkbookFormat kFormat = WorkbookFormat::Xls;

// Reads the record the table stands on; a table not open or at its end gives an empty text, and 0
// in integer_of below.
QByteArray text_of(const char* alias, const char* field) {
    dbf::Table* t = zelk2_table(alias);
    return t && !t->eof() ? t->get(field).text().trimmed() : QByteArray();
}
qint64 integer_of(const char* alias, const char* field) {
    dbf::Table* t = zelk2_table(alias);
    return t && !t->eof() ? t->get(field).integer() : 0;
}

QByteArray when(const QDateTime& t) {
    return to_cp1252(app().environment.date_time.datetime_text(t));
}

// The sheets' looks: the module's font at 10 points.
CellStyle look(const QByteArray& number_format = {}, bool bold = false, bool italic = false,
               CellStyle::Align align = CellStyle::Align::General) {
    return {kFont, 10, bold, italic, QString::fromLatin1(number_format), align};
}
constexpr auto kLeft = CellStyle::Align::Left;
constexpr auto kRight = CellStyle::Align::Right;

// A cell's text entered as a value: a number text becomes a number, an empty text nothing.
void enter(WorkbookWriter& book, int row, int col, const QByteArray& text, int style) {
    // "12.50" is entered as the number 12.5, a word as text, and a blank makes no cell. Real
    // numbers are needed because the sheet's Average and Sum pass over text cells.
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const double x = t.toDouble(&ok);
    if (ok)
        book.number(row, col, x, style);
    else
        book.text(row, col, from_cp1252(t), style);
}

// The stem contains the dataset's descript, which may hold characters a file name cannot, so it is
// made safe first.
QString workbook_path(const QByteArray& stem) {
    const QString name = safe_file_name(from_cp1252(stem));
    return free_export_name(zelk2_export_folder(), name, workbook_extension(kFormat));
}

WorkbookResult failed(const QString& why) {
    WorkbookResult r;
    r.why = why;
    return r;
}

} // namespace

void show_saved_workbook(const QString& path, const QByteArray& title) {
    const auto& show = zelk2_workbook_viewer().show;
    // The viewer function may be unset; the message then still tells where the workbook lies.
    const bool opened = show && show(path);
    QByteArray text = "The workbook was saved as\r" + to_cp1252(QDir::toNativeSeparators(path));
    if (!opened) text += "\r\rNo spreadsheet program could open it.";
    app().display().message_box(text, title, MessageIcon::Information);
}

Zelk2WorkbookViewer& zelk2_workbook_viewer() {
    return app().service<Zelk2WorkbookViewer>();
}

// 2 gives "0.00", 0 or less gives "0", and anything above 5 is held at five places.
QByteArray decimals_format(int decimals) {
    if (decimals <= 0) return "0";
    return "0." + QByteArray(std::min(decimals, 5), '0');
}

// Codes 1 and 2 choose day or month first, and the 12 or 24 hour clock. Any other code, also the 0
// of a missing options table, gives an empty format, by which make_xls knows to leave out its two
// format hints.
QByteArray datetime_format(qint64 dateformat, qint64 timeformat) {
    if ((dateformat != 1 && dateformat != 2) || (timeformat != 1 && timeformat != 2)) return {};
    return QByteArray(dateformat == 1 ? "dd/mm/yyyy" : "mm/dd/yyyy") +
           (timeformat == 1 ? " hh:mm:ss AM/PM" : " hh:mm:ss");
}

// Takes headings, decimals and the average and sum flags from report_variables(), which must
// already hold the values belonging to these lines; zelk2reports2xl builds the report first for
// that reason.
WorkbookResult write_report_workbook(const std::vector<IntervalLine>& lines) {
    const ReportVariables& v = report_variables();
    const QString path = workbook_path("Zelk2 Report to Excel " + text_of("master1", "descript"));
    // The headings below are not put in row order, row 12 coming before row 9. make_xls passes
    // true instead and keeps strictly to the order of rows.
    const std::unique_ptr<WorkbookWriter> book =
        open_workbook(kFormat, path, "Zelk2 Report to Excel", false);
    if (!book->ok()) return failed(book->why());
    const int plain = book->style(look());
    const int bold = book->style(look({}, true));
    const int italic = book->style(look({}, false, true));
    const int left = book->style(look({}, false, false, kLeft));
    const int left_bold = book->style(look({}, true, false, kLeft));
    const int heading = book->style(look({}, false, false, kRight));
    std::array<int, kConvertedColumns> number{};
    book->columns(0, 0, 20, left);
    for (int k = 0; k < kConvertedColumns; ++k) {
        // Each column has its own number style, as the decimals differ; its average and total use
        // the same one.
        number[size_t(k)] =
            book->style(look(decimals_format(v.col[size_t(k)].decpnt), false, false, kRight));
        book->columns(k + 1, k + 1, 10, number[size_t(k)]);
    }
    book->columns(5, 6, 10, plain);
    book->columns(7, 7, 8.43, plain);
    for (int r = 0; r < 3; ++r)
        book->row_style(r, bold);

    const auto put = [&](qint64 row, int col, const QByteArray& text, int style) {
        if (!text.isEmpty()) book->text(int(row), col, from_cp1252(text), style);
    };
    put(0, 0, text_of("options", "rpthead1"), left_bold);
    put(1, 0, text_of("options", "rpthead2"), left_bold);
    put(2, 0, v.rpthead3, left_bold);
    put(4, 0, "Logger: " + text_of("master1", "descript"), left);
    put(5, 0, "Trip:   " + QByteArray::number(integer_of("master1", "trips")), left);
    put(6, 0, "From: " + when(v.rptfromdt), italic);
    put(7, 0, "To:   " + when(v.rpttodt), italic);
    put(12, 0, v.timeheading, left);
    for (int k = 0; k < kConvertedColumns; ++k) {
        const ReportColumnValues& c = v.col[size_t(k)];
        put(9, k + 1, c.heading, heading);
        put(10, k + 1, c.mode, heading);
        put(11, k + 1, c.units, heading);
        put(12, k + 1, c.type, heading);
    }

    WorkbookResult result;
    // Sheet rows from 1: line i in row 14 + i; L = N + 15 stays empty; then Average and Total.
    const qint64 fit = workbook_rows(kFormat) - 17;
    const qint64 n = std::min<qint64>(qint64(lines.size()), fit);
    result.rows_left_out = qint64(lines.size()) - n;
    for (qint64 i = 0; i < n; ++i) {
        const IntervalLine& line = lines[size_t(i)];
        const int row = int(14 + i);
        put(row, 0, line.name, left);
        for (int k = 0; k < kConvertedColumns; ++k)
            enter(*book, row, k + 1, line.cells[size_t(k)], number[size_t(k)]);
    }
    // The same number serves as L counted from 1 and as the Average row counted from 0. With 10
    // lines, these fill rows 14 to 23 counted from 0, row 24 stays empty, Average is row 25 and
    // Total row 26.
    const qint64 last = n + 15; // L, 1-based
    put(last, 0, "Average", left_bold);
    put(last + 1, 0, "Total", left_bold);
    for (int k = 0; k < kConvertedColumns; ++k) {
        const ReportColumnValues& c = v.col[size_t(k)];
        double total = 0;
        qint64 count = 0;
        // Works out the result handed over beside each formula. It must use the same lines and the
        // same number test as enter(), or the figure given would differ from what the formula
        // yields.
        for (qint64 i = 0; i < n; ++i) {
            bool ok = false;
            const double x = lines[size_t(i)].cells[size_t(k)].trimmed().toDouble(&ok);
            if (ok) total += x, ++count;
        }
        // Over sheet rows 15 to L, 0-based 14 to L - 1.
        using F = sheets::Biff8Book::Function;
        // The range takes in the empty row, which neither function counts. A column without any
        // number gets 0, which avoids a division by zero.
        if (c.showavg)
            book->function(int(last), k + 1, F::Average, k + 1, 14, int(last - 1),
                           count ? total / double(count) : 0, number[size_t(k)]);
        if (c.sum)
            book->function(int(last + 1), k + 1, F::Sum, k + 1, 14, int(last - 1), total,
                           number[size_t(k)]);
    }
    if (!book->finish()) {
        result.why = book->why();
        return result;
    }
    result.state = WorkbookResult::State::Saved;
    result.path = path;
    result.rows = n;
    return result;
}

WorkbookResult zelk2reports2xl(IntervalReportRequest request,
                               const std::function<void()>& lines_built) {
    // The request is a copy, so the caller's keeps its statistics; the workbook has its own
    // Average and Total rows in their place.
    request.stats = {};
    request.statistic_words = false;
    std::vector<IntervalLine> lines;
    QString why;
    if (!build_interval_report(request, &lines, &why, lines_built)) return failed(why);
    return write_report_workbook(lines);
}

// Exports the samples the dataset's filter shows, in time order. Each callback in `steps` may be
// left unset. The heading texts come from the current master1 record, so it must be the one the
// open dataset belongs to.
WorkbookResult make_xls(const ExportSteps& steps) {
    const auto status = [&](const QByteArray& text) {
        if (steps.status) steps.status(text);
    };
    WorkDataset& d = zelk2().dataset;
    if (!d.is_open()) return failed("No dataset is open");
    status("Writing Headings");
    // The rows are taken once: whatever happens to the filter meanwhile, the export writes
    // exactly these.
    const std::span<const qint64> visible = d.visible_by_time();
    const std::vector<qint64> rows(visible.begin(), visible.end());
    const qint64 count = qint64(rows.size());
    if (steps.info) {
        QByteArray info = "Exporting " + QByteArray::number(count) + " samples";
        // front() and back() need at least one row, so an empty selection reports only its count.
        if (count)
            info +=
                " from " + when(d.sam_dt(rows.front())) + "\r to " + when(d.sam_dt(rows.back()));
        steps.info(info);
    }

    const QString path = workbook_path("Zelk2 Export to Excel " + text_of("master1", "descript"));
    const std::unique_ptr<WorkbookWriter> book =
        open_workbook(kFormat, path, "Zelk2 Export to Excel", true);
    if (!book->ok()) return failed(book->why());
    dbf::Table* options = zelk2_table("options");
    const qint64 dateformat = options ? options->get("dateformat").integer() : 0;
    const qint64 timeformat = options ? options->get("timeformat").integer() : 0;
    const int plain = book->style(look());
    const int bold = book->style(look({}, true));
    const int italic = book->style(look({}, false, true));
    const int dt = book->style(look(datetime_format(dateformat, timeformat), false, false, kRight));
    const int dt_bold = book->style(look({}, true, false, kRight));
    const int dt_head = book->style(look({}, false, false, kRight));
    // Must run before the map is read. Of each entry, item 2 is the column heading, item 3 the
    // decimals and item 4 the text above the heading.
    make_zelk2_out_ch_map();
    const auto& map = app().publics.out_ch_map;
    // The smaller of the two counts, so neither the map nor the dataset's value columns are read
    // past their end.
    const int readings = std::min<int>(int(map.size()), d.value_columns());
    std::vector<int> value_formats, value_bold;
    book->columns(0, 0, 8, plain);
    book->columns(1, 1, 20, dt);
    // Channels count from 1, as d.value() expects, and the map and style lists from 0. Channel a
    // goes to sheet column a + 1, after the number and the time.
    for (int a = 1; a <= readings; ++a) {
        const int dp = int(map[size_t(a - 1)][3].toLongLong());
        value_formats.push_back(book->style(look(decimals_format(dp), false, false, kRight)));
        value_bold.push_back(book->style(look(decimals_format(dp), true, false, kRight)));
        book->columns(a + 1, a + 1, 16, value_formats.back());
    }
    // Rows go out in order (constant memory): a row's format is set as it begins.

    const auto put = [&](qint64 row, int col, const QByteArray& text, int style) {
        book->text(int(row), col, from_cp1252(text), style);
    };
    const qint64 logtype = integer_of("master1", "logtype");
    put(0, 0, "Created by Zelk2 Version ", italic);
    put(1, 0, "Logger Type   " + zelk2_type_long(logtype), plain);
    put(2, 0, "Serial Number   " + text_of("master1", "serialnum"), bold);
    put(3, 0, "Logging Period   " + period_to_text(integer_of("master1", "period")), plain);
    put(4, 0, "Logger Status   " + logstatus_to_text(integer_of("master1", "logstatus")), plain);
    put(5, 0, "Total Samples   " + QByteArray::number(integer_of("master1", "totsamples")), plain);
    put(6, 0, "Number of Trips   " + QByteArray::number(integer_of("master1", "trips")), plain);
    put(7, 0, "Logger ID   " + text_of("master1", "user"), plain);
    for (int a = 1; a <= readings; ++a)
        put(8, a + 1, map[size_t(a - 1)][4].toByteArray(), value_formats[size_t(a - 1)]);
    book->row_style(9, bold);
    put(9, 0, "Sample", bold);
    put(9, 1, "Date Time", dt_bold);
    for (int a = 1; a <= readings; ++a)
        put(9, a + 1, map[size_t(a - 1)][2].toByteArray(), value_bold[size_t(a - 1)]);
    put(10, 0, "Number", plain);
    const bool known = !datetime_format(dateformat, timeformat).isEmpty();
    if (known) put(10, 1, dateformat == 1 ? "d/m/y" : "m/d/y", dt_head);
    book->row_style(11, bold);
    if (known) put(11, 1, timeformat == 1 ? "12hr" : "24hr", dt_bold);

    status("Writing Data");
    WorkbookResult result;
    // The headings take rows 0 to 11 and the samples start at row 12, so an .xls sheet holds 65524
    // of them.
    const qint64 fit = workbook_rows(kFormat) - 12;
    const qint64 n = std::min(count, fit);
    result.rows_left_out = count - n;
    for (qint64 i = 0; i < n; ++i) {
        // Progress is told and the host asked only every 50 samples, first at 50, so a stop takes
        // effect at the next multiple of 50.
        if (i > 0 && i % 50 == 0) {
            status("Writing " + QByteArray::number(i) + " samples of " + QByteArray::number(n));
            if (steps.keep_going && !steps.keep_going()) {
                // A stopped export drops the book and returns no path; `rows` tells how many
                // samples had been written by then.
                book->drop();
                result.state = WorkbookResult::State::Stopped;
                result.rows = i;
                return result;
            }
        }
        const qint64 r = rows[size_t(i)];
        const int row = int(12 + i);
        book->number(row, 0, double(d.sam_num(r)), plain);
        // The time goes in as a serial number, not as text, so the sheet can format it and reckon
        // with it.
        book->number(row, 1, sheets::serial_datetime(d.msecs(r)), dt);
        const int type = d.sam_type(r);
        QByteArray event;
        // The sample type decides what follows the number and the time. Type 1 fills the channel
        // columns; the listed others put one event text into the first of them; an unlisted type
        // adds nothing.
        switch (type) {
        case 1:
            for (int a = 1; a <= readings; ++a) {
                const double x = d.value(a, r);
                // The no-data mark is written in words so that it cannot enter a calculation as a
                // figure, while a NaN leaves its cell empty.
                if (x == kNoData)
                    put(row, a + 1, "No Data", value_formats[size_t(a - 1)]);
                else if (!std::isnan(x))
                    book->number(row, a + 1, x, value_formats[size_t(a - 1)]);
            }
            break;
        case 3:
        case 4:
        case 8:
        case 9:
        case 12:
            // These types show the text stored with the sample, and no text if that is blank; the
            // fixed words below depend on the type alone.
            event = d.type_name(r).trimmed();
            break;
        case 5:
            event = "Time Sync Update";
            break;
        case 6:
            event = "Start Event";
            break;
        case 7:
            event = "Stop Event";
            break;
        case 10:
            event = "Diagnostic Log";
            break;
        case 11:
            event = "Hibernate";
            break;
        default:
            break;
        }
        if (!event.isEmpty()) put(row, 2, event, plain);
    }
    status("Finished");
    book->activate();
    if (!book->finish()) {
        result.why = book->why();
        return result;
    }
    result.state = WorkbookResult::State::Saved;
    result.path = path;
    result.rows = n;
    // The last status line the host receives is the path of the saved workbook.
    status(to_cp1252(QDir::toNativeSeparators(path)));
    return result;
}

} // namespace zelk
