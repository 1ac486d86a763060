/*
 * Prepares the values report in stages that share report_variables() and the report_template
 * table. open_values_report offers the column choices and the time range, and fill_values_report
 * then records the chosen columns and writes the visible rows in range to the table as ready-made
 * text. values_report_a4_port comes after that: it reopens the table read-only and returns a
 * report that reads rows from it on demand. The heading lines come from the options table, and
 * column choices count from 1 with 0 meaning "None".
 */
#include "zelkmod/values_report.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "datasets/split_header.h"
#include "logger_model/no_data.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "views/number_text.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_module.h"

#include <QTimeZone>

#include <cmath>

namespace zelk {

namespace {

constexpr int kCellWidth = 10;
// Rows are collected in memory and appended in batches of this size, which limits how much a long
// dataset holds at once.
constexpr qint64 kRowsPerAppend = 8192;

QByteArray when(const QDateTime& t) {
    return to_cp1252(app().environment.date_time.datetime_text(t));
}

// Gives an empty text when the options table is not available.
QByteArray option_text(const char* field) {
    dbf::Table* o = zelk2_table("options");
    return o ? o->get(field).text().trimmed() : QByteArray();
}

// The layout over report_template, read a row at a time as pages are painted.
class ValuesReportA4 final : public TableReport {
  public:
    ValuesReportA4(ReportHeader header, std::vector<ReportColumn> columns, std::vector<int> cells,
                   std::unique_ptr<dbf::Table> rows)
        : TableReport(ReportLayout::valuesreport1, std::move(header), std::move(columns)),
          cells_(std::move(cells)), rows_(std::move(rows)) {
        count_ = rows_->reccount();
        // lay_out waits until here because the base constructor cannot reach this class's
        // overrides, and count_ must be set before row_count is asked.
        lay_out();
    }
    qint64 row_count() const override { return count_; }

  private:
    std::vector<Fixed> fixed_columns() const override {
        return {{from_cp1252(report_variables().timeheading), 2100, false}};
    }
    std::vector<QString> row_texts(qint64 row) override {
        std::vector<QString> texts;
        // Report rows count from 0 and table records from 1, so row 0 is record 1. A failed move
        // returns no texts.
        if (!rows_->go(row + 1)) return texts;
        texts.push_back(from_cp1252(rows_->get("dt_name").text()));
        // The texts follow the order of the headings: the fixed column, then the shown ones. With
        // cells_ holding 1 and 3, fields c1 and c3 are read and c2 is passed over.
        for (int c : cells_)
            texts.push_back(from_cp1252(rows_->get("c" + QByteArray::number(c)).text().trimmed()));
        return texts;
    }

    std::vector<int> cells_; // report_template's c1 .. c4 of the shown columns
    // A table object of its own, so moving through it while painting does not move the shared
    // report_template.
    std::unique_ptr<dbf::Table> rows_;
    qint64 count_ = 0;
};

} // namespace

ReportVariables& report_variables() {
    return app().service<ReportVariables>();
}

QByteArray report_cell_text(double value, int decimals) {
    // The marker is tested before any formatting, or it would print as a number. "No Data" has 7
    // characters and gets 3 spaces in front.
    if (value == kNoData) return QByteArray("No Data").rightJustified(kCellWidth);
    if (std::isnan(value)) return {};
    // rightJustified pads but does not cut, so a text longer than the width stays whole.
    return fixed_number_text(value, kCellWidth, decimals).rightJustified(kCellWidth);
}

ValuesReportSetup open_values_report() {
    ValuesReportSetup s;
    dbf::Table* m1 = zelk2_table("master1");
    dbf::Table* m2 = zelk2_table("master2");
    dbf::Table* m3 = zelk2_table("master3");
    // Brings master2 and master3 to master1's record before the channel map is made. At the end of
    // master1 there is no record to follow.
    if (m1 && m2 && m3 && !m1->eof()) synchronise_master_record(*m1, *m2, *m3);
    make_zelk2_out_ch_map();
    const auto& map = app().publics.out_ch_map;
    // "None" takes index 0, so choice k stands for map[k - 1], the numbering fill_values_report
    // expects.
    s.choices.push_back("None");
    for (const VariantRow& row : map)
        s.choices.push_back(row[0].toByteArray());
    // Preselects the channels in order: with two in the map, the first two columns get 1 and 2 and
    // the rest get 0.
    for (int k = 0; k < kValuesReportColumns; ++k)
        s.columns[size_t(k)] = k < int(map.size()) ? k + 1 : 0;
    s.heading1 = option_text("rpthead1");
    s.heading2 = option_text("rpthead2");
    WorkDataset& d = zelk2().dataset;
    // With no visible sample, from and to keep their initial values.
    if (const auto first = d.first_visible_sample()) s.from = d.sam_dt(*first);
    if (const auto last = d.last_visible_sample()) s.to = d.sam_dt(*last);
    return s;
}

QString report_box_pattern() {
    return app().environment.date_time.date_pattern() + " HH:mm:ss";
}

QDateTime report_box_time(const QString& text) {
    QDateTime t = QDateTime::fromString(text, report_box_pattern());
    // setTimeZone keeps the clock reading and changes just the zone: 14:30:00 typed stays
    // 14:30:00, now as UTC. Text that does not fit the pattern gives an invalid time.
    t.setTimeZone(QTimeZone::utc());
    return t;
}

void store_report_heading(const char* field, const QString& text) {
    if (dbf::Table* o = zelk2_table("options")) {
        o->replace(field, dbf::Value(to_cp1252(text)));
        o->flush();
    }
}

bool check_report_range(const QDateTime& from, const QDateTime& to) {
    // Equal times pass, since fill_values_report counts both ends as inside the range.
    if (to < from) {
        app().display().message_box("FROM Date-Time Must be less that TO Date-Time", "Can't Report",
                                    MessageIcon::Stop);
        return false;
    }
    return true;
}

// Empties the table and gives the field positions in the order sam_dt, dt_name, c1, c2 and so on;
// appended values must follow that order. fields must not be null, while why may be. On failure
// fields is left untouched.
dbf::Table* emptied_report_template(int columns, QList<int>* fields, QString* why) {
    dbf::Table* t = zelk2_table("report_template");
    if (!t) {
        if (why) *why = "report_template is not open";
        return nullptr;
    }
    if (!t->zap() || !t->pack()) {
        if (why) *why = t->error();
        return nullptr;
    }
    *fields = {t->field_index("sam_dt"), t->field_index("dt_name")};
    for (int k = 1; k <= columns; ++k)
        *fields << t->field_index("c" + QByteArray::number(k));
    return t;
}

bool fill_values_report(const std::array<int, kValuesReportColumns>& columns, const QDateTime& from,
                        const QDateTime& to, QString* why) {
    const auto& map = app().publics.out_ch_map;
    ReportVariables& v = report_variables();
    for (size_t k = 0; k < v.col.size(); ++k) {
        ReportColumnValues& c = v.col[k];
        // Clearing first removes what an earlier report left. A column with choice 0, or one past
        // the map, stays cleared, and its empty heading is what later keeps it out of the layout.
        c = {};
        const int choice = k < columns.size() ? columns[k] : 0;
        if (choice < 1 || size_t(choice) > map.size()) continue;
        const VariantRow& row = map[size_t(choice - 1)];
        c.heading = row[9].toByteArray();
        c.mode = row[10].toByteArray();
        c.units = row[2].toByteArray();
        c.sum = row[8].toBool();
        c.decpnt = row[3].toInt();
    }
    v.rpthead3 = "Logger Data Report";
    v.timeheading = "Type/Date Time";
    v.rptfromdt = from;
    v.rpttodt = to;

    QList<int> fields;
    dbf::Table* t = emptied_report_template(kValuesReportColumns, &fields, why);
    if (!t) return false;
    WorkDataset& d = zelk2().dataset;
    const qint64 lo = dbf::Value(from).msecs(), hi = dbf::Value(to).msecs();
    std::vector<dbf::Value> values;
    values.reserve(size_t(kRowsPerAppend) * size_t(fields.size()));
    bool ok = true;
    const auto write = [&] {
        // append_rows stands before && so that later batches are still tried after a failure,
        // while ok stays false once it has become so.
        if (!values.empty()) ok = t->append_rows(fields, values) && ok;
        values.clear();
    };
    for (qint64 r : d.visible()) {
        const qint64 at = d.msecs(r);
        // Both limits are inclusive, compared in milliseconds.
        if (at < lo || at > hi) continue;
        const bool sample = d.is_sample(r);
        values.emplace_back(d.sam_dt(r));
        // A row that is not a sample shows its type name in place of the time, and its value cells
        // stay empty.
        values.emplace_back(sample ? when(d.sam_dt(r)) : d.type_name(r));
        for (size_t k = 0; k < size_t(kValuesReportColumns); ++k) {
            const int choice = columns[k];
            if (!sample || choice < 1 || size_t(choice) > map.size())
                values.emplace_back(QByteArray());
            else
                values.emplace_back(report_cell_text(d.value(choice, r), v.col[k].decpnt));
        }
        // values counts single cells, so the limit is rows times fields: with four report columns
        // that is 8192 x 6 = 49152. Testing after a finished row keeps each batch to whole rows.
        if (qint64(values.size()) >= kRowsPerAppend * fields.size()) write();
    }
    // Writes the last, partly filled batch; an empty one is skipped inside write.
    write();
    t->flush();
    if (!ok && why) *why = t->error();
    return ok;
}

// The From and To lines come from report_variables(), so fill_values_report must have set them
// first.
ReportHeader zelk2_report_header(const QString& title) {
    const ReportVariables& v = report_variables();
    ReportHeader h;
    h.line1 = from_cp1252(option_text("rpthead1"));
    h.line2 = from_cp1252(option_text("rpthead2"));
    h.title = title;
    dbf::Table* m1 = zelk2_table("master1");
    // Without a current master1 record the dataset, logger and serial number lines are left out.
    if (m1 && !m1->eof()) {
        h.dataset = from_cp1252(m1->get("descript").text().trimmed());
        h.facts.push_back({"Dataset", h.dataset});
        h.facts.push_back({"Logger", from_cp1252(zelk2_type_long(m1->get("logtype").integer()))});
        h.facts.push_back({"Serial number", from_cp1252(m1->get("serialnum").text().trimmed())});
    }
    const DateTimeFormat& format = app().environment.date_time;
    h.printed = "Printed " + format.datetime_text(app().clock().now());
    h.facts.push_back({"From", format.datetime_text(v.rptfromdt)});
    h.facts.push_back({"To", format.datetime_text(v.rpttodt)});
    return h;
}

std::unique_ptr<TableReport> values_report_a4_port(QString* why) {
    dbf::Table* t = zelk2_table("report_template");
    auto rows = std::make_unique<dbf::Table>();
    // The flush comes before the open because the second table object reads the same file by its
    // path and needs the rows written out.
    if (!t || !t->flush() || !rows->open(t->path(), dbf::OpenMode::ReadOnly)) {
        if (why) *why = t ? rows->error() : QString("report_template is not open");
        return nullptr;
    }
    const ReportVariables& v = report_variables();
    ReportHeader h = zelk2_report_header(from_cp1252(v.rpthead3));
    std::vector<ReportColumn> columns;
    std::vector<int> cells;
    for (int k = 0; k < kValuesReportColumns; ++k) {
        const ReportColumnValues& c = v.col[size_t(k)];
        // A column set to "None" prints nothing, so the layout leaves it out.
        if (c.heading.isEmpty()) continue;
        columns.push_back({from_cp1252(c.heading + " " + c.mode), "c" + QByteArray::number(k + 1),
                           from_cp1252(c.units), c.decpnt});
        // The field number is kept rather than the position in the layout: if the first column is
        // "None", the first one shown still reads c2.
        cells.push_back(k + 1);
    }
    return std::make_unique<ValuesReportA4>(std::move(h), std::move(columns), std::move(cells),
                                            std::move(rows));
}

} // namespace zelk
