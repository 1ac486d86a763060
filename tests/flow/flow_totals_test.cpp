// The flow report's arithmetic on plain samples: the calendar keys (a period never spans two
// dates, weeks or months of different years), the week numbers, the month lengths, the units
// texts a flow channel may carry, and the sums and averages of volume and flow-rate channels.
#include "flow/flow_totals.h"
#include "logger_model/no_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk {
namespace {

DateTimeFormat day_month_year() {
    DateTimeFormat f;
    f.apply_codes(1, 2);
    return f;
}

QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// `n` samples `step` seconds apart from `first`, each of `value`.
std::vector<FlowSample> run(const QDateTime& first, int n, int step, double value) {
    std::vector<FlowSample> s;
    for (int i = 0; i < n; ++i)
        s.push_back({first.addSecs(qint64(i) * step), value});
    return s;
}

std::vector<FlowSample> operator+(std::vector<FlowSample> a, const std::vector<FlowSample>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

FlowTotalsSpec volume(FlowPeriod period, double factor = 1) {
    FlowTotalsSpec s;
    s.period = period;
    s.probe = 85;
    s.factor = factor;
    return s;
}

FlowTotalsSpec rate(FlowPeriod period, double per_hour, double logging_period, double factor = 1) {
    FlowTotalsSpec s;
    s.period = period;
    s.probe = 86;
    s.per_hour = per_hour;
    s.logging_period = logging_period;
    s.factor = factor;
    return s;
}

QByteArrayList labels(const std::vector<FlowRow>& rows) {
    QByteArrayList l;
    for (const FlowRow& r : rows)
        l << r.label;
    return l;
}

TEST(FlowTotals, WeeksBeginOnSundayWithWeekOneHoldingTheFirstOfJanuary) {
    const struct {
        QDate date;
        int week;
    } cases[] = {
        {QDate(2024, 1, 1), 1},                               // a Monday
        {QDate(2024, 1, 6), 1},                               // Saturday
        {QDate(2024, 1, 7), 2},                               // Sunday starts week 2
        {QDate(2024, 12, 31), 53}, {QDate(2023, 1, 1), 1},    // a Sunday
        {QDate(2023, 1, 8), 2},    {QDate(2022, 12, 31), 53}, // the Saturday before
    };
    for (const auto& c : cases)
        EXPECT_EQ(flow_week(c.date), c.week) << c.date.toString().toStdString();
    EXPECT_EQ(days_in_month(QDate(2024, 2, 10)), 29);
    EXPECT_EQ(days_in_month(QDate(2023, 2, 10)), 28);
    EXPECT_EQ(days_in_month(QDate(2023, 4, 1)), 30);
    EXPECT_EQ(days_in_month(QDate(2023, 12, 1)), 31);
}

TEST(FlowTotals, UnitsTextsNameTheVolumeAndTheTime) {
    const struct {
        qint64 probe;
        QByteArray units;
        int volume;
        double per_hour;
    } known[] = {
        {85, "lt", 0, 1},         {85, "UKgal", 1, 1},     {85, "USgal", 2, 1},
        {85, "m\xB3", 3, 1},      {86, "lt/sec", 0, 3600}, {86, "ga/min", 1, 60},
        {86, "gl/hr", 2, 1},      {86, "m\xB3/hr", 3, 1},  {86, "lt/SEC ", 0, 3600},
        {86, "m\xB3/min", 3, 60},
    };
    for (const auto& c : known) {
        const std::optional<FlowUnits> u = flow_units(c.probe, c.units);
        ASSERT_TRUE(u.has_value()) << c.units.data();
        EXPECT_EQ(u->volume, c.volume) << c.units.data();
        EXPECT_EQ(u->per_hour, c.per_hour) << c.units.data();
    }
    for (const auto& [probe, units] :
         {std::pair<qint64, QByteArray>{85, "gal"}, {86, "lt/day"}, {86, "kl/hr"}, {62, "lt"}})
        EXPECT_FALSE(flow_units(probe, units).has_value()) << units.data();
}

TEST(FlowTotals, APeriodNeverJoinsDatesOrYearsAcrossAGap) {
    const DateTimeFormat f = day_month_year();
    // 10:00 to 10:50 on one day, then after a gap the same hour of a later day.
    const auto hourly =
        flow_rows(run(at(2024, 3, 4, 10), 6, 600, 1) + run(at(2024, 3, 9, 10, 5), 3, 600, 2),
                  volume(FlowPeriod::Hourly), f);
    EXPECT_EQ(labels(hourly), (QByteArrayList{"Hour 10 04/03/2024", "Hour 10 09/03/2024"}));
    EXPECT_EQ(hourly[0].flow, 6);
    EXPECT_EQ(hourly[1].flow, 6);

    // A March, then after a gap of a year the next March.
    const auto monthly =
        flow_rows(run(at(2023, 3, 5), 3, 86400, 1) + run(at(2024, 3, 5), 2, 86400, 1),
                  volume(FlowPeriod::Monthly), f);
    EXPECT_EQ(labels(monthly), (QByteArrayList{"March 2023", "March 2024"}));

    // Over a year boundary, every kind gives 31 December and 1 January their own rows.
    const auto span = run(at(2024, 12, 31, 22), 4, 3600, 1);
    EXPECT_EQ(labels(flow_rows(span, volume(FlowPeriod::Daily), f)),
              (QByteArrayList{"31/12/2024", "01/01/2025"}));
    EXPECT_EQ(
        labels(flow_rows(span, volume(FlowPeriod::Weekly), f)),
        (QByteArrayList{"Week 53 2024..starting 31/12/2024", "Week 1 2025..starting 01/01/2025"}));
    EXPECT_EQ(labels(flow_rows(span, volume(FlowPeriod::Monthly), f)),
              (QByteArrayList{"December 2024", "January 2025"}));
    const auto hours = flow_rows(span, volume(FlowPeriod::Hourly), f);
    EXPECT_EQ(labels(hours).first(), "Hour 22 31/12/2024");
    EXPECT_EQ(labels(hours).last(), "Hour 1 01/01/2025");

    // The same week number in two years is two rows too.
    EXPECT_EQ(flow_rows(run(at(2023, 3, 6), 1, 1, 1) + run(at(2024, 3, 4), 1, 1, 1),
                        volume(FlowPeriod::Weekly), f)
                  .size(),
              2u);
}

TEST(FlowTotals, VolumesAreSummedAndConvertedIntoTheUnitOfTheTotals) {
    const DateTimeFormat f = day_month_year();
    std::vector<FlowSample> s = run(at(2024, 5, 1), 4, 3600, 2.5);
    s[1].value = kNoData;
    s.push_back({at(2024, 5, 1, 4), std::nan("")});
    // UK gallons reported in cubic metres.
    const auto rows = flow_rows(s, volume(FlowPeriod::Daily, 0.00454609), f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].flow, 7.5);
    EXPECT_DOUBLE_EQ(rows[0].total, 7.5 * 0.00454609);

    // A period whose samples are all no-data: 0 and 0.
    const auto empty =
        flow_rows(run(at(2024, 5, 2), 3, 600, kNoData), volume(FlowPeriod::Daily), f);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].flow, 0);
    EXPECT_EQ(empty[0].total, 0);
    EXPECT_TRUE(flow_rows({}, volume(FlowPeriod::Daily), f).empty());
}

TEST(FlowTotals, RatesAreAveragedOverTheCoveredTimeOfThePeriod) {
    const DateTimeFormat f = day_month_year();
    // A cubic-metre-per-hour channel reported in litres: M 1, F 1000. Half an hour of 4 m³/hr.
    const auto half =
        flow_rows(run(at(2024, 6, 1, 8), 3, 600, 4), rate(FlowPeriod::Hourly, 1, 600, 1000), f);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_DOUBLE_EQ(half[0].flow, 4 * 3 * 600 / 3600.0);
    EXPECT_DOUBLE_EQ(half[0].total, 2 * 1000);

    // Litres per second over a whole day: the total is the volume in every period kind.
    for (FlowPeriod p : {FlowPeriod::Daily, FlowPeriod::Weekly, FlowPeriod::Monthly}) {
        const auto rows = flow_rows(run(at(2023, 6, 4), 144, 600, 0.5), rate(p, 3600, 600), f);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0].total, 0.5 * 86400, 1e-6) << int(p);
    }

    // A fully covered February of a leap year: the flow is the average rate, the total 29 days.
    const auto feb =
        flow_rows(run(at(2024, 2, 1), 29 * 24, 3600, 3), rate(FlowPeriod::Monthly, 1, 3600), f);
    ASSERT_EQ(feb.size(), 1u);
    EXPECT_EQ(feb[0].label, "February 2024");
    EXPECT_NEAR(feb[0].flow, 3, 1e-9);
    EXPECT_NEAR(feb[0].total, 3 * 29 * 24, 1e-9);
}

} // namespace
} // namespace zelk
