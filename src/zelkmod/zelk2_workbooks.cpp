#include "zelkmod/zelk2_workbooks.h"

#include "app/app.h"
#include "app/publics.h"
#include "datasets/split_header.h"
#include "logger_model/no_data.h"
#include "output/excel_workbook.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"
#include "platform/sheets/sheet.h"
#include "setup/logger_words.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/values_report.h"
#include "zelkmod/zelk2_module.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>

namespace zelk {

namespace {

constexpr char kFont[] = "Ariel";
constexpr lxw_row_t kLastSheetRow = 1048575; // 0-based

QByteArray text_of(const char* alias, const char* field) {
    dbf::Table* t = zelk2_table(alias);
    return t && !t->eof() ? t->get(field).text().trimmed() : QByteArray();
}
qint64 integer_of(const char* alias, const char* field) {
    dbf::Table* t = zelk2_table(alias);
    return t && !t->eof() ? t->get(field).integer() : 0;
}

std::string utf8(const QByteArray& cp1252) {
    return from_cp1252(cp1252).toStdString();
}

QByteArray when(const QDateTime& t) {
    return to_cp1252(app().environment.date_time.datetime_text(t));
}

// A workbook written beside its final name, renamed when closed whole.
class Book {
  public:
    Book(const QString& path, bool constant_memory) : path_(path), part_(path + ".part") {
        QFile::remove(part_);
        lxw_workbook_options options = {};
        options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
        temp_ = QDir::tempPath().toStdString();
        options.tmpdir = temp_.data();
        options.use_zip64 = LXW_TRUE;
        book_ = workbook_new_opt(QFile::encodeName(part_).constData(), &options);
    }
    ~Book() { drop(); }
    lxw_workbook* get() const { return book_; }
    lxw_format* format(const QByteArray& number_format = {}, bool bold = false, bool italic = false,
                       lxw_format_alignments align = LXW_ALIGN_NONE) {
        lxw_format* f = workbook_add_format(book_);
        format_set_font_name(f, kFont);
        format_set_font_size(f, 10);
        if (!number_format.isEmpty()) format_set_num_format(f, number_format.constData());
        if (bold) format_set_bold(f);
        if (italic) format_set_italic(f);
        if (align != LXW_ALIGN_NONE) format_set_align(f, align);
        return f;
    }
    // Closes and renames; false, with the reason, when the file could not be made.
    bool save(QString* why) {
        const lxw_error closed = workbook_close(book_);
        book_ = nullptr;
        if (closed != LXW_NO_ERROR) {
            *why = "Cannot write " + part_ + ": " + lxw_strerror(closed);
            QFile::remove(part_);
            return false;
        }
        if (std::rename(QFile::encodeName(part_).constData(),
                        QFile::encodeName(path_).constData()) != 0) {
            *why = "Cannot save " + path_;
            QFile::remove(part_);
            return false;
        }
        return true;
    }
    // Leaves nothing behind.
    void drop() {
        if (!book_) return;
        workbook_close(book_);
        book_ = nullptr;
        QFile::remove(part_);
    }

  private:
    QString path_, part_;
    std::string temp_;
    lxw_workbook* book_ = nullptr;
};

// A cell's text entered as a value: a number text becomes a number, an empty text nothing.
void enter(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QByteArray& text,
           lxw_format* f) {
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const double x = t.toDouble(&ok);
    if (ok)
        worksheet_write_number(sheet, row, col, x, f);
    else
        worksheet_write_string(sheet, row, col, utf8(t).c_str(), f);
}

QString workbook_path(const QByteArray& stem) {
    const QString name = safe_file_name(from_cp1252(stem));
    return free_export_name(zelk2_export_folder(), name, ".xlsx");
}

WorkbookResult failed(const QString& why) {
    WorkbookResult r;
    r.why = why;
    return r;
}

} // namespace

Zelk2WorkbookViewer& zelk2_workbook_viewer() {
    return app().service<Zelk2WorkbookViewer>();
}

QByteArray decimals_format(int decimals) {
    if (decimals <= 0) return "0";
    return "0." + QByteArray(std::min(decimals, 5), '0');
}

QByteArray datetime_format(qint64 dateformat, qint64 timeformat) {
    if ((dateformat != 1 && dateformat != 2) || (timeformat != 1 && timeformat != 2)) return {};
    return QByteArray(dateformat == 1 ? "dd/mm/yyyy" : "mm/dd/yyyy") +
           (timeformat == 1 ? " hh:mm:ss AM/PM" : " hh:mm:ss");
}

WorkbookResult write_report_workbook(const std::vector<IntervalLine>& lines) {
    const ReportVariables& v = report_variables();
    const QString path = workbook_path("Zelk2 Report to Excel " + text_of("master1", "descript"));
    Book book(path, false);
    if (!book.get()) return failed("Cannot create " + path);
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), "Zelk2 Report to Excel");
    lxw_format* plain = book.format();
    lxw_format* bold = book.format({}, true);
    lxw_format* italic = book.format({}, false, true);
    lxw_format* left = book.format({}, false, false, LXW_ALIGN_LEFT);
    lxw_format* left_bold = book.format({}, true, false, LXW_ALIGN_LEFT);
    std::array<lxw_format*, kConvertedColumns> number{}, heading{};
    worksheet_set_column(sheet, 0, 0, 20, left);
    for (int k = 0; k < kConvertedColumns; ++k) {
        number[size_t(k)] =
            book.format(decimals_format(v.col[size_t(k)].decpnt), false, false, LXW_ALIGN_RIGHT);
        heading[size_t(k)] = book.format({}, false, false, LXW_ALIGN_RIGHT);
        worksheet_set_column(sheet, lxw_col_t(k + 1), lxw_col_t(k + 1), 10, number[size_t(k)]);
    }
    worksheet_set_column(sheet, 5, 6, 10, plain);
    worksheet_set_column(sheet, 7, 7, LXW_DEF_COL_WIDTH, plain);
    for (lxw_row_t r = 0; r < 3; ++r)
        worksheet_set_row(sheet, r, LXW_DEF_ROW_HEIGHT, bold);

    const auto put = [&](lxw_row_t row, lxw_col_t col, const QByteArray& text, lxw_format* f) {
        if (!text.isEmpty()) worksheet_write_string(sheet, row, col, utf8(text).c_str(), f);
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
        const lxw_col_t col = lxw_col_t(k + 1);
        put(9, col, c.heading, heading[size_t(k)]);
        put(10, col, c.mode, heading[size_t(k)]);
        put(11, col, c.units, heading[size_t(k)]);
        put(12, col, c.type, heading[size_t(k)]);
    }

    WorkbookResult result;
    // Sheet rows from 1: line i in row 14 + i; L = N + 15 stays empty; then Average and Total.
    const qint64 fit = qint64(kLastSheetRow) + 1 - 17;
    const qint64 n = std::min<qint64>(qint64(lines.size()), fit);
    result.rows_left_out = qint64(lines.size()) - n;
    for (qint64 i = 0; i < n; ++i) {
        const IntervalLine& line = lines[size_t(i)];
        const lxw_row_t row = lxw_row_t(14 + i);
        put(row, 0, line.name, left);
        for (int k = 0; k < kConvertedColumns; ++k)
            enter(sheet, row, lxw_col_t(k + 1), line.cells[size_t(k)], number[size_t(k)]);
    }
    const qint64 last = n + 15; // L, 1-based
    put(lxw_row_t(last), 0, "Average", left_bold);
    put(lxw_row_t(last + 1), 0, "Total", left_bold);
    for (int k = 0; k < kConvertedColumns; ++k) {
        const ReportColumnValues& c = v.col[size_t(k)];
        const QByteArray letter = column_letters(k + 2);
        const QByteArray range = letter + "15:" + letter + QByteArray::number(last);
        double total = 0;
        qint64 count = 0;
        for (qint64 i = 0; i < n; ++i) {
            bool ok = false;
            const double x = lines[size_t(i)].cells[size_t(k)].trimmed().toDouble(&ok);
            if (ok) total += x, ++count;
        }
        const lxw_col_t col = lxw_col_t(k + 1);
        if (c.showavg)
            worksheet_write_formula_num(sheet, lxw_row_t(last), col,
                                        ("=AVERAGE(" + range + ")").constData(), number[size_t(k)],
                                        count ? total / double(count) : 0);
        if (c.sum)
            worksheet_write_formula_num(sheet, lxw_row_t(last + 1), col,
                                        ("=SUM(" + range + ")").constData(), number[size_t(k)],
                                        total);
    }
    if (!book.save(&result.why)) return result;
    result.state = WorkbookResult::State::Saved;
    result.path = path;
    result.rows = n;
    return result;
}

WorkbookResult zelk2reports2xl(IntervalReportRequest request,
                               const std::function<void()>& lines_built) {
    request.stats = {};
    request.statistic_words = false;
    std::vector<IntervalLine> lines;
    QString why;
    if (!build_interval_report(request, &lines, &why, lines_built)) return failed(why);
    WorkbookResult result = write_report_workbook(lines);
    if (result.state == WorkbookResult::State::Saved && zelk2_workbook_viewer().show)
        zelk2_workbook_viewer().show(result.path);
    return result;
}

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
        if (count)
            info +=
                " from " + when(d.sam_dt(rows.front())) + "\r to " + when(d.sam_dt(rows.back()));
        steps.info(info);
    }

    const QString path = workbook_path("Zelk2 Export to Excel " + text_of("master1", "descript"));
    Book book(path, true);
    if (!book.get()) return failed("Cannot create " + path);
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), "Zelk2 Export to Excel");
    dbf::Table* options = zelk2_table("options");
    const qint64 dateformat = options ? options->get("dateformat").integer() : 0;
    const qint64 timeformat = options ? options->get("timeformat").integer() : 0;
    lxw_format* plain = book.format();
    lxw_format* bold = book.format({}, true);
    lxw_format* italic = book.format({}, false, true);
    lxw_format* dt =
        book.format(datetime_format(dateformat, timeformat), false, false, LXW_ALIGN_RIGHT);
    lxw_format* dt_bold = book.format({}, true, false, LXW_ALIGN_RIGHT);
    lxw_format* dt_head = book.format({}, false, false, LXW_ALIGN_RIGHT);
    make_zelk2_out_ch_map();
    const auto& map = app().publics.out_ch_map;
    const int readings = std::min<int>(int(map.size()), d.value_columns());
    std::vector<lxw_format*> value_formats, value_bold;
    worksheet_set_column(sheet, 0, 0, 8, plain);
    worksheet_set_column(sheet, 1, 1, 20, dt);
    for (int a = 1; a <= readings; ++a) {
        const int dp = int(map[size_t(a - 1)][3].toLongLong());
        value_formats.push_back(book.format(decimals_format(dp), false, false, LXW_ALIGN_RIGHT));
        value_bold.push_back(book.format(decimals_format(dp), true, false, LXW_ALIGN_RIGHT));
        worksheet_set_column(sheet, lxw_col_t(a + 1), lxw_col_t(a + 1), 16, value_formats.back());
    }
    // Rows go out in order (constant memory): a row's format is set as it begins.

    const auto put = [&](lxw_row_t row, lxw_col_t col, const QByteArray& text, lxw_format* f) {
        worksheet_write_string(sheet, row, col, utf8(text).c_str(), f);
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
        put(8, lxw_col_t(a + 1), map[size_t(a - 1)][4].toByteArray(), value_formats[size_t(a - 1)]);
    worksheet_set_row(sheet, 9, LXW_DEF_ROW_HEIGHT, bold);
    put(9, 0, "Sample", bold);
    put(9, 1, "Date Time", dt_bold);
    for (int a = 1; a <= readings; ++a)
        put(9, lxw_col_t(a + 1), map[size_t(a - 1)][2].toByteArray(), value_bold[size_t(a - 1)]);
    put(10, 0, "Number", plain);
    const bool known = !datetime_format(dateformat, timeformat).isEmpty();
    if (known) put(10, 1, dateformat == 1 ? "d/m/y" : "m/d/y", dt_head);
    worksheet_set_row(sheet, 11, LXW_DEF_ROW_HEIGHT, bold);
    if (known) put(11, 1, timeformat == 1 ? "12hr" : "24hr", dt_bold);

    status("Writing Data");
    WorkbookResult result;
    const qint64 fit = qint64(kLastSheetRow) + 1 - 12;
    const qint64 n = std::min(count, fit);
    result.rows_left_out = count - n;
    for (qint64 i = 0; i < n; ++i) {
        if (i > 0 && i % 50 == 0) {
            status("Writing " + QByteArray::number(i) + " samples of " + QByteArray::number(n));
            if (steps.keep_going && !steps.keep_going()) {
                book.drop();
                result.state = WorkbookResult::State::Stopped;
                result.rows = i;
                return result;
            }
        }
        const qint64 r = rows[size_t(i)];
        const lxw_row_t row = lxw_row_t(12 + i);
        worksheet_write_number(sheet, row, 0, double(d.sam_num(r)), plain);
        worksheet_write_number(sheet, row, 1, sheets::serial_datetime(d.msecs(r)), dt);
        const int type = d.sam_type(r);
        QByteArray event;
        switch (type) {
        case 1:
            for (int a = 1; a <= readings; ++a) {
                const double x = d.value(a, r);
                if (x == kNoData)
                    put(row, lxw_col_t(a + 1), "No Data", value_formats[size_t(a - 1)]);
                else if (!std::isnan(x))
                    worksheet_write_number(sheet, row, lxw_col_t(a + 1), x,
                                           value_formats[size_t(a - 1)]);
            }
            break;
        case 3:
        case 4:
        case 8:
        case 9:
        case 12:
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
    worksheet_activate(sheet);
    if (!book.save(&result.why)) return result;
    result.state = WorkbookResult::State::Saved;
    result.path = path;
    result.rows = n;
    status(to_cp1252(QDir::toNativeSeparators(path)));
    if (zelk2_workbook_viewer().show) zelk2_workbook_viewer().show(path);
    return result;
}

} // namespace zelk
