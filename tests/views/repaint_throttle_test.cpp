#include "views/repaint_throttle.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(RepaintThrottle, AtMostOnePaintPerInterval) {
    RepaintThrottle t;
    EXPECT_EQ(t.request(1000), 0);  // first paint at once
    EXPECT_EQ(t.request(1010), 30); // held until 40 ms after it
    EXPECT_EQ(t.request(1020), -1); // already held: nothing new
    EXPECT_TRUE(t.held());
    t.painted(1040);
    EXPECT_FALSE(t.held());
    EXPECT_EQ(t.request(1079), 1);
    t.painted(1080);
    EXPECT_EQ(t.request(1200), 0); // a quiet spell: at once again
    // However fast requests come, paints stay 40 ms apart.
    RepaintThrottle fast;
    int paints = 0;
    qint64 due = -1;
    for (qint64 now = 0; now < 1000; ++now) {
        if (due == now) {
            fast.painted(now);
            ++paints;
            due = -1;
        }
        const qint64 wait = fast.request(now);
        if (wait == 0) ++paints;
        if (wait > 0) due = now + wait;
    }
    EXPECT_EQ(paints, 25);
}

} // namespace
} // namespace zelk
