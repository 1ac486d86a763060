// The graph window's logic: the value limits and positions in the three scales, the band and
// wheel zooms, the pans, the pointer read-out, the print hand-over, and the cost of a drawing
// over two million samples.
#include "app/publics.h"
#include "link/dataset_procedures.h"
#include "zelk2_fixture.h"
#include "zelkmod/button_bars.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/zelk2_graph.h"

#include <QElapsedTimer>

namespace zelk::test {
namespace {

constexpr int kLeft = 80, kTop = 13, kWidth = 640, kHeight = 430;

class GraphTest : public Zelk2Test {
  protected:
    // One sample a minute from 06:00 to 15:00 of 2 May.
    void load(std::function<double(qint64, int)> value, int channels = 1, qint64 samples = 541) {
        Z2Dataset d;
        d.channels.clear();
        for (int n = 1; n <= channels; ++n)
            d.channels.push_back({n, "Ch" + QByteArray::number(n), "m", 2, 30, 0x10});
        d.rows = periodic_rows(samples, at(2, 6, 0), 60, channels, value);
        load_logger_dataset(add_dataset(d));
        ASSERT_TRUE(may_graph());
        graph_ = std::make_unique<Zelk2GraphModel>(zelk2().dataset);
        graph_->open(QRect(kLeft, kTop, kWidth, kHeight));
    }
    Zelk2GraphModel& g() { return *graph_; }
    static qint64 ms(const QDateTime& t) { return dbf::Value(t).msecs(); }
    void span(const QDateTime& from, const QDateTime& to) {
        zelk2().dataset.set_filter(from, to);
        g().graph_from = ms(from);
        g().graph_to = ms(to);
    }
    std::unique_ptr<Zelk2GraphModel> graph_;
};

TEST_F(GraphTest, AutoLimitsStepBelowAZeroLowestForSmallSpans) {
    struct Case {
        double low, high, graphmin;
    };
    for (const Case c : {Case{0, 0.05, -0.0001}, Case{0, 0.5, -0.001}, Case{0, 5, -0.01},
                         Case{0, 50, -0.1}, Case{0, 150, 0}, Case{0.5, 0.55, 0.5}}) {
        load([&](qint64 i, int) { return i % 2 ? c.low : c.high; });
        g().set_channel(1, true);
        g().calc_max_min();
        EXPECT_DOUBLE_EQ(g().graphmin, c.graphmin) << c.low << " " << c.high;
        EXPECT_DOUBLE_EQ(g().graphmax, c.high);
    }
}

TEST_F(GraphTest, TheScalesPlaceValuesAndLabelThem) {
    load([](qint64 i, int k) { return k == 1 ? 5.0 : (i == 2 ? kNoData : double(i)); }, 2);
    // Nothing switched on: blank labels, nothing drawn.
    g().draw_graphs();
    EXPECT_EQ(g().top_label, "");
    EXPECT_TRUE(g().traces().empty());

    // A constant 5 widens to 4 .. 6, labelled with one decimal.
    g().set_channel(1, true);
    g().draw_graphs();
    EXPECT_EQ(g().top_label, "6.0");
    EXPECT_EQ(g().middle_label, "5.0");
    EXPECT_EQ(g().bottom_label, "4.0");
    EXPECT_DOUBLE_EQ(app_.publics.min_chx, 4);
    EXPECT_EQ(app_.publics.min_dt, at(2, 6, 0));
    EXPECT_EQ(app_.publics.max_dt, at(2, 15, 0));
    ASSERT_EQ(g().traces().size(), 1u);
    EXPECT_EQ(g().traces()[0].colour, QColor(0, 0, 255));

    // The no-reading value is left out of the limits and drawn on the bottom edge.
    g().set_channel(1, false);
    g().set_channel(2, true);
    g().draw_graphs();
    EXPECT_DOUBLE_EQ(g().graphmin, 1);
    EXPECT_EQ(g().top_label, "541");
    std::vector<bool> flags = g().leave_graph_arrays();
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[1]);
    EXPECT_EQ(flags.size(), 30u);
    const auto& points = graph_arrays().graph[2];
    ASSERT_EQ(points.size(), 541u);
    EXPECT_DOUBLE_EQ(points[1][1], 100); // the no-reading sample
    EXPECT_DOUBLE_EQ(points[0][1], 100); // the lowest value
    EXPECT_DOUBLE_EQ(points[540][1], 0);
    EXPECT_DOUBLE_EQ(points[0][0], 0);
    EXPECT_DOUBLE_EQ(points[540][0], 100);

    // Percentage: each channel over its own range, the no-reading value included; a constant
    // channel along the middle.
    g().scale = Zelk2Scale::Percentage;
    g().set_channel(1, true);
    g().draw_graphs();
    EXPECT_EQ(g().top_label, "100%");
    EXPECT_EQ(g().bottom_label, "0%");
    g().leave_graph_arrays();
    EXPECT_DOUBLE_EQ(graph_arrays().graph[1][7][1], 50);
    EXPECT_DOUBLE_EQ(graph_arrays().graph[2][1][1], 100);
    EXPECT_NEAR(graph_arrays().graph[2][0][1], 0, 1e-3); // 1 is near the top of -999999999 .. 541

    // Manual: the limits as given, positions unclipped, labels never blank.
    g().scale = Zelk2Scale::Manual;
    app_.publics.graph_manual_max = 300;
    app_.publics.graph_manual_min = 100;
    g().draw_graphs();
    EXPECT_EQ(g().top_label, "300");
    g().leave_graph_arrays();
    EXPECT_DOUBLE_EQ(graph_arrays().graph[2][540][1], 100 - (541.0 - 100) / 200 * 100);
}

TEST_F(GraphTest, AWheelTurnBackFromAnHourShowsFourHoursCutToTheData) {
    load([](qint64 i, int) { return double(i % 17); });
    g().set_channel(1, true);
    span(at(2, 10, 0), at(2, 11, 0));
    ASSERT_TRUE(g().wheel(false, kLeft + 100));
    EXPECT_EQ(g().graph_from, ms(at(2, 8, 30)));
    EXPECT_EQ(g().graph_to, ms(at(2, 12, 30)));
    EXPECT_TRUE(g().pans_shown);
    EXPECT_EQ(zelk2().dataset.filter_from(), ms(at(2, 8, 30)));
    EXPECT_EQ(g().from_label(), "02/05/2024 08:30:00");
    // Near the data's start the new span is cut to the first sample.
    span(at(2, 6, 30), at(2, 8, 30));
    ASSERT_TRUE(g().wheel(false, kLeft));
    EXPECT_EQ(g().graph_from, ms(at(2, 6, 0)));
    EXPECT_EQ(g().graph_to, ms(at(2, 11, 30))); // four spans from the uncut start
    span(at(2, 13, 0), at(2, 14, 0));
    ASSERT_TRUE(g().wheel(false, kLeft));
    EXPECT_EQ(g().graph_to, ms(at(2, 15, 0)));
}

TEST_F(GraphTest, AWheelTurnForwardShowsTheQuarterUnderThePointer) {
    load([](qint64 i, int) { return double(i % 17); });
    span(at(2, 10, 0), at(2, 14, 0));
    ASSERT_TRUE(g().wheel(true, kLeft + kWidth - 10));
    EXPECT_EQ(g().graph_from, ms(at(2, 13, 0)));
    EXPECT_EQ(g().graph_to, ms(at(2, 14, 0)));
    span(at(2, 10, 0), at(2, 14, 0));
    ASSERT_TRUE(g().wheel(true, kLeft + 10));
    EXPECT_EQ(g().graph_to, ms(at(2, 11, 0)));
    // Zoomed in until one sample is left: refused, the span stays.
    span(at(2, 10, 0), at(2, 10, 2));
    EXPECT_FALSE(g().wheel(true, kLeft + 10));
    EXPECT_EQ(g().graph_to, ms(at(2, 10, 2)));
}

TEST_F(GraphTest, PansKeepTheSpanInsideTheData) {
    load([](qint64 i, int) { return double(i); });
    span(at(2, 6, 30), at(2, 7, 30));
    ASSERT_TRUE(g().pan(PanPicture::Back));
    EXPECT_EQ(g().graph_from, ms(at(2, 6, 0)));
    EXPECT_EQ(g().graph_to, ms(at(2, 7, 0)));
    span(at(2, 14, 0), at(2, 14, 40));
    ASSERT_TRUE(g().pan(PanPicture::Forward));
    EXPECT_EQ(g().graph_from, ms(at(2, 14, 20)));
    EXPECT_EQ(g().graph_to, ms(at(2, 15, 0)));
    ASSERT_TRUE(g().pan(PanPicture::First));
    EXPECT_EQ(g().graph_to, ms(at(2, 6, 40)));
    ASSERT_TRUE(g().pan(PanPicture::Last));
    EXPECT_EQ(g().graph_from, ms(at(2, 14, 20)));
    EXPECT_FALSE(g().pans_shown); // pans never show the pictures themselves
    g().full_zoom_out();
    EXPECT_FALSE(zelk2().dataset.filtered());
    EXPECT_EQ(g().graph_from, ms(at(2, 6, 0)));
}

TEST_F(GraphTest, ABandZoomsToTheStretchItCovers) {
    load([](qint64 i, int) { return double(i); });
    // The whole nine hours over 640 pixels: a band from a tenth across, half the box wide.
    ASSERT_TRUE(g().zoom_band(kLeft + kWidth / 10, kWidth / 2));
    EXPECT_EQ(g().graph_from, ms(at(2, 6, 54)));
    EXPECT_EQ(g().graph_to, ms(at(2, 11, 24)));
    EXPECT_TRUE(g().pans_shown);
    EXPECT_EQ(g().band_readout(kLeft + 1, kLeft + kWidth + 1),
              "Zoom from 02/05/2024 06:54:00 to 02/05/2024 11:24:00");
}

TEST_F(GraphTest, ThePointerReadsEachChannelAtTheNextRow) {
    load([](qint64 i, int k) { return k == 2 && i == 61 ? kNoData : i * 0.5 + k; }, 2);
    span(at(2, 7, 0), at(2, 8, 0));
    Zelk2GraphModel::Readout r = g().readout(kLeft + 1);
    EXPECT_EQ(r.text, "Pointer at 02/05/2024 07:00:00");
    ASSERT_EQ(r.values.size(), 2u);
    EXPECT_EQ(r.values[0], "31.50 m");
    EXPECT_EQ(r.values[1], "No Data");
    EXPECT_TRUE(zelk2().dataset.dt_order());
    // Past the last row nothing is read.
    span(at(2, 15, 0), at(2, 16, 0));
    r = g().readout(kLeft + kWidth);
    EXPECT_EQ(r.values[0], "");
}

TEST_F(GraphTest, TwelveChannelsScrollTheLegend) {
    EXPECT_TRUE(Zelk2GraphModel::legend_item_shown(2, 1));
    EXPECT_TRUE(Zelk2GraphModel::legend_item_shown(11, 1));
    EXPECT_FALSE(Zelk2GraphModel::legend_item_shown(1, 1));
    EXPECT_FALSE(Zelk2GraphModel::legend_item_shown(12, 1));
    EXPECT_EQ(Zelk2GraphModel::legend_item_top(2, 1), 13);
    EXPECT_EQ(zelk2_trace_colour(6), QColor(255, 128, 0));
    EXPECT_EQ(zelk2_trace_colour(14), QColor(0, 0, 255));
    EXPECT_EQ(zelk2_trace_colour(16), QColor(0, 0, 0));
}

TEST_F(GraphTest, TwoMillionSamplesRedrawInAFewPixelColumnsOfPoints) {
    load([](qint64 i, int) { return double((i * 7919) % 1000) / 10; }, 1, 2000000);
    g().set_channel(1, true);
    QElapsedTimer clock;
    clock.start();
    g().draw_graphs(); // reads the column once
    const qint64 first = clock.restart();
    g().draw_graphs();
    const qint64 full = clock.restart();
    span(at(2, 6, 0), at(30, 0, 0));
    ASSERT_TRUE(g().wheel(true, kLeft));
    const qint64 zoomed = clock.elapsed();
    ASSERT_EQ(g().traces().size(), 1u);
    EXPECT_LE(g().traces()[0].path.points.size(), size_t(4 * (kWidth + 1)));
    // Fluid: a redraw of the whole two million well under half a second (the sanitizer's
    // instrumented build runs some four times slower).
#if defined(__SANITIZE_ADDRESS__)
    constexpr qint64 kFluidMs = 4 * 500;
#else
    constexpr qint64 kFluidMs = 500;
#endif
    EXPECT_LT(full, kFluidMs);
    EXPECT_LT(zoomed, kFluidMs);
    std::printf("two million samples: first drawing %lld ms, redraw %lld ms, zoomed %lld ms\n",
                (long long)first, (long long)full, (long long)zoomed);
}

} // namespace
} // namespace zelk::test
