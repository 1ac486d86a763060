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
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"
#include "platform/sheets/sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace zelk {

namespace {

constexpr char kSheetName[] = "Zizizez Export to Excel";

ExportOutcome failed(const QByteArray& why) {
    app().publics.errormessage = why;
    return {ExportOutcome::State::Failed, {}, 0, 0, why};
}

std::string utf8(const QByteArray& cp1252) {
    return from_cp1252(cp1252).toStdString();
}

QByteArray kind_word(const QByteArray& title) {
    const QByteArray tail = title.right(3);
    if (tail == "Pnt") return "Point";
    if (tail == "Ave") return "Average";
    if (tail == "Max") return "Maximum";
    if (tail == "Min") return "Minimum";
    return {};
}

QByteArray number_format(int dp) {
    if (dp <= 0) return "0";
    return "0." + QByteArray(qMin(dp, 5), '0');
}

// The version up to, not including, its second ".".
QByteArray short_version() {
    const QStringList parts = getversion().split('.');
    return parts.mid(0, 2).join('.').toLatin1();
}

struct Formats {
    lxw_format* plain;
    lxw_format* italic;
    lxw_format* bold;
    lxw_format* datetime;
    std::vector<lxw_format*> values; // by value column
};

lxw_format* arial(lxw_workbook* book) {
    lxw_format* f = workbook_add_format(book);
    format_set_font_name(f, "Arial");
    format_set_font_size(f, 10);
    return f;
}

} // namespace

QByteArray column_letters(int n) {
    QByteArray out;
    for (; n > 0; n = (n - 1) / 26)
        out.prepend(char('A' + (n - 1) % 26));
    return out;
}

ExportOutcome MakeFullXls(const std::optional<QString>& filename, ExportProgress* progress) {
    return make_full_workbook(kExcel2003Rows, filename, progress);
}

ExportOutcome MakeFullXls10(const std::optional<QString>& filename, ExportProgress* progress) {
    return make_full_workbook(kExcel2007Rows, filename, progress);
}

ExportOutcome make_full_workbook(qint64 row_cap, const std::optional<QString>& filename,
                                 ExportProgress* progress) {
    Publics& p = app().publics;
    const auto dataset = active_dataset();
    if (!dataset) return failed(p.errormessage);
    Tables* tables = shared_tables();
    dbf::Table* active = &dataset->table;
    dbf::Table* probes = tables->table("probes");
    if (!probes) return failed("The probe list is not open");
    RegistryRecord record = dataset->record();
    const bool derived = dataset->derived;
    if (!makecolumnmap(record) || !makecolumn_units_map(record)) return failed(p.errormessage);
    makeoutchmap(record, *probes);
    dataset->registry.go(dataset->recno);

    const int values = derived ? int(p.columnmap.size()) - 2 : (active->field_count() - 2) / 2;
    if (values < 0 || int(p.columnmap.size()) != values + 2)
        return failed("The dataset's table does not match its channels");
    const int first_value_field = derived ? 2 : 2 + values;
    const qint64 total = active->count();
    const int first_data_row = derived ? 10 : 12; // 0-based sheet row of the first sample
    const qint64 fit = qMax<qint64>(0, row_cap - first_data_row);
    const qint64 to_write = qMin(total, fit);

    // The file: in the export folder under the default name, or the caller's.
    QString path;
    const QByteArray logtype_text = logtypetext(record.integer("logtype")).trimmed();
    if (derived) {
        path = p.folder_export +
               safe_file_name("Zizizez Export to Excel for Derived Dataset " +
                              from_cp1252(record.text("descript").trimmed())) +
               ".xlsx";
    } else if (filename) {
        path = *filename + ".xlsx";
    } else {
        path = p.folder_export +
               safe_file_name(from_cp1252("Zizizez Export to Excel " + logtype_text + " " +
                                          record.text("serialnum").trimmed() + " Trip " +
                                          QByteArray::number(record.integer("trips")))) +
               ".xlsx";
    }
    const QString part = path + ".part";
    QFile::remove(part);

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const std::string temp = QDir::tempPath().toStdString();
    options.tmpdir = const_cast<char*>(temp.c_str());
    options.use_zip64 = LXW_TRUE;
    const std::string part_name = QFile::encodeName(part).toStdString();
    lxw_workbook* book = workbook_new_opt(part_name.c_str(), &options);
    if (!book) return failed(to_cp1252("Cannot create " + part));
    lxw_worksheet* sheet = workbook_add_worksheet(book, kSheetName);

    Formats f;
    f.plain = arial(book);
    f.italic = arial(book);
    format_set_italic(f.italic);
    f.bold = arial(book);
    format_set_bold(f.bold);
    f.datetime = arial(book);
    format_set_align(f.datetime, LXW_ALIGN_RIGHT);
    const qint64 dateformat = app().tables().field("options", "dateformat").toLongLong();
    const qint64 timeformat = app().tables().field("options", "timeformat").toLongLong();
    const bool known_format =
        (dateformat == 1 || dateformat == 2) && (timeformat == 1 || timeformat == 2);
    if (known_format) {
        const std::string code = std::string(dateformat == 1 ? "dd/mm/yyyy" : "mm/dd/yyyy") +
                                 (timeformat == 1 ? " hh:mm:ss AM/PM" : " hh:mm:ss");
        format_set_num_format(f.datetime, code.c_str());
    } else {
        format_set_num_format(f.datetime, "dd/mm/yyyy hh:mm:ss");
    }
    // One format per number format: the library looks a format up in its table at every cell
    // unless it is the first of its kind.
    std::map<QByteArray, lxw_format*> by_code;
    for (int k = 0; k < values; ++k) {
        const int dp = k < int(p.outchprams.size()) ? p.outchprams[size_t(k)][8].toInt() : 0;
        lxw_format*& v = by_code[number_format(dp)];
        if (!v) {
            v = arial(book);
            format_set_align(v, LXW_ALIGN_RIGHT);
            format_set_num_format(v, number_format(dp).constData());
        }
        f.values.push_back(v);
    }

    worksheet_set_column(sheet, 0, 0, 8, f.plain);
    worksheet_set_column(sheet, 1, 1, 20, f.datetime);
    if (values > 0) worksheet_set_column(sheet, 2, lxw_col_t(values + 1), 16, nullptr);

    auto text = [&](int row, int col, const QByteArray& t, lxw_format* fmt) {
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), utf8(t).c_str(), fmt);
    };
    const sheets::DateTimeStyle style = program_datetime_style();
    text(0, 0,
         "Created by Zizizez Version " + short_version() + " at " +
             sheets::datetime_text(wall_msecs(app().clock().now()), style),
         f.italic);

    int heading = 0; // 0-based row of the column titles
    if (derived) {
        text(1, 0, "Derived Data Set", f.plain);
        text(2, 0, "Filename   " + record.text("descript"), f.bold);
        const QString dds = dds_table_path(record.text("filename").trimmed());
        const QFileInfo info(dds);
        text(3, 0,
             "DDS Created   " + (info.exists()
                                     ? sheets::datetime_text(wall_msecs(info.lastModified()),
                                                             {style.day_first, style.twelve_hour})
                                     : QByteArray("(the dataset's file was not found)")),
             f.plain);
        std::vector<qint64> first_two;
        active->scan([&](const dbf::RecordView& r) {
            first_two.push_back(r.value(1).msecs());
            return first_two.size() < 2;
        });
        const double period =
            first_two.size() == 2 ? double(first_two[1] - first_two[0]) / 1000.0 : 0.0;
        text(4, 0, "Logging Period   " + longtimetotext(period), f.plain);
        text(5, 0, "Total Samples   " + QByteArray::number(total), f.plain);
        heading = 7;
    } else {
        text(1, 0, "Logger Type   " + logtype_text, f.bold);
        text(2, 0, "Serial Number   " + record.text("serialnum").trimmed(), f.bold);
        text(3, 0, "Logging Period   " + longtimetotext(record.number("period")), f.plain);
        text(4, 0, "Logger Status   " + statustext(record.integer("logstatus")), f.plain);
        text(5, 0, "Total Samples   " + QByteArray::number(record.integer("totsamples")), f.plain);
        text(6, 0, "Number of Trips   " + QByteArray::number(record.integer("trips")), f.plain);
        text(7, 0, "Logger ID   " + record.text("user").trimmed(), f.plain);
        heading = 9;
    }
    // Row by row: in constant-memory mode a row is final once a later one is written.
    text(heading, 0, "Sample", f.bold);
    text(heading, 1, "Date Time", f.bold);
    for (int k = 0; k < values; ++k) {
        const QByteArray title = p.columnmap[size_t(k + 2)];
        text(heading, k + 2, derived ? title : title.left(qMax(0, int(title.size()) - 4)), f.bold);
    }
    text(heading + 1, 0, "Number", f.bold);
    if (known_format) text(heading + 1, 1, dateformat == 1 ? "d/m/y" : "m/d/y", f.bold);
    if (!derived)
        for (int k = 0; k < values; ++k)
            text(heading + 1, k + 2, kind_word(p.columnmap[size_t(k + 2)]), f.bold);
    if (known_format) text(heading + 2, 1, timeformat == 1 ? "12hr" : "24hr", f.bold);
    for (int k = 0; k < values; ++k)
        if (size_t(k + 2) < p.column_units_map.size())
            text(heading + 2, k + 2, p.column_units_map[size_t(k + 2)], f.bold);

    qint64 n = 0;
    bool cancelled = false;
    lxw_error error = LXW_NO_ERROR;
    active->scan([&](const dbf::RecordView& r) {
        if (n >= to_write) return false;
        const lxw_row_t row = lxw_row_t(first_data_row + n);
        worksheet_write_number(sheet, row, 0, r.number(0), f.plain);
        const dbf::Value when = r.value(1);
        if (!when.is_null())
            worksheet_write_number(sheet, row, 1, sheets::serial_datetime(when.msecs()),
                                   f.datetime);
        for (int k = 0; k < values; ++k) {
            const double x = r.number(first_value_field + k, std::nan(""));
            lxw_error e;
            if (std::isnan(x) || x == kNoData)
                e = worksheet_write_string(sheet, row, lxw_col_t(k + 2), "No Data",
                                           f.values[size_t(k)]);
            else
                e = worksheet_write_number(sheet, row, lxw_col_t(k + 2), x, f.values[size_t(k)]);
            if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
        }
        ++n;
        if (progress && n % 4096 == 0 && !progress->step(n, to_write)) cancelled = true;
        return !cancelled;
    });
    worksheet_activate(sheet);
    const lxw_error closed = workbook_close(book);
    if (cancelled) {
        QFile::remove(part);
        p.errormessage = "Export cancelled";
        return {ExportOutcome::State::Cancelled, {}, 0, 0, "Export cancelled"};
    }
    if (closed != LXW_NO_ERROR || error != LXW_NO_ERROR) {
        QFile::remove(part);
        return failed(to_cp1252("Cannot write " + path + ": " +
                                lxw_strerror(closed != LXW_NO_ERROR ? closed : error)));
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) !=
        0) {
        QFile::remove(part);
        return failed(to_cp1252("Cannot write " + path));
    }
    ExportOutcome out{ExportOutcome::State::Written, path, n, total - n, {}};
    out.message = to_cp1252("Saved " + path);
    tables->select("master");
    return out;
}

} // namespace zelk
