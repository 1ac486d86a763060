// The values report of the second viewer: the window's column choices and time range, the
// column values its layout reads, the rows it writes into report_template, and the layout
// values_report_a4_port itself, drawn by the shared report renderer to the preview, the
// printer or a PDF.
#pragma once

#include "output/value_reports.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

// The values a report builder leaves for its layout, by the names the layouts read; report
// columns 1 to 6 are [0] to [5]. One set per App (report_variables()), shared by every report
// of the module.
struct ReportColumnValues {
    QByteArray heading, mode, units, type;
    bool sum = false;
    int decpnt = 0;
    bool showavg = false;
};
struct ReportVariables {
    std::array<ReportColumnValues, 6> col;
    QByteArray rpthead3, timeheading;
    QDateTime rptfromdt, rpttodt;
};
ReportVariables& report_variables();

inline constexpr int kValuesReportColumns = 4;

// What the window shows when it opens: "None" and every reading's title, the choice of each
// report column (a position in that list: 0 "None"), the two heading lines and the range of
// the periodic samples shown (none when the work table shows no periodic sample).
struct ValuesReportSetup {
    std::vector<QByteArray> choices;
    std::array<int, kValuesReportColumns> columns{};
    QByteArray heading1, heading2;
    std::optional<QDateTime> from, to;
};
ValuesReportSetup open_values_report();

// The range boxes of the report windows take "99/99/9999 99:99:99": the program's day and
// month order and a 24-hour clock. A box's time, invalid when the text is no date-time.
QString report_box_pattern();
QDateTime report_box_time(const QString& text);
// A heading line typed into a report window, stored in the module's options at once.
void store_report_heading(const char* field, const QString& text);

// "Preview" and "Print" first: a "to" before "from" refuses with "FROM Date-Time Must be less
// that TO Date-Time" (stop icon, "Can't Report"); equal times pass. False when refused.
bool check_report_range(const QDateTime& from, const QDateTime& to);

// report_template emptied for a report's rows, and the fields sam_dt, dt_name and c1 to
// c`columns` to append them in; nullptr, with the reason, when it cannot be emptied.
dbf::Table* emptied_report_template(int columns, QList<int>* fields, QString* why);

// Sets the column values and fills report_template with one row per shown row of the work
// table from `from` to `to`: a periodic sample's time as text and its values (10 wide with the
// column's decimals; "No Data" for no reading), any other row its typename and no values.
// False, with the reason, when report_template cannot be written.
bool fill_values_report(const std::array<int, kValuesReportColumns>& columns, const QDateTime& from,
                        const QDateTime& to, QString* why = nullptr);

// The page heading of the module's reports: the settings' two heading lines, the title, the
// dataset of master1 and the range of report_variables().
ReportHeader zelk2_report_header(const QString& title);

// The layout values_report_a4_port over report_template: A4 portrait, the two heading lines of
// the module's options, the report's title and range, "Type/Date Time" and the chosen columns.
std::unique_ptr<TableReport> values_report_a4_port(QString* why = nullptr);

// A report cell: right-aligned in 10 characters with `decimals` places (fewer when it would
// not fit); "No Data" for the no-reading value.
QByteArray report_cell_text(double value, int decimals);

} // namespace zelk
