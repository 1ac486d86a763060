// The 23 statistics of a column and their texts, on hand-computed fixtures.
#include "views/statistics.h"

#include "logger_model/logger_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace zelk {
namespace {

constexpr double X = kNoDataValue;

// Ten samples, two without data and three above the upper limit of 30 (temperature probe).
const std::vector<double> kTen = {10, 20, X, 31, 25, 35, X, 40, 15, 5};

StatisticsColumn temperature(int dp = 1) {
    StatisticsColumn c;
    c.decimals = dp;
    c.units = "C ";
    c.probe = 1;
    c.upper_limit = 30;
    c.lower_limit = 0;
    return c;
}

TEST(ColumnStatistics, TenSamplesWithTwoMissingAndThreeAbove) {
    const ColumnStatistics s = column_statistics(kTen, 30, 0);
    EXPECT_EQ(s.considered, 10);
    EXPECT_EQ(s.valid, 8);
    EXPECT_DOUBLE_EQ(s.sum, 181);
    EXPECT_DOUBLE_EQ(s.mean, 22.625);
    EXPECT_DOUBLE_EQ(s.maximum, 40);
    EXPECT_DOUBLE_EQ(s.minimum, 5);
    EXPECT_DOUBLE_EQ(s.variance, 133.234375); // 1065.875 / 8
    EXPECT_EQ(s.above, 3);
    EXPECT_EQ(s.below, 0);

    const auto cells = statistics_cells(s, temperature(), 600);
    const std::vector<std::pair<int, QByteArray>> expected = {
        {0, "22.63 C"},    {1, "40.0 C"},     {2, "5.0 C"},      {3, "35.0 C"},    {4, "11.543"},
        {5, "133.234"},    {6, ""},           {7, "30.0 C"},     {8, "3 Samples"}, {9, "30%"},
        {10, "30min"},     {11, "0.0 C"},     {12, "0 Samples"}, {13, "0%"},       {14, ""},
        {15, ""},          {16, "3 Samples"}, {17, "30%"},       {18, "30min"},    {19, ""},
        {20, "5 Samples"}, {21, "50%"},       {22, "50min"},
    };
    for (const auto& [row, text] : expected)
        EXPECT_EQ(cells[size_t(row)], text) << statistics_labels()[size_t(row)].data();
}

TEST(ColumnStatistics, DeviationIsTheSquareRootOfTheVarianceOfTheValuesThemselves) {
    // Rounded to one decimal first, every value would read 0.0 and the spread would vanish.
    const std::vector<double> small = {0.01, 0.02, 0.03, 0.04};
    const ColumnStatistics s = column_statistics(small, 1, 0);
    EXPECT_NEAR(s.stddev, 0.0111803, 1e-7);
    EXPECT_DOUBLE_EQ(s.stddev * s.stddev, s.variance);
    // Over many values the running update stays exact enough.
    std::vector<double> many;
    for (int i = 0; i < 1000000; ++i)
        many.push_back(1e6 + (i % 2 ? 1 : -1));
    EXPECT_NEAR(column_statistics(many, 2e6, 0).stddev, 1.0, 1e-9);
}

TEST(StatisticsCells, MeanHasOneDecimalMoreAndTotalsFollowTheProbe) {
    const ColumnStatistics s = column_statistics(std::vector<double>{20.0, 21.0}, 30, 0);
    auto cells = statistics_cells(s, temperature(1), 60);
    EXPECT_EQ(cells[0], "20.50 C");
    EXPECT_EQ(cells[1], "21.0 C");
    EXPECT_EQ(cells[6], ""); // no allowsum: no total

    StatisticsColumn rain = temperature(1);
    rain.probe = 19;
    rain.allowsum = true;
    rain.units = "mm";
    EXPECT_EQ(statistics_cells(s, rain, 60)[6], "41.0 mm");

    // A flow rate's total is an amount: rate per second x period x samples considered.
    const std::vector<double> thirty(10, 30.0);
    StatisticsColumn flow;
    flow.probe = 50;
    flow.allowsum = true;
    flow.decimals = 0;
    flow.units = "L/min";
    flow.upper_limit = 1000;
    EXPECT_EQ(statistics_cells(column_statistics(thirty, 1000, 0), flow, 60)[6], "300 L");
    flow.units = "L";
    EXPECT_EQ(statistics_cells(column_statistics(thirty, 1000, 0), flow, 60)[6], "0 error");
}

TEST(StatisticsCells, WholeDecimalsPercentagesAndEmptyColumns) {
    // 0 decimals: whole numbers without a point; percentages are each rounded from unrounded
    // shares, so outside and inside may add up to 101%.
    const std::vector<double> v = {-5, 50, 10};
    auto cells = statistics_cells(column_statistics(v, 30, 0), temperature(0), 1);
    EXPECT_EQ(cells[1], "50 C");
    EXPECT_EQ(cells[9], "33%");
    EXPECT_EQ(cells[13], "33%");
    EXPECT_EQ(cells[17], "67%");
    EXPECT_EQ(cells[21], "33%");
    EXPECT_EQ(cells[15], "");
    EXPECT_EQ(cells[19], "");
    const std::vector<double> eight = {50, 10, 10, 10, 10, 10, 10, 10};
    cells = statistics_cells(column_statistics(eight, 30, 0), temperature(0), 1);
    EXPECT_EQ(cells[17], "13%"); // 12.5
    EXPECT_EQ(cells[21], "88%"); // 87.5

    // Only missing readings: no figures; they count as considered, neither inside nor outside.
    const std::vector<double> missing = {X, X};
    cells = statistics_cells(column_statistics(missing, 30, 0), temperature(), 60);
    for (int row : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(cells[size_t(row)], "No Data") << row;
    EXPECT_EQ(cells[16], "0 Samples");
    EXPECT_EQ(cells[20], "0 Samples");
    EXPECT_EQ(cells[21], "0%");

    // Nothing considered at all: no division by zero.
    cells = statistics_cells(column_statistics({}, 30, 0), temperature(), 60);
    EXPECT_EQ(cells[9], "0%");
    EXPECT_EQ(cells[21], "0%");
    EXPECT_EQ(cells[20], "0 Samples");
}

// A reading without data is neither inside nor outside the limits: 7,990 samples of which 16
// have no reading and 4,492 lie above the upper limit leave 3,482 inside.
TEST(StatisticsCells, NoDataReadingsAreNeitherInsideNorOutside) {
    std::vector<double> values(7990, 20.0);
    for (size_t i = 0; i < 4492; ++i)
        values[i * 7990 / 4492] = 35.0;
    size_t missing = 0;
    for (size_t i = 1; missing < 16; i += 97)
        if (values[i] == 20.0) values[i] = X, ++missing;
    const ColumnStatistics s = column_statistics(values, 30, 0);
    ASSERT_EQ(s.above, 4492);
    ASSERT_EQ(s.valid, 7974);
    const auto cells = statistics_cells(s, temperature(), 60);
    EXPECT_EQ(cells[16], "4492 Samples");
    EXPECT_EQ(cells[17], "56%");
    EXPECT_EQ(cells[20], "3482 Samples");
    EXPECT_EQ(cells[21], "44%"); // 100 - 56.22 outside - 0.20 without a reading
    EXPECT_EQ(cells[22], longtimetotext(3482.0 * 60));
}

TEST(FixedText, RoundsHalfAwayFromZeroWithoutMinusZero) {
    EXPECT_EQ(fixed_text(21.46, 1), "21.5");
    EXPECT_EQ(fixed_text(21.45, 1), "21.5");
    EXPECT_EQ(fixed_text(-21.45, 1), "-21.5");
    EXPECT_EQ(fixed_text(2.5, 0), "3");
    EXPECT_EQ(fixed_text(-0.04, 1), "0.0");
    EXPECT_EQ(fixed_text(-999999999, 2), "-999999999.00");
}

TEST(StatisticsLabels, TwentyThreeRowsIndentedUnderTheirGroups) {
    const auto& l = statistics_labels();
    EXPECT_EQ(l[0], "Mean");
    EXPECT_EQ(l[4], "Std Dev");
    EXPECT_EQ(l[8], "    Samples Above");
    EXPECT_EQ(l[15], "Outside Limits");
    EXPECT_EQ(l[22], "    Time Inside");
}

// The accumulator as it was, one value at a time with Welford's update: the reference the
// blocked one must match in every cell the table shows.
ColumnStatistics welford(const std::vector<double>& values, double upper, double lower) {
    ColumnStatistics s;
    double m2 = 0;
    for (double value : values) {
        ++s.considered;
        if (is_no_data(value)) continue;
        ++s.valid;
        if (s.valid == 1) {
            s.maximum = s.minimum = value;
        } else {
            if (value > s.maximum) s.maximum = value;
            if (value < s.minimum) s.minimum = value;
        }
        s.sum += value;
        const double delta = value - s.mean;
        s.mean += delta / double(s.valid);
        m2 += delta * (value - s.mean);
        if (value > upper) ++s.above;
        if (value < lower) ++s.below;
    }
    if (s.valid > 0) {
        s.variance = std::max(0.0, m2 / double(s.valid));
        s.stddev = std::sqrt(s.variance);
    }
    return s;
}

TEST(ColumnStatistics, BlocksShowWhatTheValueByValueUpdateShowed) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 1);
    const struct {
        const char* what;
        double offset, spread;
        int decimals;
    } kinds[] = {{"temperatures", 20, 8, 1},         {"counts", 30000, 5000, 0},
                 {"small readings", 0.01, 0.004, 3}, {"a large offset", 1e6, 0.5, 2},
                 {"negative", -40, 12, 2},           {"constant", 7.25, 0, 2}};
    for (const auto& kind : kinds) {
        for (size_t n : {1u, 255u, 256u, 257u, 5000u, 200000u}) {
            std::vector<double> values(n);
            for (size_t i = 0; i < n; ++i) {
                const double v = kind.offset + kind.spread * noise(random);
                values[i] = i % 97 == 5 ? X : i % 211 == 7 ? std::nan("") : v;
            }
            StatisticsColumn column = temperature(kind.decimals);
            column.upper_limit = kind.offset + kind.spread;
            column.lower_limit = kind.offset - kind.spread;
            column.allowsum = true;
            const ColumnStatistics want = welford(values, column.upper_limit, column.lower_limit);
            const ColumnStatistics got =
                column_statistics(values, column.upper_limit, column.lower_limit);
            EXPECT_EQ(statistics_cells(got, column, 60), statistics_cells(want, column, 60))
                << kind.what << ", " << n << " values";
            EXPECT_NEAR(got.mean, want.mean, 1e-12 * std::max(1.0, std::fabs(want.mean)));
        }
    }
}

} // namespace
} // namespace zelk
