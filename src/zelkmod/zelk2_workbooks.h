// The second viewer's spreadsheet workbooks (Excel 97-2003 ".xls", at most 65536 sheet rows,
// through output/workbook_writer.h), written into its export folder and then shown in the desktop's spreadsheet program
// (zelk2_workbook_viewer()):
//
// - the interval report "Zelk2 Report to Excel": the heading block, the lines of the report in
//   rows 15 onward, and an "Average" and a "Total" row with their formulas;
// - the export "Zelk2 Export to Excel": the dataset's header block and its shown rows from
//   row 13, with progress every 50 rows and a stop that drops the workbook unsaved.
//
// Each is written beside its final name and renamed when complete: a stopped or failed write
// leaves no workbook. A name in use gets " Ver" and the next free number from 2.
#pragma once

#include "zelkmod/interval_report.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace zelk {

// Shows a written workbook to the user in the desktop's spreadsheet program; false when no
// program could open it. The program sets it (tests leave it empty: nothing opens).
struct Zelk2WorkbookViewer {
    std::function<bool(const QString& path)> show;
};
Zelk2WorkbookViewer& zelk2_workbook_viewer(); // the current App's
// Shows the workbook, then tells the user where it was saved, and that no program could open
// it when none did (an information box titled `title`).
void show_saved_workbook(const QString& path, const QByteArray& title);

struct WorkbookResult {
    enum class State { Saved, Stopped, Failed };
    State state = State::Failed;
    QString path;             // the workbook saved
    qint64 rows = 0;          // data rows written
    qint64 rows_left_out = 0; // past the sheet's last row
    QString why;
};

// The sheet "Zelk2 Report to Excel" of the lines of the last build (report_template and the
// column values); report columns 1 to 4.
WorkbookResult write_report_workbook(const std::vector<IntervalLine>& lines);

// zelk2reports2xl: the report built with every point and average reading averaged and no
// statistic words, then its workbook saved. `lines_built` as for the builder.
WorkbookResult zelk2reports2xl(IntervalReportRequest request,
                               const std::function<void()>& lines_built = {});

// How far make_xls has got, and whether to go on.
struct ExportSteps {
    std::function<void(const QByteArray&)> status; // "Writing Headings", "Writing ...", ...
    std::function<void(const QByteArray&)> info;   // what is being exported
    // Asked every 50 rows once pending events have run; false stops the export.
    std::function<bool()> keep_going;
};

// make_xls: the rows of the work table its filter lets through, in time order.
WorkbookResult make_xls(const ExportSteps& steps);

// The two number formats of the sheets: a column's decimals, and the date-time column by the
// options' dateformat and timeformat (empty for codes other than 1 and 2).
QByteArray decimals_format(int decimals);
QByteArray datetime_format(qint64 dateformat, qint64 timeformat);

} // namespace zelk
