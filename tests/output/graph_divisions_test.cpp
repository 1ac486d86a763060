// The printed graph's divisions: the width of a time division by the span, where the time
// divisions fall and how they are labelled (also beyond 92 days), and the value divisions
// with their steps from yspan.
#include "output/graph_divisions.h"
#include "platform/dbf/table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The tests feed fixed UTC moments and value ranges to the division functions and compare the rows
// that come back. Time widths are checked on their own through calc_print_graph_time_axis, then
// through the rows of calc_x_divisions_for_graph. Value divisions take their width from YSpanEntry
// rows, written in the test or read from a dbf table with read_yspan. In both kinds the start of
// the range gets no row, and an empty or reversed range gives none at all.
qint64 at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch();
}

// By the labels expected below, date code 1 puts the day first and 2 the month; time code 2 is the
// 24-hour clock and 1 the 12-hour clock with AM.
DateTimeFormat format(int dateformat = 1, int timeformat = 2) {
    DateTimeFormat f;
    f.apply_codes(dateformat, timeformat);
    return f;
}

TEST(TimeAxisStep, TheFirstRowWhoseLimitTheSpanDoesNotExceed) {
    struct Case {
        double span;
        qint64 width;
        int months;
        const char* name;
    };
    // A width is given either in seconds or in months, with the other one 0, because months have
    // no fixed length. Limits are inclusive: 120 seconds still gets 10-second divisions and 121
    // moves on to 30; 7948800 seconds, which is 92 days, still gets 14 days and one second more
    // changes to months.
    const Case cases[] = {
        {0, 10, 0, "10 Seconds"},
        {120, 10, 0, "10 Seconds"},
        {121, 30, 0, "30 Seconds"},
        {2680, 300, 0, "5 Minutes"},
        {86400, 7200, 0, "2 Hours"},
        {5356800, 604800, 0, "7 Days "},
        {7948800, 1209600, 0, "14 Days"},
        {7948801, 0, 1, "1 Month"},
        {366 * 86400.0, 0, 1, "1 Month"},
        {2 * 365 * 86400.0, 0, 3, "3 Months"},
        {10 * 365 * 86400.0, 0, 12, "1 Year"},
        {30 * 365.25 * 86400, 0, 60, "5 Years"},
        {300 * 365.25 * 86400, 0, 600, "50 Years"},
    };
    for (const Case& c : cases) {
        const TimeAxisStep s = calc_print_graph_time_axis(c.span);
        EXPECT_EQ(s.seconds, c.width) << c.span;
        EXPECT_EQ(s.months, c.months) << c.span;
        EXPECT_EQ(s.div_name, c.name) << c.span;
    }
}

TEST(TimeDivisions, FortyFourMinutesGetNineFiveMinuteDivisions) {
    // The span is 44 minutes 40 seconds, the 2680 seconds of the table above. The first multiple
    // of five minutes after 10:07:30 is 10:10 and the last before 10:52:10 is 10:50, so there are
    // 40 / 5 + 1 = 9 rows.
    const TimeDivisions d =
        calc_x_divisions_for_graph(at(2024, 5, 6, 10, 7, 30), at(2024, 5, 6, 10, 52, 10), format());
    EXPECT_EQ(d.div_name, "5 Minutes");
    ASSERT_EQ(d.rows.size(), 9u);
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(d.rows[k].msecs, at(2024, 5, 6, 10, 10 + 5 * int(k)));
        EXPECT_EQ(d.rows[k].line2, " ");
    }
    EXPECT_EQ(d.rows.front().line1, "10:10:00");
    EXPECT_EQ(d.rows.back().line1, "10:50:00");
}

TEST(TimeDivisions, AStartOnADivisionHasItsFirstOneWidthLater) {
    const TimeDivisions d =
        calc_x_divisions_for_graph(at(2024, 5, 6, 10, 5), at(2024, 5, 6, 10, 40), format());
    ASSERT_FALSE(d.rows.empty());
    EXPECT_EQ(d.rows.front().msecs, at(2024, 5, 6, 10, 10));
    EXPECT_EQ(d.rows.back().msecs, at(2024, 5, 6, 10, 40)); // the end itself is one
}

TEST(TimeDivisions, LabelsFollowTheSpan) {
    // Three days: the time over the date; ten days: the date alone.
    const TimeDivisions three =
        calc_x_divisions_for_graph(at(2024, 5, 6), at(2024, 5, 9), format());
    ASSERT_FALSE(three.rows.empty());
    EXPECT_EQ(three.div_name, "12 Hours");
    EXPECT_EQ(three.rows[0].line1, "12:00:00");
    EXPECT_EQ(three.rows[0].line2, "06/05/2024");
    const TimeDivisions ten =
        calc_x_divisions_for_graph(at(2024, 5, 6), at(2024, 5, 16), format(2));
    ASSERT_FALSE(ten.rows.empty());
    EXPECT_EQ(ten.rows[0].line1, "05/08/2024");
    EXPECT_EQ(ten.rows[0].line2, " ");
    // The 12-hour clock carries its mark.
    const TimeDivisions morning =
        calc_x_divisions_for_graph(at(2024, 5, 6, 10, 0), at(2024, 5, 6, 11, 0), format(1, 1));
    // The rows start at 10:05, because 10:00 is the start of the range, and that puts 10:30 at
    // index 5.
    EXPECT_EQ(morning.rows[5].line1, "10:30:00 AM");
}

TEST(TimeDivisions, WeeksFallOnSaturdaysAtMidnightAndMonthsOnTheirFirstDay) {
    const TimeDivisions weeks =
        calc_x_divisions_for_graph(at(2023, 11, 1), at(2023, 12, 20), format());
    EXPECT_EQ(weeks.div_name, "7 Days ");
    // The Saturdays in this range are 4, 11, 18 and 25 November and 2, 9 and 16 December.
    ASSERT_EQ(weeks.rows.size(), 7u);
    for (const TimeDivision& d : weeks.rows) {
        EXPECT_EQ(d.when().date().dayOfWeek(), Qt::Saturday);
        EXPECT_EQ(d.when().time(), QTime(0, 0));
    }
    // Half a year: months. Two years before 2000: quarters.
    const TimeDivisions months =
        calc_x_divisions_for_graph(at(2024, 1, 15, 8), at(2024, 8, 2), format());
    EXPECT_EQ(months.div_name, "1 Month");
    ASSERT_EQ(months.rows.size(), 7u);
    EXPECT_EQ(months.rows.front().msecs, at(2024, 2, 1));
    EXPECT_EQ(months.rows.back().msecs, at(2024, 8, 1));
    EXPECT_EQ(months.rows.front().line1, "01/02/2024");
    const TimeDivisions quarters =
        calc_x_divisions_for_graph(at(1996, 2, 10), at(1998, 3, 1), format());
    EXPECT_EQ(quarters.div_name, "3 Months");
    ASSERT_FALSE(quarters.rows.empty());
    EXPECT_EQ(quarters.rows.front().msecs, at(1996, 4, 1));
    for (const TimeDivision& d : quarters.rows)
        EXPECT_EQ((d.when().date().month() - 1) % 3, 0);
    const TimeDivisions decades =
        calc_x_divisions_for_graph(at(1990, 6, 1), at(2031, 1, 1), format());
    EXPECT_EQ(decades.div_name, "5 Years");
    EXPECT_LE(decades.rows.size(), 10u);
    EXPECT_EQ(decades.rows.front().msecs, at(1995, 1, 1));
}

TEST(TimeDivisions, NoSpanHasNone) {
    EXPECT_TRUE(calc_x_divisions_for_graph(at(2024, 1, 1), at(2024, 1, 1), format()).rows.empty());
    EXPECT_TRUE(calc_x_divisions_for_graph(at(2024, 1, 2), at(2024, 1, 1), format()).rows.empty());
}

std::vector<double> values(const ValueDivisions& d) {
    std::vector<double> v;
    for (const ValueDivision& r : d.rows)
        v.push_back(r.value);
    return v;
}

TEST(ValueDivisions, MultiplesOfTheWidthStrictlyAboveTheBottom) {
    const std::vector<YSpanEntry> width_2 = {{20, 2, 0}};
    // The entry for span 20 also serves the span of 10. The bottom 0 gets no row while the top 10
    // does.
    EXPECT_EQ(values(calc_y_divisions_for_graph(0, 10, width_2)),
              (std::vector<double>{2, 4, 6, 8, 10}));
    // The number of rows equals the whole widths in the span: 9.5 / 2 holds four, so the rows end
    // at 8 although the range reaches 10.
    EXPECT_EQ(values(calc_y_divisions_for_graph(0.5, 10, width_2)),
              (std::vector<double>{2, 4, 6, 8}));
    EXPECT_EQ(values(calc_y_divisions_for_graph(-5, 5, width_2)),
              (std::vector<double>{-4, -2, 0, 2, 4}));
    // Widths that binary fractions cannot hold add up no error.
    const ValueDivisions tenths = calc_y_divisions_for_graph(0.3, 1.3, {{{1, 0.2, 1}}});
    ASSERT_EQ(tenths.rows.size(), 5u);
    EXPECT_EQ(tenths.rows.front().label, "0.4");
    EXPECT_EQ(tenths.rows.back().label, "1.2");
    EXPECT_EQ(tenths.dec_places, 1);
    EXPECT_TRUE(calc_y_divisions_for_graph(5, 5, width_2).rows.empty());
    EXPECT_TRUE(calc_y_divisions_for_graph(6, 5, width_2).rows.empty());
}

TEST(ValueDivisions, TheEntryOfTheSpanOrTheNextGreaterAndBeyondTheTable) {
    const std::vector<YSpanEntry> table = {{1, 0.2, 1}, {2, 0.2, 1}, {5, 0.5, 1}, {10, 2, 0}};
    // A span equal to an entry takes that entry. 2.5 lies between 2 and 5 and takes the entry of
    // 5; a span below the first entry takes the first.
    EXPECT_DOUBLE_EQ(yspan_entry(table, 2).div_width, 0.2);
    EXPECT_DOUBLE_EQ(yspan_entry(table, 2.5).div_width, 0.5);
    EXPECT_DOUBLE_EQ(yspan_entry(table, 0.01).div_width, 0.2);
    // Past the last entry the table's own rule goes on: 1, 2, 5 per decade.
    const YSpanEntry big = yspan_entry(table, 3.5e11);
    // 3.5e11 goes up to 5e11, and its width is a tenth of that, as in the entry of 5 with 0.5.
    EXPECT_DOUBLE_EQ(big.span, 5e11);
    EXPECT_DOUBLE_EQ(big.div_width, 5e10);
    EXPECT_EQ(big.dec_places, 0);
    // Without a table 0.07 goes up to 0.1, whose width 0.02 stands to it as 0.2 to 1 and needs two
    // decimals.
    EXPECT_DOUBLE_EQ(yspan_entry({}, 0.07).div_width, 0.02);
    EXPECT_EQ(yspan_entry({}, 0.07).dec_places, 2);
}

TEST(ValueDivisions, TheTableIsSortedWhenRead) {
    QTemporaryDir dir;
    dbf::Table t;
    ASSERT_TRUE(t.create(dir.filePath("yspan.dbf"),
                         {dbf::numeric_field("span", 20, 8), dbf::numeric_field("div_width", 20, 8),
                          dbf::numeric_field("dec_places", 2, 0)}));
    // The first element names its type so that the braced ones after it can convert to the same
    // tuple. The spans go in as 10, 1, 5, 3 and come back as 1, 5, 10.
    for (const auto& [span, width, dec] :
         {std::tuple{10.0, 2.0, 0}, {1.0, 0.2, 1}, {5.0, 0.5, 1}, {3.0, 0.0, 0}}) {
        t.append_blank();
        t.replace("span", dbf::Value(span));
        t.replace("div_width", dbf::Value(width));
        t.replace("dec_places", dbf::Value(dec));
    }
    const std::vector<YSpanEntry> e = read_yspan(t);
    ASSERT_EQ(e.size(), 3u); // the entry of no width is left out
    EXPECT_DOUBLE_EQ(e[0].span, 1);
    EXPECT_DOUBLE_EQ(e[1].span, 5);
    EXPECT_DOUBLE_EQ(e[2].span, 10);
}

TEST(StrNumber, AFieldOfGivenWidthWithFewerDecimalsWhereNeeded) {
    EXPECT_EQ(str_number(12.5, 10, 2), "     12.50");
    EXPECT_EQ(str_number(-0.001, 10, 2), "      0.00");
    // Two decimals would need 12 characters and one would need 11, so the field of 10 keeps the
    // whole number only.
    EXPECT_EQ(str_number(123456789.25, 10, 2), " 123456789");
    // Thirteen digits do not fit into ten characters even without decimals, so the exponent form
    // is used.
    EXPECT_EQ(str_number(1.5e12, 10, 1).trimmed(), "1.500E+12");
}

} // namespace
} // namespace zelk
