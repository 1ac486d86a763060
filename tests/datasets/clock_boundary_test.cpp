// The next clock boundary of a logging interval.
#include "app_fixture.h"
#include "datasets/clock_boundary.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Checks nextboundary, which gives the seconds left until the second before the next clock
// boundary of the interval chosen by an index. at() puts each time on one fixed day.
QDateTime at(int h, int m, int s) {
    return QDateTime(QDate(2024, 3, 7), QTime(h, m, s));
}

TEST(NextBoundary, WaitsUntilTheSecondBeforeTheNextBoundary) {
    // At 10:10:00 with index 1 the next boundary is 10:20:00, 600 seconds off, so 599 is wanted.
    // At 17:59:58 with index 8 it is 18:00:00, which leaves 1.
    const struct {
        QDateTime now;
        int index, want;
    } cases[] = {
        {at(10, 9, 59), 1, 0},   {at(10, 10, 0), 1, 599}, // the boundary now does not count
        {at(10, 10, 1), 1, 598}, {at(10, 44, 59), 2, 0},   {at(10, 45, 0), 2, 899},
        {at(10, 29, 30), 3, 29}, {at(11, 30, 0), 4, 1799}, {at(13, 0, 0), 5, 3599},
        {at(13, 59, 59), 5, 0},  {at(22, 0, 0), 6, 7199},  {at(2, 0, 0), 7, 7199},
        {at(23, 59, 59), 8, 0},  {at(0, 0, 0), 8, 21599},  {at(17, 59, 58), 8, 1},
        {at(10, 9, 59), 9, 0},   {at(10, 9, 59), 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextboundary(c.now, c.index), c.want)
            << c.now.toString().toStdString() << " index " << c.index;
    // Milliseconds are not counted.
    EXPECT_EQ(nextboundary(at(10, 9, 59).addMSecs(900), 1), 0);
}

} // namespace
} // namespace zelk::test
