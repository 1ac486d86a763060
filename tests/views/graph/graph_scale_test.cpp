// The graph's value axis: the auto scale's round bounds, the value labels and their decimals and
// forms, and the sample numbers of the time labels.
#include "views/graph/graph_scale.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

TEST(GraphScaleTest, AutoScaleGivesRoundBoundsAroundTheValues) {
    struct Case {
        double mn, mx, bottom, top;
    } cases[] = {
        {12.3, 27.8, 10, 30},
        {0.512, 0.538, 0.5, 0.6},
        {-12.3, -2.1, -14, 10},
        {-3.2, 98.7, -100, 100},
        {5.5, 5.5, 5, 6},
        {0, 0, 0, 1},
        // The top lies above a maximum that is already round; tenths step the bottom down.
        {0, 20, 0, 30},
        {-0.3, 0.3, -0.3, 1},
        {1250, 1398, 1200, 1400},
    };
    for (const Case& c : cases) {
        const ScaleBounds b = auto_scale(c.mx, c.mn);
        EXPECT_NEAR(b.top, c.top, 1e-9) << c.mn << " .. " << c.mx;
        EXPECT_NEAR(b.bottom, c.bottom, 1e-9) << c.mn << " .. " << c.mx;
        EXPECT_GT(b.top, c.mx);
        EXPECT_LE(b.bottom, c.mn + 1e-12);
    }
}

QStringList texts(const std::array<ValueLabel, 11>& labels) {
    QStringList list;
    for (const ValueLabel& l : labels)
        list << l.text;
    return list;
}

TEST(GraphScaleTest, ValueLabelsShareTheDecimalsTheMostPreciseNeeds) {
    EXPECT_EQ(texts(value_labels(100, 0)),
              (QStringList{"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}));
    EXPECT_EQ(texts(value_labels(0.6, 0.5)),
              (QStringList{"0.60", "0.59", "0.58", "0.57", "0.56", "0.55", "0.54", "0.53", "0.52",
                           "0.51", "0.50"}));
    const std::array<ValueLabel, 11> quarter = value_labels(12.5, 12);
    EXPECT_EQ(quarter[5].text, "12.25");
    EXPECT_EQ(quarter[0].text, "12.50");
    // Zero is "0" whatever the others need; an upside-down manual axis counts down.
    const std::array<ValueLabel, 11> through_zero = value_labels(-1, 1);
    EXPECT_EQ(through_zero[5].text, "0");
    EXPECT_EQ(through_zero[0].text, "-1.0");
    EXPECT_EQ(through_zero[10].text, "1.0");
    // The sum for the middle label of -0.015 .. 0.01 is 3.4e-18, not 0; it still reads "0".
    EXPECT_EQ(value_labels(0.01, -0.015)[4].text, "0");
    for (const ValueLabel& l : quarter)
        EXPECT_TRUE(l.centred);
}

TEST(GraphScaleTest, LongAndExtremeLabels) {
    // More than 7 characters: left-aligned.
    const std::array<ValueLabel, 11> wide = value_labels(123456.5, 123455.5);
    EXPECT_EQ(wide[0].text, "123456.5");
    EXPECT_FALSE(wide[0].centred);
    // Two million and above, and sizes of 0.0001 or less, in the shortened scientific form.
    const std::array<ValueLabel, 11> big = value_labels(2000000, 0);
    EXPECT_EQ(big[0].text, "2.0E+6");
    EXPECT_TRUE(big[0].centred);
    EXPECT_EQ(big[1].text, "1.8E+6");
    EXPECT_EQ(big[5].text, "1.0E+6");
    EXPECT_EQ(big[9].text, "200000");
    EXPECT_EQ(big[10].text, "0");
    EXPECT_EQ(shortened_scientific(0.00005), "5.0E-5");
    EXPECT_EQ(shortened_scientific(-2500000), "-2.E+6");
    EXPECT_EQ(shortened_scientific(9.9999999e7), "1.0E+8");
    EXPECT_EQ(value_labels(0.0001, 0)[0].text, "1.0E-4");
    EXPECT_EQ(value_labels(998000, 0)[0].text, "998000");
}

TEST(GraphScaleTest, TimeLabelsSpreadTheWindowInTenths) {
    const std::array<qint64, 11> s = time_label_samples(1, 1000);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 100); // 1 + whole part of 99.9
    EXPECT_EQ(s[5], 500);
    EXPECT_EQ(s[10], 1000);
    const std::array<qint64, 11> one = time_label_samples(7, 7);
    for (qint64 n : one)
        EXPECT_EQ(n, 7);
}

} // namespace
} // namespace zelk::test
