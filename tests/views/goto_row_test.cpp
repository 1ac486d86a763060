// Where the go-to windows land: the first row reaching the wanted key, across gaps.
#include "views/goto_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk {
namespace {

TEST(GotoRow, FirstRowReachingTheKeyElseTheLast) {
    const std::vector<qint64> gaps = {1, 2, 3, 10, 11, 20};
    struct Case {
        qint64 wanted, row;
    } cases[] = {{1, 1}, {3, 3}, {4, 4}, {10, 4}, {12, 6}, {20, 6}, {99, 6}, {-5, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(goto_row(gaps, c.wanted), c.row) << c.wanted;
        // The halving search gives the same rows on keys that never fall.
        const auto key = [&](qint64 r) { return gaps[size_t(r - 1)]; };
        EXPECT_EQ(goto_row(qint64(gaps.size()), key, c.wanted, true), c.row) << c.wanted;
    }
    EXPECT_EQ(goto_row(std::vector<qint64>{}, 5), 0);
}

TEST(GotoRow, KeysOutOfOrderAreWalkedInTheCopysOrder) {
    const std::vector<qint64> spliced = {100, 101, 5, 6, 102};
    EXPECT_EQ(goto_row(spliced, 6), 1); // the first row at or above 6 is 100
    EXPECT_EQ(goto_row(spliced, 102), 5);
}

TEST(GotoSampleRange, SpinBoxRangeAndValue) {
    const GotoSampleRange r = goto_sample_range(1, 500, 37);
    EXPECT_EQ(r.lowest, 1);
    EXPECT_EQ(r.highest, 500);
    EXPECT_EQ(r.value, 37);
    EXPECT_EQ(kGotoSampleStep, 20);
    // A copy whose last sample is below its first still gives a usable range.
    const GotoSampleRange odd = goto_sample_range(90, 10, 200);
    EXPECT_EQ(odd.lowest, 10);
    EXPECT_EQ(odd.highest, 90);
    EXPECT_EQ(odd.value, 90);
}

} // namespace
} // namespace zelk
