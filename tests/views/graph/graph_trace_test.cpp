// The graph's traces: the reduced trace, which keeps at most four points a pixel column, paints
// the same pixels as the trace through every point; no-data rows break the line; quick drawing
// skips rows but keeps their extremes; values beyond the scale lie on the box's edge.
#include "views/graph/graph_trace.h"
#include "views/statistics.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace zelk::test {
namespace {

constexpr double X = kNoDataValue;

struct Series {
    std::vector<qint64> sample;
    std::vector<double> value;
};

Series series(qint64 first, qint64 n, const std::function<double(qint64)>& v) {
    Series s;
    for (qint64 k = 0; k < n; ++k) {
        s.sample.push_back(first + k);
        s.value.push_back(v(first + k));
    }
    return s;
}

TraceMapping box(int width, qint64 first, qint64 last, double low, double high) {
    TraceMapping m;
    m.left = 56;
    m.top = 10;
    m.width = width;
    m.height = 300;
    m.first_sample = first;
    m.last_sample = last;
    m.low = low;
    m.high = high;
    return m;
}

QImage render(const TracePath& path, int width) {
    QImage image(width + 120, 330, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paint_trace(p, path, QColor(200, 0, 0));
    return image;
}

qint64 differing_pixels(const QImage& a, const QImage& b) {
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

TEST(GraphTraceTest, ReducedTraceDrawsTheSamePixelsAsEveryPoint) {
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_int_distribution<int> coin(0, 999);
    struct Case {
        const char* name;
        Series data;
        double low, high;
        qint64 skip = 0;
    };
    std::vector<Case> cases;
    cases.push_back({"noise", series(1, 200000, [&](qint64) { return noise(rng); }), -4, 4});
    cases.push_back({"sine with spikes and gaps",
                     series(1, 150000,
                            [&](qint64 s) {
                                const int c = coin(rng);
                                if (c < 3) return X;
                                if (c == 500) return 40.0;
                                return 10 * std::sin(double(s) / 3000.0) + noise(rng) * 0.2;
                            }),
                     -15, 15});
    cases.push_back({"clamped beyond a manual scale",
                     series(1, 50000, [&](qint64 s) { return double(s % 700) - 100; }), 0, 500});
    cases.push_back({"fewer samples than pixels",
                     series(1, 300, [&](qint64 s) { return s % 37 == 0 ? X : noise(rng); }), -3,
                     3});
    cases.push_back(
        {"steps", series(1, 90000, [](qint64 s) { return double((s / 5000) % 4); }), 0, 3});
    cases.push_back(
        {"quick drawing",
         series(1, 200000, [&](qint64 s) { return std::cos(double(s) / 900) + noise(rng); }), -5, 5,
         399});
    cases.push_back(
        {"upside-down axis", series(1, 40000, [&](qint64) { return noise(rng); }), 3, -3});
    // Sample numbers with holes, and a copy whose numbers fall back once.
    Series holes = series(1, 60000, [&](qint64) { return noise(rng); });
    for (size_t i = 0; i < holes.sample.size(); ++i)
        holes.sample[i] += qint64(i / 1000) * 250;
    cases.push_back({"holes in the sample numbers", holes, -3, 3});
    Series back = series(1, 30000, [&](qint64) { return noise(rng); });
    for (size_t i = 15000; i < back.sample.size(); ++i)
        back.sample[i] -= 9000;
    cases.push_back({"sample numbers falling back", back, -3, 3});

    for (const Case& c : cases)
        for (int width : {1000, 333, 41}) {
            const qint64 first = c.data.sample.front();
            const qint64 last = *std::max_element(c.data.sample.begin(), c.data.sample.end());
            const TraceMapping m = box(width, first, last, c.low, c.high);
            const TraceRows rows{c.data.sample, c.data.value, 0, c.data.sample.size(), c.skip};
            const TracePath reduced = reduced_trace(rows, m);
            const TracePath every = every_point_trace(rows, m);
            EXPECT_EQ(reduced.runs(), every.runs()) << c.name << " " << width;
            EXPECT_LE(reduced.points.size(), every.points.size());
            EXPECT_EQ(differing_pixels(render(reduced, width), render(every, width)), 0)
                << c.name << " at width " << width;
        }
}

TEST(GraphTraceTest, AColumnKeepsAtMostFourPoints) {
    const Series s = series(1, 2'000'000, [](qint64 n) { return std::sin(double(n)); });
    const TraceRows rows{s.sample, s.value, 0, s.sample.size()};
    const TracePath path = reduced_trace(rows, box(1000, 1, 2'000'000, -1, 1));
    EXPECT_EQ(path.runs(), 1u);
    EXPECT_LE(path.points.size(), 4u * 1001);
    EXPECT_EQ(path.points.front().x(), 56);
    EXPECT_EQ(path.points.back().x(), 56 + 1000);
}

TEST(GraphTraceTest, NoDataRowsBreakTheLine) {
    // 1 2 X X 5 6 X: two lines, the second ending at the last valid row; a lone valid row between
    // gaps is a line of one point.
    const Series s = series(1, 10, [](qint64 n) {
        return (n == 3 || n == 4 || n == 7 || n == 9 || n == 10) ? X : double(n);
    });
    for (const auto& make : {reduced_trace, every_point_trace}) {
        const TracePath path =
            make({s.sample, s.value, 0, s.sample.size()}, box(900, 1, 10, 0, 10));
        ASSERT_EQ(path.runs(), 3u);
        EXPECT_EQ(path.run_starts, (std::vector<size_t>{0, 2, 4}));
        EXPECT_EQ(path.points[0], QPoint(56, 310 - 30));        // sample 1 at value 1
        EXPECT_EQ(path.points[3], QPoint(56 + 500, 310 - 180)); // sample 6, the second line's end
        EXPECT_EQ(path.points[4], QPoint(56 + 700, 310 - 240)); // sample 8, alone
        EXPECT_EQ(path.points.size(), 5u);
    }
    // A reading without any valid row draws nothing; nor does a blank cell.
    const Series none = series(1, 50, [](qint64) { return X; });
    EXPECT_TRUE(reduced_trace({none.sample, none.value, 0, 50}, box(500, 1, 50, 0, 1)).empty());
    const std::vector<double> blank(50, std::nan(""));
    EXPECT_TRUE(reduced_trace({none.sample, blank, 0, 50}, box(500, 1, 50, 0, 1)).empty());
}

TEST(GraphTraceTest, QuickDrawingPlotsEveryJPlusOnethRow) {
    EXPECT_EQ(quick_drawing_skip(true, 1, 501), 0);  // E - S = 500: every row
    EXPECT_EQ(quick_drawing_skip(true, 1, 502), 1);  // 501: every second
    EXPECT_EQ(quick_drawing_skip(true, 1, 1501), 3); // 1500: every fourth
    EXPECT_EQ(quick_drawing_skip(false, 1, 100001), 0);
    // Every fourth row of 1501 is plotted (a level reading: no row passed over is an extreme);
    // a row so reached that holds no data is passed over to the next valid one, and the line
    // starts again there.
    Series s = series(1, 1501, [](qint64) { return 5.0; });
    s.value[8] = X;
    const TracePath path =
        every_point_trace({s.sample, s.value, 0, 1501, 3}, box(1500, 1, 1501, 0, 10));
    ASSERT_EQ(path.runs(), 2u);
    EXPECT_EQ(path.run_starts[1], 2u); // rows 1 and 5, then row 10 after the gap at row 9
    EXPECT_EQ(path.points[2].x(), 56 + 9);
    EXPECT_EQ(path.points.size(), 2u + (1501 - 10) / 4 + 1);
}

TEST(GraphTraceTest, QuickDrawingKeepsTheExtremesOfTheRowsItPassesOver) {
    // Two million samples of a level reading with one-sample spikes up and down, none of them on
    // a row that quick drawing plots.
    constexpr qint64 n = 2'000'000;
    const qint64 skip = quick_drawing_skip(true, 1, n);
    ASSERT_EQ(skip, 3999);
    const std::vector<qint64> spikes_up = {2, 777'777, 1'999'999}, spikes_down = {1'234'567};
    Series s = series(1, n, [](qint64) { return 0.0; });
    for (qint64 at : spikes_up)
        s.value[size_t(at - 1)] = 9.0;
    for (qint64 at : spikes_down)
        s.value[size_t(at - 1)] = -9.0;
    s.value[size_t(777'777 - 2)] = X; // a gap in the group does not hide its spike
    const TraceMapping m = box(1000, 1, n, -10, 10);
    for (const auto& make : {reduced_trace, every_point_trace}) {
        const TracePath path = make({s.sample, s.value, 0, size_t(n), skip}, m);
        const auto drawn = [&](qint64 at, double v) {
            return std::find(path.points.begin(), path.points.end(), QPoint(m.x(at), m.y(v))) !=
                   path.points.end();
        };
        for (qint64 at : spikes_up)
            EXPECT_TRUE(drawn(at, 9.0)) << at;
        for (qint64 at : spikes_down)
            EXPECT_TRUE(drawn(at, -9.0)) << at;
        EXPECT_EQ(path.runs(), 1u);
    }
    // Quick drawing still draws far fewer points than every row.
    const TracePath quick = every_point_trace({s.sample, s.value, 0, size_t(n), skip}, m);
    EXPECT_LT(quick.points.size(), 600u);
}

TEST(GraphTraceTest, ValuesBeyondTheScaleLieOnTheEdge) {
    const TraceMapping m = box(100, 1, 3, 0, 50);
    EXPECT_EQ(m.y(80), 10);  // above graphmax: the top edge
    EXPECT_EQ(m.y(-7), 310); // below graphmin: the bottom edge
    EXPECT_EQ(m.y(25), 160);
    EXPECT_EQ(m.x(3), 156);
    // A range of 0 counts as 1: a constant reading in its own percentage range lies along the
    // bottom.
    const TraceMapping flat = box(100, 1, 3, 7.5, 7.5);
    EXPECT_EQ(flat.y(7.5), 310);
    // One sample has no extent: it stands at the left edge.
    EXPECT_EQ(box(100, 4, 4, 0, 1).x(4), 56);
}

TEST(GraphTraceTest, ExtremesOfTheWindowLeaveOutNoData) {
    const Series s = series(1, 100, [](qint64 n) { return n == 50 ? X : double(n); });
    const ValueExtremes e = window_extremes({s.sample, s.value, 0, 100}, 40, 60);
    EXPECT_TRUE(e.any);
    EXPECT_EQ(e.min, 40);
    EXPECT_EQ(e.max, 60);
    EXPECT_FALSE(window_extremes({s.sample, s.value, 0, 100}, 50, 50).any);
}

} // namespace
} // namespace zelk::test
