// The interval report: its line starts and labels, the samples each line takes, the "End of
// Block" lines, the statistics, the volume and flow conversions, and the Excel 97-2003 sheet
// of a report read back with xlrd (its formulas through LibreOffice).
#include "platform/dbf/table.h"
#include "workbook_reader.h"
#include "zelk2_fixture.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/interval_report.h"
#include "zelkmod/values_report.h"
#include "zelkmod/zelk2_workbooks.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace zelk::test {
namespace {

qint64 ms(const QDateTime& t) {
    return t.toMSecsSinceEpoch();
}
QDateTime on(int year, int month, int day, int h = 0, int m = 0, int s = 0) {
    return QDateTime(QDate(year, month, day), QTime(h, m, s), QTimeZone::utc());
}

class IntervalReportTest : public Zelk2Test {
  protected:
    IntervalReportTest() { app_.environment.date_time.apply_codes(1, 2); }

    // Three readings: rain (summed), a level (points) and a flow (points) every `period`.
    void load(std::vector<Z2Row> rows, qint64 logtype = 1) {
        Z2Dataset d;
        d.logtype = logtype;
        d.channels = {{1, "Rain", "mm", 1, 19, 0x10},
                      {2, "Level", "m", 2, 30, 0x10},
                      {3, "Flow", "l", 1, 24, 0x10}};
        d.rows = std::move(rows);
        const auto loaded = load_logger_dataset(add_dataset(d));
        (void)loaded;
    }
    static std::vector<Z2Row> every(const QDateTime& start, int period, qint64 n) {
        return periodic_rows(n, start, period, 3,
                             [](qint64 i, int k) { return k == 1 ? 1.0 : double(i * k); });
    }
    std::vector<IntervalLine> build(IntervalReportRequest r) {
        std::vector<IntervalLine> lines;
        QString why;
        EXPECT_TRUE(build_interval_report(r, &lines, &why)) << why.toStdString();
        EXPECT_EQ(table("report_template").reccount(), qint64(lines.size()));
        return lines;
    }
    static IntervalReportRequest request(int period, const QDateTime& from, const QDateTime& to) {
        IntervalReportRequest r;
        r.period = period;
        r.columns = {1, 2, 3, 0, 0, 0};
        r.from = from;
        r.to = to;
        r.stats = {1, 1, 1, 1};
        return r;
    }
    static std::vector<QByteArray> names(const std::vector<IntervalLine>& lines) {
        std::vector<QByteArray> out;
        for (const auto& l : lines)
            out.push_back(l.name);
        return out;
    }
};

TEST(IntervalStarts, EachPeriodLaysItsLinesFromTheFromTime) {
    struct Case {
        int period;
        QDateTime from, to;
        size_t count;
        QDateTime first, second;
    };
    const Case cases[] = {
        // Per minute from 10:30:45: the first line starts at the whole minute.
        {kPerMinute, on(2024, 5, 2, 10, 30, 45), on(2024, 5, 2, 10, 33), 3, on(2024, 5, 2, 10, 30),
         on(2024, 5, 2, 10, 31)},
        {kHourly, on(2024, 5, 2, 10, 30), on(2024, 5, 2, 12, 0, 1), 3, on(2024, 5, 2, 10),
         on(2024, 5, 2, 11)},
        {kDaily, on(2024, 5, 2, 10, 30), on(2024, 5, 4), 2, on(2024, 5, 2), on(2024, 5, 3)},
        // Thursday 2 May: the next week begins on Sunday 5 May, at the first whole hour step.
        {kWeekly, on(2024, 5, 2, 10, 30), on(2024, 5, 20), 4, on(2024, 5, 2, 10, 30),
         on(2024, 5, 5, 0, 30)},
        // Fourteen months.
        {kMonthly, on(2023, 3, 15, 8, 20), on(2024, 5, 10), 15, on(2023, 3, 15, 8, 20),
         on(2023, 4, 1, 0, 20)},
        // From equal to to on a whole minute: no per-minute line, still a weekly first line.
        {kPerMinute, on(2024, 5, 2, 10, 30), on(2024, 5, 2, 10, 30), 0, {}, {}},
        {kWeekly, on(2024, 5, 2, 10, 30), on(2024, 5, 2, 10, 30), 1, on(2024, 5, 2, 10, 30), {}},
        {kMonthly, on(2024, 5, 2, 10, 30), on(2024, 5, 2, 10, 30), 1, on(2024, 5, 2, 10, 30), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        const auto starts = interval_starts(c.period, ms(c.from), ms(c.to));
        ASSERT_EQ(starts.size(), c.count);
        if (c.count > 0) EXPECT_EQ(starts[0], ms(c.first));
        if (c.count > 1) EXPECT_EQ(starts[1], ms(c.second));
    }
    EXPECT_EQ(week_of_year(QDate(2024, 1, 1)), 1);
    EXPECT_EQ(week_of_year(QDate(2024, 1, 7)), 2); // a Sunday
    EXPECT_EQ(week_of_year(QDate(2023, 1, 1)), 1); // a Sunday
    EXPECT_EQ(week_of_year(QDate(2023, 1, 8)), 2);
}

TEST(IntervalStarts, FlowDivisorsByChoiceAndPeriod) {
    struct Case {
        int choice;
        std::array<double, 5> divisors; // per minute .. monthly
    };
    const Case cases[] = {
        {kPerSecond, {60, 3600, 86400, 604800, 3600 * 24 * 30.417}},
        {kPerMinute_, {1, 60, 1440, 10080, 60 * 24 * 30.417}},
        {kPerHour, {0.01666666, 1, 24, 168, 24 * 30.417}},
        {kAccumulated, {1, 1, 1, 1, 1}},
        {kVolume, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        for (int p = 1; p <= 5; ++p)
            EXPECT_DOUBLE_EQ(flow_divisor(c.choice, p), c.divisors[size_t(p - 1)])
                << c.choice << " " << p;
}

TEST_F(IntervalReportTest, PerMinuteLinesTakeTheirSamplesAndGapsGiveOneEndOfBlock) {
    // Samples every 20 s from 10:30:00 to 10:31:40, then from 10:36:00 for a minute.
    auto rows = every(on(2024, 5, 2, 10, 30), 20, 6);
    for (auto& r : every(on(2024, 5, 2, 10, 36), 20, 3)) {
        r.num += 6;
        rows.push_back(r);
    }
    load(rows);
    const auto lines =
        build(request(kPerMinute, on(2024, 5, 2, 10, 28, 45), on(2024, 5, 2, 10, 38, 30)));
    EXPECT_EQ(names(lines),
              (std::vector<QByteArray>{"End of Block", "02/05/2024 10:30:00", "02/05/2024 10:31:00",
                                       "End of Block", "02/05/2024 10:36:00", "End of Block"}));
    // The leading line is the first empty minute; the gap keeps its first empty minute.
    EXPECT_EQ(lines[0].start, on(2024, 5, 2, 10, 28));
    EXPECT_EQ(lines[3].start, on(2024, 5, 2, 10, 32));
    EXPECT_EQ(lines[5].start, on(2024, 5, 2, 10, 37));
    // 10:30: samples 1-3 (10:30:00 counts, 10:31:00 does not): rain summed, level averaged.
    EXPECT_EQ(lines[1].cells[0], "       3.0");
    EXPECT_EQ(lines[1].cells[1], "      4.00"); // (2 + 4 + 6) / 3
    EXPECT_EQ(lines[3].cells[0], "");
    EXPECT_EQ(lines[1].cells[3], ""); // no reading column
    const ReportVariables& v = report_variables();
    EXPECT_EQ(v.rpthead3, "Per Minute Report");
    EXPECT_EQ(v.timeheading, "Minute Starting...");
    EXPECT_EQ(v.col[0].heading, "Rain");
    EXPECT_EQ(v.col[0].mode, "Point:");
    EXPECT_TRUE(v.col[0].sum);
    EXPECT_FALSE(v.col[1].sum);
    // A summed column still gets the chosen word.
    EXPECT_EQ(v.col[0].type, " Avg");
    EXPECT_FALSE(v.col[3].showavg);
    EXPECT_TRUE(v.col[3].heading.isEmpty());

    // Maximum and minimum of a point reading by choice; the sum stays a sum.
    auto r = request(kPerMinute, on(2024, 5, 2, 10, 30), on(2024, 5, 2, 10, 31));
    r.stats = {kMaximum, kMaximum, kMinimum, 1};
    const auto max_lines = build(r);
    ASSERT_EQ(max_lines.size(), 1u);
    EXPECT_EQ(max_lines[0].cells[0].trimmed(), "3.0");
    EXPECT_EQ(max_lines[0].cells[1].trimmed(), "6.00");
    EXPECT_EQ(max_lines[0].cells[2].trimmed(), "3.0");
    EXPECT_EQ(report_variables().col[1].type, " Max");
    EXPECT_EQ(report_variables().col[2].type, " Min");
}

TEST_F(IntervalReportTest, ASampleAtTheLineEndBelongsToTheNextLine) {
    // A logging period of twice the width: data and End of Block lines alternate.
    load(every(on(2024, 5, 2, 10), 7200, 4));
    const auto lines = build(request(kHourly, on(2024, 5, 2, 10), on(2024, 5, 2, 17)));
    EXPECT_EQ(names(lines),
              (std::vector<QByteArray>{"02/05/2024 10:00:00", "End of Block", "02/05/2024 12:00:00",
                                       "End of Block", "02/05/2024 14:00:00", "End of Block",
                                       "02/05/2024 16:00:00"}));
    EXPECT_EQ(lines[0].cells[1].trimmed(), "2.00");
    EXPECT_EQ(lines[2].cells[1].trimmed(), "4.00");
    // The last line takes its whole hour, past the to time.
    const auto last = build(request(kHourly, on(2024, 5, 2, 15), on(2024, 5, 2, 16, 30)));
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[1].cells[1].trimmed(), "8.00");
}

TEST_F(IntervalReportTest, NoDataLeavesAFieldEmptyUntilAFlowRateMakesItZero) {
    auto rows = every(on(2024, 5, 2, 10), 600, 12);
    for (int i = 0; i < 6; ++i)
        rows[size_t(i)].values[2] = kNoData;
    load(rows);
    auto r = request(kHourly, on(2024, 5, 2, 10), on(2024, 5, 2, 12));
    auto lines = build(r);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].cells[2], "");
    EXPECT_EQ(lines[0].cells[1].trimmed(), "7.00"); // 2 .. 12
    EXPECT_EQ(lines[1].cells[2].trimmed(), "28.5"); // 3 * (7 .. 12) / 6
    r.flow = {0, 0, kPerMinute_, 0};
    lines = build(r);
    EXPECT_EQ(lines[0].cells[2].trimmed(), "0.0");
    EXPECT_EQ(lines[1].cells[2].trimmed(), "0.5"); // 28.5 / 60, one decimal
    EXPECT_EQ(report_variables().col[2].units, "l / Minute");
    EXPECT_EQ(report_variables().col[2].type, "Average Flow Avg");
    EXPECT_FALSE(report_variables().col[2].sum);
    EXPECT_TRUE(report_variables().col[2].showavg);
    // Per hour on an hourly report: four decimals.
    r.flow = {0, 0, kPerHour, 0};
    lines = build(r);
    EXPECT_EQ(lines[1].cells[2].trimmed(), "28.5000");
}

TEST_F(IntervalReportTest, AccumulatedVolumeRunsThroughEndOfBlockLines) {
    auto rows = every(on(2024, 5, 2, 10), 600, 6);
    for (auto& r : every(on(2024, 5, 2, 14), 600, 6)) {
        r.num += 6;
        rows.push_back(r);
    }
    load(rows);
    auto r = request(kHourly, on(2024, 5, 2, 9), on(2024, 5, 2, 15));
    r.flow = {kAccumulated, 0, 0, 0};
    const auto lines = build(r);
    EXPECT_EQ(names(lines), (std::vector<QByteArray>{"End of Block", "02/05/2024 10:00:00",
                                                     "End of Block", "02/05/2024 14:00:00"}));
    EXPECT_EQ(lines[0].cells[0].trimmed(), "0.0");
    EXPECT_EQ(lines[1].cells[0].trimmed(), "6.0");
    EXPECT_EQ(lines[2].cells[0].trimmed(), "6.0");
    EXPECT_EQ(lines[3].cells[0].trimmed(), "12.0");
    EXPECT_EQ(report_variables().col[0].type, "Accumulated Vol Avg");
    EXPECT_FALSE(report_variables().col[0].showavg);
    EXPECT_FALSE(report_variables().col[0].sum);
}

TEST_F(IntervalReportTest, MonthlyAndWeeklyLinesKeepTheirOwnSamples) {
    // Daily samples over fourteen months from 10 March 2023.
    std::vector<Z2Row> rows;
    for (qint64 i = 0; i < 430; ++i)
        rows.push_back({i + 1, 1, on(2023, 3, 10, 12).addDays(i), {}, {1, double(i), 0}, 0});
    load(rows);
    const auto months = build(request(kMonthly, on(2023, 3, 15, 8, 20), on(2024, 5, 10)));
    ASSERT_EQ(months.size(), 15u);
    EXPECT_EQ(months[0].name, "March 2023");
    EXPECT_EQ(months[12].name, "March 2024");
    // The first line takes all of March 2023 (10th to 31st), before the from time too.
    EXPECT_EQ(months[0].cells[0].trimmed(), "22.0");
    EXPECT_EQ(months[12].cells[0].trimmed(), "31.0");
    EXPECT_EQ(months[2].cells[0].trimmed(), "31.0"); // May 2023
    EXPECT_EQ(months[3].cells[0].trimmed(), "30.0"); // June

    // Weekly from a Thursday noon: the first line ends where the second begins.
    const auto weeks = build(request(kWeekly, on(2023, 3, 16, 12), on(2023, 4, 2)));
    ASSERT_EQ(weeks.size(), 3u);
    EXPECT_EQ(weeks[0].name, "Wk 11 Start 16/03/2023");
    EXPECT_EQ(weeks[1].name, "Wk 12 Start 19/03/2023");
    EXPECT_EQ(weeks[0].cells[0].trimmed(), "3.0"); // 16, 17, 18 March, no more
    EXPECT_EQ(weeks[1].cells[0].trimmed(), "7.0");
    EXPECT_EQ(report_variables().rpthead3, "Weekly Report");
    // A daily report is labelled by the date alone, whatever the date format.
    const auto days = build(request(kDaily, on(2023, 3, 16, 12), on(2023, 3, 18)));
    EXPECT_EQ(days[0].name, "16/03/2023");
    EXPECT_EQ(report_variables().timeheading, "Date dd/mm/yyyy");
}

TEST_F(IntervalReportTest, ABlockFilterAndTheLoggerTypeLimitTheRows) {
    load(every(on(2024, 5, 2, 10), 600, 36));
    zelk2().dataset.set_filter(on(2024, 5, 2, 12), on(2024, 5, 2, 13));
    const auto lines = build(request(kHourly, on(2024, 5, 2, 10), on(2024, 5, 2, 16)));
    EXPECT_EQ(names(lines), (std::vector<QByteArray>{"End of Block", "02/05/2024 12:00:00",
                                                     "02/05/2024 13:00:00", "End of Block"}));
    EXPECT_EQ(lines[2].cells[0].trimmed(), "1.0"); // 13:00 only
    zelk2().dataset.clear_filter();
    // An archived location is not built: a report without lines.
    load(every(on(2024, 5, 2, 10), 600, 6), kArchivedLocationType);
    EXPECT_TRUE(build(request(kHourly, on(2024, 5, 2, 10), on(2024, 5, 2, 11))).empty());
}

TEST_F(IntervalReportTest, AveragesAndTotalsFollowTheColumnFlags) {
    ReportVariables& v = report_variables();
    v.col[0] = {"Rain", "Point:", "mm", "", true, 1, true};
    v.col[1] = {"Level", "Point:", "m", "", false, 2, true};
    const ColumnSummary s = summarise({{{}, "a", {"6.0", "3.50"}}, {{}, "b", {"6.0", "9.50"}}});
    EXPECT_EQ(s.average[1].trimmed(), "6.50");
    EXPECT_EQ(s.total[0].trimmed(), "12.0");
    EXPECT_TRUE(s.total[1].isEmpty());
    EXPECT_TRUE(s.average[2].isEmpty());
}

// The report's sheet, an Excel 97-2003 workbook, read back: "Average" and "Total" in rows
// 16 + N and 17 + N with their formulas, by the columns' flags.
TEST_F(IntervalReportTest, TheSpreadsheetPutsAverageAndTotalBelowTheLines) {
    load(every(on(2024, 5, 2, 10), 600, 18));
    table("options").replace("rpthead1", dbf::Value(QByteArray("  River Board  ")));
    auto r = request(kHourly, on(2024, 5, 2, 10), on(2024, 5, 2, 13));
    r.columns = {1, 2, 3, 2, 0, 0};
    r.flow = {0, 0, kPerSecond, kAccumulated};
    r.stats = {kMaximum, kMaximum, kMaximum, kMaximum};
    const WorkbookResult w = zelk2reports2xl(r);
    ASSERT_EQ(w.state, WorkbookResult::State::Saved) << w.why.toStdString();
    EXPECT_EQ(QFileInfo(w.path).fileName(), "Zelk2 Report to Excel Logger 1.xls");
    const QString xls = "xls=" + w.path, office = "office-xls=" + w.path;
    const QJsonObject reads = read_workbooks({xls, office});
    const SheetRead s{reads.value(xls).toObject()};
    EXPECT_EQ(s.read.value("biff").toInt(), 80) << "an Excel 97-2003 workbook";
    EXPECT_EQ(s.name(), "Zelk2 Report to Excel");
    // N = 3 lines: rows 15-17, row 18 empty, Average 19 (16 + N), Total 20 (17 + N).
    QStringList cells;
    for (const char* a1 : {"A1", "A3", "A13", "B10", "D12", "D13", "E13", "A15", "C15", "A17",
                           "A18", "A19", "A20", "C20", "D20", "E19", "E20"})
        cells << s.text(a1);
    EXPECT_EQ(cells.join('|').toStdString(),
              "River Board|Hourly Report|Hour Starting...|Rain|l / Second|Average Flow|"
              "Accumulated Vol|02/05/2024 10:00:00|7|02/05/2024 12:00:00||Average|Total||||");
    EXPECT_TRUE(s.cell("A1").value("bold").toBool());
    EXPECT_TRUE(s.cell("A19").value("bold").toBool());
    EXPECT_TRUE(s.cell("A7").value("italic").toBool());
    EXPECT_EQ(s.cell("C15").value("format").toString(), "0.00");
    EXPECT_EQ(s.cell("A1").value("font").toString(), "Ariel");
    EXPECT_EQ(qRound(s.width("A")), 20);
    // The summary cells show what their formulas give until the spreadsheet computes them.
    double total = 0;
    for (const char* a1 : {"B15", "B16", "B17"})
        total += s.cell(a1).value("value").toDouble();
    EXPECT_DOUBLE_EQ(s.cell("B19").value("value").toDouble(), total / 3);
    EXPECT_DOUBLE_EQ(s.cell("B20").value("value").toDouble(), total);
    const SheetRead o{reads.value(office).toObject()};
    QStringList formulas;
    for (const char* a1 : {"B19", "B20", "C19", "C20", "D19", "D20", "E19", "E20"})
        formulas << o.cell(a1).value("formula").toString();
    EXPECT_EQ(formulas.join('|').toStdString(),
              "=AVERAGE(B15:B18)|=SUM(B15:B18)|=AVERAGE(C15:C18)||=AVERAGE(D15:D18)|||");
    // The point readings were averaged, whatever statistic was asked for, with no words.
    EXPECT_EQ(report_variables().col[1].type, "");
}

TEST_F(IntervalReportTest, AnEmptyReportPutsItsSummaryInRowsSixteenAndSeventeen) {
    load(every(on(2024, 5, 2, 10), 600, 6));
    const WorkbookResult w =
        zelk2reports2xl(request(kPerMinute, on(2024, 5, 2, 10), on(2024, 5, 2, 10)));
    ASSERT_EQ(w.state, WorkbookResult::State::Saved) << w.why.toStdString();
    const SheetRead s = read_xls(w.path);
    EXPECT_EQ(s.text("A16"), "Average");
    EXPECT_EQ(s.text("A17"), "Total");
    EXPECT_FALSE(s.cell("B16").isEmpty()) << "the average over row 15 alone";
    EXPECT_FALSE(s.cell("B17").isEmpty()) << "the total over row 15 alone";
    // A second report does not replace the first.
    const WorkbookResult again =
        zelk2reports2xl(request(kPerMinute, on(2024, 5, 2, 10), on(2024, 5, 2, 10)));
    EXPECT_TRUE(again.path.endsWith("Zelk2 Report to Excel Logger 1 Ver2.xls"));
}

// The benchmark: an hourly report over a million samples (run with
// --gtest_also_run_disabled_tests).
TEST_F(IntervalReportTest, DISABLED_HourlyReportOverAMillionSamples) {
    load(every(on(2024, 1, 1), 60, 1000000));
    QElapsedTimer timer;
    timer.start();
    const auto lines = build(request(kHourly, on(2024, 1, 1), on(2025, 12, 31)));
    const qint64 elapsed = timer.elapsed();
    EXPECT_GT(lines.size(), 16000u);
    std::printf("hourly report over 1,000,000 samples: %zu lines in %lld ms\n", lines.size(),
                static_cast<long long>(elapsed));
}

} // namespace
} // namespace zelk::test
