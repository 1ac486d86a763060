/*
 * Turns the working dataset's samples into a report with one line per minute, hour, day, week or
 * month, and lays the stored lines out as a table. The build step fills the shared report
 * variables, cuts the span into interval starts, finds the rows of each by binary search, reduces
 * them to one figure a column, converts flows and writes report_template. zelk2report reads that
 * table back together with the same variables, so a build has to come first. Once aggregated,
 * figures travel as cell text, and both the conversions and the summary work from that text.
 */
#include "zelkmod/interval_report.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/no_data.h"
#include "output/value_reports.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/values_report.h"
#include "zelkmod/zelk2_module.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelk {

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kWeek = 7 * kDay;

struct PeriodWords {
    const char* title;
    const char* heading;
};
constexpr PeriodWords kPeriods[] = {{"Per Minute Report", "Minute Starting..."},
                                    {"Hourly Report", "Hour Starting..."},
                                    {"Daily Report", "Date dd/mm/yyyy"},
                                    {"Weekly Report", "Week Starting ..."},
                                    {"Monthly Report", "Month..."}};

int clamp_period(int period) {
    return std::clamp(period, int(kPerMinute), int(kMonthly));
}

QDateTime at_msecs(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

qint64 msecs_of(const QDateTime& t) {
    // The date and time as read are taken to be UTC, whatever zone t carries, so no daylight
    // saving change can stretch or drop an hour.
    return QDateTime(t.date(), t.time(), QTimeZone::utc()).toMSecsSinceEpoch();
}

// A month as a number that grows by one a month.
int month_key(qint64 ms) {
    // January 2024 gives 24288 and December 2023 gives 24287, so adding one crosses the year, and
    // month_start divides the key back into year and month.
    const QDate d = at_msecs(ms).date();
    return d.year() * 12 + d.month() - 1;
}

qint64 month_start(int key) {
    return QDateTime(QDate(key / 12, key % 12 + 1, 1), QTime(0, 0), QTimeZone::utc())
        .toMSecsSinceEpoch();
}

// The end of the interval of line i (exclusive): W after its start, and for weekly lines no
// later than the next line's start.
qint64 line_end(int period, const std::vector<qint64>& starts, size_t i) {
    const qint64 s = starts[i];
    // There are only four widths: a monthly period would index past the end, and
    // build_interval_report finds month ends through month_start instead.
    const qint64 widths[] = {kMinute, kHour, kDay, kWeek};
    qint64 end = s + widths[period - 1];
    // The first weekly line can start in mid-week, and a full seven days would then count rows of
    // the second line twice.
    if (period == kWeekly && i + 1 < starts.size()) end = std::min(end, starts[i + 1]);
    return end;
}

// Which statistic an interval of reading `row` gets.
enum class Stat { Sum, Max, Min, Mean };
Stat statistic_of(const VariantRow& row, int chosen) {
    // The reading's own settings win over the request: a summed reading is summed whatever was
    // picked, and a MAX or MIN reading keeps its kind. A choice that is neither maximum nor
    // minimum, 0 included, gives the mean.
    if (row[8].toBool()) return Stat::Sum;
    const QByteArray kind = row[5].toByteArray();
    if (kind == "MAX") return Stat::Max;
    if (kind == "MIN") return Stat::Min;
    if (chosen == kMaximum) return Stat::Max;
    if (chosen == kMinimum) return Stat::Min;
    return Stat::Mean;
}

// The statistic over rows [lo, hi) of `order` in `values`; NaN when no value counts.
double interval_value(std::span<const double> values, std::span<const qint64> order, size_t lo,
                      size_t hi, Stat stat) {
    double acc = stat == Stat::Max   ? -std::numeric_limits<double>::infinity()
                 : stat == Stat::Min ? std::numeric_limits<double>::infinity()
                                     : 0;
    qint64 count = 0;
    for (size_t i = lo; i < hi; ++i) {
        // lo and hi are places in order, not in values: order lists row numbers, and values is
        // indexed by row number.
        const double v = values[size_t(order[i])];
        if (v == kNoData || std::isnan(v)) continue;
        ++count;
        if (stat == Stat::Max)
            acc = std::max(acc, v);
        else if (stat == Stat::Min)
            acc = std::min(acc, v);
        else
            acc += v;
    }
    // Without this the mean would divide by zero and a maximum would come out as minus infinity.
    if (count == 0) return std::numeric_limits<double>::quiet_NaN();
    return stat == Stat::Mean ? acc / double(count) : acc;
}

double cell_number(const QByteArray& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// The flow conversion of report column k over every line.
void convert(std::vector<IntervalLine>& lines, int k, int choice, int period,
             ReportColumnValues& c) {
    if (choice == kAccumulated) {
        c.type = "Accumulated Vol";
        c.sum = false;
        c.showavg = false;
        // A running total replaces each cell: 5, blank, 7 become 5, 5, 12, because cell_number
        // reads a blank as 0. The sum and average of running totals would mean nothing, so both
        // are switched off for the column.
        double total = 0;
        for (IntervalLine& line : lines) {
            total += cell_number(line.cells[size_t(k)]);
            line.cells[size_t(k)] = report_cell_text(total, c.decpnt);
        }
        return;
    }
    if (choice < kPerSecond || choice > kPerHour) return;
    static const char* const kUnits[] = {" / Second", " / Minute", " / Hour"};
    c.type = "Average Flow";
    // The suffix is added to the shared variables, so build_interval_report copies the plain units
    // in again before it converts; otherwise suffixes would pile up from report to report.
    c.units += kUnits[choice - kPerSecond];
    c.sum = false;
    const double divisor = flow_divisor(choice, period);
    const int dp = choice == kPerHour && period <= kHourly ? 4 : c.decpnt;
    for (IntervalLine& line : lines)
        line.cells[size_t(k)] = report_cell_text(cell_number(line.cells[size_t(k)]) / divisor, dp);
}

bool write_template(const std::vector<IntervalLine>& lines, QString* why) {
    QList<int> fields;
    dbf::Table* t = emptied_report_template(kReportColumns, &fields, why);
    if (!t) return false;
    // One flat list, record after record: start, name, then the cells. The field list has to have
    // the same order and length.
    std::vector<dbf::Value> values;
    values.reserve(lines.size() * size_t(fields.size()));
    for (const IntervalLine& line : lines) {
        values.emplace_back(line.start);
        values.emplace_back(line.name);
        for (const QByteArray& cell : line.cells)
            values.emplace_back(cell);
    }
    const bool ok = (values.empty() || t->append_rows(fields, values)) && t->flush();
    if (!ok && why) *why = t->error();
    return ok;
}

} // namespace

bool flow_reading(int choice) {
    const auto& map = app().publics.out_ch_map;
    // choice is a 1-based place in the reading map; anything outside it, such as 0, is no flow
    // reading.
    if (choice < 1 || size_t(choice) > map.size()) return false;
    const qint64 probe = map[size_t(choice - 1)][7].toLongLong();
    return probe == 24 || probe == 26 || probe == 27 || probe == 28;
}

int week_of_year(const QDate& date) {
    // Weeks begin on Sunday, and 1 January is in week 1 however short that week is. In 2022 it was
    // a Saturday, so jan1 is 6: 1 January gives (0 + 6) / 7 + 1 = 1 and 2 January gives (1 + 6) /
    // 7 + 1 = 2.
    const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7; // Sunday 0
    return (date.dayOfYear() - 1 + jan1) / 7 + 1;
}

double flow_divisor(int choice, int period) {
    constexpr double kMonthDays = 30.417;
    const int p = clamp_period(period);
    // Dividing an interval's volume by its length in the chosen unit gives the flow: 7200 in an
    // hourly line is 7200 / 3600 = 2 a second. A month counts as 30.417 days whatever its real
    // length.
    const double seconds[] = {60, 3600, 3600.0 * 24, 3600.0 * 24 * 7, 3600 * 24 * kMonthDays};
    const double minutes[] = {1, 60, 60.0 * 24, 60.0 * 24 * 7, 60 * 24 * kMonthDays};
    const double hours[] = {0.01666666, 1, 24, 24.0 * 7, 24 * kMonthDays};
    switch (choice) {
    case kPerSecond:
        return seconds[p - 1];
    case kPerMinute_:
        return minutes[p - 1];
    case kPerHour:
        return hours[p - 1];
    default:
        return 1;
    }
}

std::vector<qint64> interval_starts(int period, qint64 from, qint64 to) {
    std::vector<qint64> starts;
    period = clamp_period(period);
    // The remainder of a negative number is negative in C++, so times before 1970 need the second
    // modulo: -1 with a unit of 1000 gives -1000, where a plain remainder would give 0.
    const auto floor_to = [](qint64 t, qint64 unit) { return t - ((t % unit) + unit) % unit; };
    if (period <= kDaily) {
        const qint64 width = period == kPerMinute ? kMinute : period == kHourly ? kHour : kDay;
        // The first start is rounded down and can lie before from: an hourly report from 10:25
        // starts at 10:00.
        for (qint64 s = floor_to(from, width); s < to; s += width)
            starts.push_back(s);
        return starts;
    }
    // Weekly and monthly reports start at from itself, unrounded, and have this line even when the
    // span is empty.
    starts.push_back(from);
    if (period == kWeekly) {
        const int week = week_of_year(at_msecs(from).date());
        qint64 second = from + kHour;
        // Hour steps keep the minutes of from: after Wednesday 10:30 the second line starts on
        // Sunday 00:30, and later ones follow every seven days. The week number also changes on 1
        // January, so a new year ends the first week early.
        while (week_of_year(at_msecs(second).date()) == week)
            second += kHour;
        for (qint64 s = second; s < to; s += kWeek)
            starts.push_back(s);
        return starts;
    }
    // Monthly: the first whole-hour step from `from` in each following month.
    for (int key = month_key(from) + 1;; ++key) {
        const qint64 begins = month_start(key);
        // Rounds up to whole hours: from 15 January 10:30 to 1 February is 397.5 hours, so 398
        // steps give 1 February 00:30.
        const qint64 steps = (begins - from + kHour - 1) / kHour;
        const qint64 s = from + steps * kHour;
        if (s >= to) break;
        if (month_key(s) == key) starts.push_back(s);
    }
    return starts;
}

QByteArray interval_label(int period, qint64 start) {
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    const DateTimeFormat& format = app().environment.date_time;
    const QDateTime t = at_msecs(start);
    switch (clamp_period(period)) {
    case kDaily:
        return to_cp1252(format.date_text(t.date()));
    case kWeekly:
        return "Wk " + QByteArray::number(week_of_year(t.date())) + " Start " +
               to_cp1252(format.date_text(t.date()));
    case kMonthly:
        return QByteArray(kMonths[t.date().month() - 1]) + " " +
               QByteArray::number(t.date().year()).rightJustified(4, '0');
    default:
        return to_cp1252(format.datetime_text(t));
    }
}

bool build_interval_report(const IntervalReportRequest& request, std::vector<IntervalLine>* out,
                           QString* why, const std::function<void()>& lines_built) {
    ReportVariables& v = report_variables();
    const int period = clamp_period(request.period);
    // The variables are shared between reports, and accumulated or empty columns switch this off
    // further down, so each build has to switch it on again.
    for (ReportColumnValues& c : v.col)
        c.showavg = true;
    v.rptfromdt = request.from;
    v.rpttodt = request.to;
    v.rpthead3 = kPeriods[period - 1].title;
    v.timeheading = kPeriods[period - 1].heading;

    dbf::Table* m1 = zelk2_table("master1");
    const qint64 logtype = m1 && !m1->eof() ? m1->get("logtype").integer() : 0;
    // Has to come before reading_of hands out pointers into the map, which stay good only while
    // the map is not rebuilt.
    make_zelk2_out_ch_map();
    const auto& map = app().publics.out_ch_map;
    const auto reading_of = [&](int k) -> const VariantRow* {
        const int n = request.columns[size_t(k)];
        return n >= 1 && size_t(n) <= map.size() ? &map[size_t(n - 1)] : nullptr;
    };

    std::vector<IntervalLine> lines;
    // Other logger types build no lines, yet the headings are still filled in and the template is
    // still emptied.
    if (logtype == 1 || logtype == 3 || logtype == kActiveLocationType) {
        const qint64 from = msecs_of(request.from), to = msecs_of(request.to);
        const std::vector<qint64> starts = interval_starts(period, from, to);
        WorkDataset& d = zelk2().dataset;
        const std::span<const qint64> order = d.visible_by_time();
        // Times of the working copy in its order, for the searches.
        std::vector<qint64> times(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            times[i] = d.msecs(order[i]);
        std::array<std::span<const double>, kReportColumns> columns{};
        std::array<Stat, kReportColumns> stats{};
        for (int k = 0; k < kReportColumns; ++k) {
            const VariantRow* row = reading_of(k);
            if (!row) continue;
            columns[size_t(k)] = d.column(request.columns[size_t(k)]);
            // Columns past kConvertedColumns have no choice in the request; 0 gives them the mean
            // unless the reading itself asks for something else.
            stats[size_t(k)] =
                statistic_of(*row, k < kConvertedColumns ? request.stats[size_t(k)] : 0);
        }
        // Intervals with rows, none, none, rows come out as line, End of Block, line: only the
        // first of a run of empty intervals is written. Starting with true marks an empty stretch
        // at the beginning as well.
        bool gap_opens = true;
        for (size_t i = 0; i < starts.size(); ++i) {
            size_t lo = 0, hi = 0;
            if (period == kMonthly) {
                // A monthly start can lie some minutes after midnight on the first, so the bounds
                // come from the calendar month and the rows before that start are not lost.
                const int key = month_key(starts[i]);
                lo = size_t(std::lower_bound(times.begin(), times.end(), month_start(key)) -
                            times.begin());
                hi = size_t(std::lower_bound(times.begin(), times.end(), month_start(key + 1)) -
                            times.begin());
            } else {
                lo =
                    size_t(std::lower_bound(times.begin(), times.end(), starts[i]) - times.begin());
                hi = size_t(
                    std::lower_bound(times.begin(), times.end(), line_end(period, starts, i)) -
                    times.begin());
            }
            IntervalLine line{at_msecs(starts[i]), interval_label(period, starts[i]), {}};
            if (lo >= hi) {
                if (gap_opens) {
                    line.name = "End of Block";
                    lines.push_back(std::move(line));
                }
                gap_opens = false;
                continue;
            }
            for (int k = 0; k < kReportColumns; ++k) {
                const VariantRow* row = reading_of(k);
                if (!row || columns[size_t(k)].empty()) continue;
                const double value =
                    interval_value(columns[size_t(k)], order, lo, hi, stats[size_t(k)]);
                line.cells[size_t(k)] = report_cell_text(value, int(row->at(3).toLongLong()));
            }
            lines.push_back(std::move(line));
            gap_opens = true;
        }
    }

    for (int k = 0; k < kReportColumns; ++k) {
        ReportColumnValues& c = v.col[size_t(k)];
        c.type.clear();
        if (const VariantRow* row = reading_of(k)) {
            c.heading = row->at(9).toByteArray();
            c.mode = row->at(10).toByteArray();
            c.units = row->at(2).toByteArray();
            c.sum = row->at(8).toBool();
            c.decpnt = int(row->at(3).toLongLong());
        } else {
            c.heading.clear();
            c.mode.clear();
            c.units.clear();
            c.sum = false;
            c.decpnt = 0;
            c.showavg = false;
        }
    }
    if (lines_built) lines_built();
    for (int k = 0; k < kConvertedColumns; ++k)
        if (reading_of(k)) convert(lines, k, request.flow[size_t(k)], period, v.col[size_t(k)]);
    // Added after the conversion, so a type can read Average Flow Max. An unconverted column gets
    // the word with a leading space, which zelk2report trims.
    if (request.statistic_words) {
        static const char* const kWords[] = {" Avg", " Max", " Min"};
        for (int k = 0; k < kConvertedColumns; ++k) {
            const int s = request.stats[size_t(k)];
            if (!v.col[size_t(k)].heading.isEmpty() && s >= kAverage && s <= kMinimum)
                v.col[size_t(k)].type += kWords[s - 1];
        }
    }
    // The write reads the lines, so they are moved out only afterwards; a failed write still hands
    // them over.
    const bool ok = write_template(lines, why);
    if (out) *out = std::move(lines);
    return ok;
}

ColumnSummary summarise(const std::vector<IntervalLine>& lines) {
    ColumnSummary s;
    const ReportVariables& v = report_variables();
    for (int k = 0; k < kReportColumns; ++k) {
        const ReportColumnValues& c = v.col[size_t(k)];
        if (c.heading.isEmpty()) continue;
        double total = 0;
        qint64 count = 0;
        // Blank cells, as in End of Block lines, are not counted as 0 but left out. Lines weigh
        // the same however many samples they hold: 10 and 20 average 15.
        for (const IntervalLine& line : lines) {
            bool ok = false;
            const double x = line.cells[size_t(k)].trimmed().toDouble(&ok);
            if (!ok) continue;
            total += x;
            ++count;
        }
        const int dp = c.type == "Average Flow" && c.units.endsWith(" / Hour") ? 4 : c.decpnt;
        if (c.showavg && count) s.average[size_t(k)] = report_cell_text(total / double(count), dp);
        if (c.sum && count) s.total[size_t(k)] = report_cell_text(total, dp);
    }
    return s;
}

namespace {

// The layout: the lines of report_template read once, and the two summary lines.
class Zelk2Report final : public TableReport {
  public:
    Zelk2Report(ReportHeader header, std::vector<ReportColumn> columns,
                std::vector<std::vector<QString>> rows)
        : TableReport(ReportLayout::valuesreport1, std::move(header), std::move(columns)),
          rows_(std::move(rows)) {
        // Called from the body, when rows_ is filled and this class's overrides are in force.
        lay_out();
    }
    qint64 row_count() const override { return qint64(rows_.size()); }

  private:
    std::vector<Fixed> fixed_columns() const override {
        return {{from_cp1252(report_variables().timeheading), 2100, false}};
    }
    std::vector<QString> row_texts(qint64 row) override { return rows_[size_t(row)]; }

    std::vector<std::vector<QString>> rows_;
};

} // namespace

std::unique_ptr<TableReport> zelk2report(QString* why) {
    dbf::Table* t = zelk2_table("report_template");
    if (!t || !t->flush()) {
        if (why) *why = t ? t->error() : QString("report_template is not open");
        return nullptr;
    }
    const ReportVariables& v = report_variables();
    std::vector<IntervalLine> lines;
    for (qint64 r = 1; r <= t->reccount(); ++r) {
        if (!t->go(r) || t->deleted()) continue;
        IntervalLine line{t->get("sam_dt").datetime(), t->get("dt_name").text().trimmed(), {}};
        for (int k = 0; k < kReportColumns; ++k)
            line.cells[size_t(k)] = t->get("c" + QByteArray::number(k + 1)).text();
        lines.push_back(std::move(line));
    }
    std::vector<ReportColumn> columns;
    // Keeps the original column numbers: with headings in columns 1 and 3 it holds 0 and 2, so
    // titles and cell texts stay paired.
    std::vector<int> cells;
    for (int k = 0; k < kConvertedColumns; ++k) {
        const ReportColumnValues& c = v.col[size_t(k)];
        if (c.heading.isEmpty()) continue;
        QByteArray title = c.heading + " " + c.mode;
        if (!c.type.trimmed().isEmpty()) title += " " + c.type.trimmed();
        columns.push_back(
            {from_cp1252(title), "c" + QByteArray::number(k + 1), from_cp1252(c.units), c.decpnt});
        cells.push_back(k);
    }
    std::vector<std::vector<QString>> rows;
    const auto add = [&](const QByteArray& label, const auto& cell_of) {
        std::vector<QString> texts{from_cp1252(label)};
        for (int k : cells)
            texts.push_back(from_cp1252(cell_of(k).trimmed()));
        rows.push_back(std::move(texts));
    };
    for (const IntervalLine& line : lines)
        add(line.name, [&](int k) { return line.cells[size_t(k)]; });
    const ColumnSummary summary = summarise(lines);
    const auto any = [&](const auto& texts) {
        return std::any_of(cells.begin(), cells.end(),
                           [&](int k) { return !texts[size_t(k)].isEmpty(); });
    };
    // The blank, Average and Total lines come together or not at all; a shown column without a
    // figure has an empty cell there.
    if (any(summary.average) || any(summary.total)) {
        add("", [](int) { return QByteArray(); });
        add("Average", [&](int k) { return summary.average[size_t(k)]; });
        add("Total", [&](int k) { return summary.total[size_t(k)]; });
    }
    ReportHeader h = zelk2_report_header(from_cp1252(v.rpthead3));
    return std::make_unique<Zelk2Report>(std::move(h), std::move(columns), std::move(rows));
}

} // namespace zelk
