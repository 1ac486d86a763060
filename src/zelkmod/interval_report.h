// The second viewer's interval report: one line per minute, hour, day, week or month of the
// work table between two times, up to six report columns worked out over each interval, runs
// of empty intervals shown as one "End of Block" line, the volume and flow conversions of
// columns 1 to 4, and the layout zelk2report that previews and prints the lines.
//
// - The lines go into report_template (sam_dt, dt_name, c1 .. c6) and the column values into
//   report_variables(), where the layout and the spreadsheet read them.
// - The rows worked over are the ones the work table's filter lets through, in time order,
//   taken once at the start (the working copy lives in memory).
// - Weekly lines end where the next line starts, so no sample counts in two lines.
// - Times are wall-clock milliseconds since 1970 (UTC-labelled QDateTimes throughout).
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace zelk {

class TableReport;

enum ReportPeriod { kPerMinute = 1, kHourly = 2, kDaily = 3, kWeekly = 4, kMonthly = 5 };
// The volume or flow choice of a report column.
enum FlowChoice {
    kNoFlow = 0,
    kVolume = 1,
    kAccumulated = 2,
    kPerSecond = 3,
    kPerMinute_ = 4,
    kPerHour = 5
};
// The statistic of a point or average reading: 0 the average (the spreadsheet's), 1 average,
// 2 maximum, 3 minimum.
enum ReportStatistic { kAverage = 1, kMaximum = 2, kMinimum = 3 };

inline constexpr int kReportColumns = 6;
inline constexpr int kConvertedColumns = 4;

struct IntervalReportRequest {
    int period = kHourly;
    int layout = 1;                            // passed on; the one layout runs
    std::array<int, kReportColumns> columns{}; // reading column of report column k; 0 none
    QDateTime from, to;
    std::array<int, kConvertedColumns> flow{};  // FlowChoice of report columns 1 to 4
    std::array<int, kConvertedColumns> stats{}; // ReportStatistic; 0 (or none) averages
    bool statistic_words = true;                // " Avg", " Max", " Min" after the type text
};

struct IntervalLine {
    QDateTime start;
    QByteArray name; // the label, or "End of Block"
    std::array<QByteArray, kReportColumns> cells{};
};

// Whether entry `choice` of the Report Writer's channel lists ("None" 0, reading column i is
// i) is a reading of a flow probe (codes 24, 26, 27, 28), whose volume and flow choices show.
bool flow_reading(int choice);

// The starts of the lines of a period from `from` to `to` (milliseconds), before any is
// dropped for being empty.
std::vector<qint64> interval_starts(int period, qint64 from, qint64 to);
// A line's label: date and time, the date, "Wk n Start date" or "Month yyyy".
QByteArray interval_label(int period, qint64 start);
// Week of the year, weeks beginning on Sunday, week 1 holding 1 January.
int week_of_year(const QDate& date);
// What a flow-rate choice divides an interval's volume by (1 for the others).
double flow_divisor(int choice, int period);

// Builds the report into report_template and the column values; `lines_built` runs once the
// interval lines are in (the wait notice goes then). Datasets of logger types 1, 3 and 255
// are built; any other gives a report of no lines. False, with the reason, when
// report_template cannot be written.
bool build_interval_report(const IntervalReportRequest& request,
                           std::vector<IntervalLine>* lines = nullptr, QString* why = nullptr,
                           const std::function<void()>& lines_built = {});

// The layout zelk2report over report_template: A4 portrait, the settings' two heading lines,
// the period's title and range, the label column and the chosen columns, then an "Average"
// and a "Total" line for the columns that have one.
std::unique_ptr<TableReport> zelk2report(QString* why = nullptr);

// The average and the total of a report column over the lines (empty fields left out), as the
// layout and the spreadsheet show them; nothing when the column has no such line.
struct ColumnSummary {
    std::array<QByteArray, kReportColumns> average{}, total{};
};
ColumnSummary summarise(const std::vector<IntervalLine>& lines);

} // namespace zelk
