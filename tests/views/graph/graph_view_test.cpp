// The graph panel's logic over a dataset view: the legend table, the three value scales, the
// time labels, the traces with their gaps, and zoom, pan and drag moving the view's block.
#include "app/options_model.h"
#include "app/publics.h"
#include "app/tables.h"
#include "platform/dbf/table.h"
#include "view_fixture.h"
#include "views/graph/graph_view.h"
#include "views/view_data.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

constexpr double X = kNoDataValue;

class GraphViewTest : public ViewTest {
  protected:
    // A view in `layout` and its graph, shown for the first time as the view shows it, at a
    // panel size whose plot box is 636 pixels wide once laid out again.
    void open(int layout = 3) {
        view_ = DatasetView::open(1, layout);
        ASSERT_NE(view_, nullptr) << s().publics().errormessage.data();
        view_->block_changed = [this] { ++block_changes_; };
        graph_ = std::make_unique<GraphView>(*view_);
        graph_->setup(QSize(794, 400));
        ASSERT_TRUE(graph_->makelegend()) << s().publics().errormessage.data();
        graph_->set_exists();
        graph_->graphresize(QSize(793, 400));
        graph_->resizelegend();
        graph_->update();
    }
    const ViewProperties& p() const { return view_->props(); }
    dbf::Table& legend_table() { return *s().tables().table(p().legendfilename); }

    // Three channels: air temperature as point, average, maximum and minimum, a constant level
    // and a humidity with a run of missing readings; `n` samples from `first`.
    void make_three(qint64 n = 1000, qint64 first = 1) {
        make_dataset("Three",
                     {{1, 15, "Air Temp", "C", 2, 3},
                      {2, 1, "Level", "mm", 1, 30},
                      {3, 1, "Humidity", "%RH", 0, 10}},
                     fixture_rows(first, n, 6, [first](qint64 s, int k) {
                         const double t = double(s - first);
                         switch (k) {
                         case 0:
                             return 12.3 + 15.5 * t / 999.0; // 12.3 .. 27.8
                         case 4:
                             return 5.5;
                         case 5:
                             return (s - first >= 300 && s - first < 320) ? X : 40 + t / 100;
                         default:
                             return 20 + double(k);
                         }
                     }));
    }

    std::unique_ptr<DatasetView> view_;
    std::unique_ptr<GraphView> graph_;
    int block_changes_ = 0;
};

TEST_F(GraphViewTest, TheLegendTableDescribesEveryReadingNoneDrawn) {
    make_three(10);
    open();
    const QByteArray alias = p().legendfilename;
    EXPECT_TRUE(alias.startsWith("templegend"));
    EXPECT_EQ(alias.size(), 18);
    const QString path = graph_->legend().path();
    EXPECT_EQ(QFileInfo(path).canonicalPath().toStdString(),
              QFileInfo(s().publics().folder_system).canonicalFilePath().toStdString());
    dbf::Table& t = legend_table();
    ASSERT_EQ(t.reccount(), 6);
    const char* names[] = {"Air Te:PNT", "Air Te:AVE", "Air Te:MAX",
                           "Air Te:MIN", "Level:PNT",  "Humidi:PNT"};
    for (int n = 1; n <= 6; ++n) {
        t.go(n);
        EXPECT_EQ(t.get("name").text(), names[n - 1]);
        EXPECT_FALSE(t.get("draw").logical());
        EXPECT_EQ(t.get("colour").integer(),
                  qint64(option_value(legend_colour_field(n).constData()).toDouble()));
        EXPECT_EQ(t.get("fieldname").text(), p().readings[size_t(n - 1)].column);
    }
    t.go(5);
    EXPECT_EQ(t.get("units").text(), "mm");
    EXPECT_EQ(t.get("decplaces").integer(), 1);
    // A newly shown graph draws nothing but its axes.
    EXPECT_TRUE(graph_->picture().traces.empty());
    EXPECT_EQ(graph_->picture().value_labels[0].text, "1.0");
    // Closing the view removes the legend table with the copy.
    graph_.reset();
    view_->discard();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(GraphViewTest, ColoursRepeatFromTheSixteenthRow) {
    struct Case {
        int row;
        const char* field;
    } cases[] = {{1, "graphcol1"},  {15, "graphcol15"}, {16, "graphcol1"},
                 {17, "graphcol2"}, {31, "graphcol16"}, {32, "graphcol1"}};
    for (const Case& c : cases)
        EXPECT_EQ(legend_colour_field(c.row), c.field) << c.row;
    EXPECT_EQ(colour_of(255 + 256 * 128 + 65536 * 7), QColor(255, 128, 7));
}

TEST_F(GraphViewTest, ADerivedDatasetsLegendNamesAreItsShortNames) {
    make_derived("join1.dds", {{"Temperature:Ave", 1, "C", 1}, {"Rainfall total", 2, "mm", 19}},
                 fixture_rows(
                     1, 4, 2, [](qint64 s, int) { return double(s); }, 300));
    open();
    EXPECT_EQ(graph_->legend().row(1).name, "Temperatu:Ave");
    EXPECT_EQ(graph_->legend().row(2).name, "Rainfall tot");
}

TEST_F(GraphViewTest, AutoScaleFitsTheReadingsShown) {
    make_three();
    open();
    graph_->pushed(1); // 12.3 .. 27.8
    EXPECT_NEAR(p().graphmax, 30, 1e-9);
    EXPECT_NEAR(p().graphmin, 10, 1e-9);
    EXPECT_EQ(graph_->picture().value_labels[0].text, "30");
    ASSERT_EQ(graph_->picture().traces.size(), 1u);
    graph_->pushed(5); // constant 5.5 as well
    EXPECT_NEAR(p().graphmin, 0, 1e-9);
    graph_->pushed(1);
    EXPECT_NEAR(p().graphmax, 6, 1e-9);
    EXPECT_NEAR(p().graphmin, 5, 1e-9);
    // The printout reads the flags and the extremes by row number.
    dbf::Table& t = legend_table();
    t.go(1);
    EXPECT_FALSE(t.get("draw").logical());
    EXPECT_NEAR(t.get("max").number(), 27.8, 1e-6);
    t.go(5);
    EXPECT_TRUE(t.get("draw").logical());
    EXPECT_NEAR(t.get("min").number(), 5.5, 1e-6);
    EXPECT_FALSE(s().publics().graph_redraw_flag);
}

TEST_F(GraphViewTest, PercentageScaleStretchesEachReadingOnItsOwn) {
    make_three();
    open();
    set_option("graphhispd", false);
    graph_->pushed(1);
    graph_->pushed(5);
    graph_->menureturn(GraphCommand::PercentFullScale);
    EXPECT_TRUE(p().graphpcrange);
    EXPECT_EQ(p().graphmax, 100);
    EXPECT_EQ(p().graphmin, 0);
    EXPECT_EQ(graph_->picture().value_labels[1].text, "90");
    const GraphGeometry& g = graph_->geometry();
    const std::vector<GraphTrace>& traces = graph_->picture().traces;
    ASSERT_EQ(traces.size(), 2u);
    // The ramp from its own smallest value at the bottom to its largest at the top; the
    // constant reading along the bottom edge.
    EXPECT_EQ(traces[0].path.points.front(), QPoint(g.box_left, g.box_bottom()));
    EXPECT_EQ(traces[0].path.points.back(), QPoint(g.box_right(), g.box_top));
    for (const QPoint& pt : traces[1].path.points)
        EXPECT_EQ(pt.y(), g.box_bottom());
    graph_->menureturn(GraphCommand::StrictNumeric);
    EXPECT_FALSE(p().graphpcrange);
    EXPECT_NEAR(p().graphmax, 30, 1e-9);
}

TEST_F(GraphViewTest, ManualScaleClipsAndCancelKeepsOrLeavesTheMode) {
    make_three();
    open();
    set_option("graphhispd", false);
    graph_->pushed(1);
    graph_->ask_manual_scale = [](double, double) { return ScalePair{20, 15}; };
    graph_->menureturn(GraphCommand::ManualScale);
    EXPECT_TRUE(p().graphmanual);
    EXPECT_EQ(graph_->picture().value_labels[0].text, "20.0");
    const GraphGeometry& g = graph_->geometry();
    for (const QPoint& pt : graph_->picture().traces[0].path.points) {
        EXPECT_GE(pt.y(), g.box_top);
        EXPECT_LE(pt.y(), g.box_bottom());
    }
    EXPECT_EQ(graph_->picture().traces[0].path.points.back().y(), g.box_top);
    EXPECT_EQ(graph_->picture().traces[0].path.points.front().y(), g.box_bottom());

    // Cancel hands back the values the dialog was given.
    graph_->ask_manual_scale = [](double high, double low) { return ScalePair{high, low}; };
    graph_->menureturn(GraphCommand::ManualScale);
    EXPECT_TRUE(p().graphmanual); // manual stays manual
    graph_->menureturn(GraphCommand::StrictNumeric);
    graph_->menureturn(GraphCommand::ManualScale);
    EXPECT_FALSE(p().graphmanual); // auto stays auto
    EXPECT_NEAR(p().graphmax, 30, 1e-9);
    // The dialog's fields round the bounds they were given: a hair's difference is no change.
    graph_->ask_manual_scale = [](double high, double low) {
        return ScalePair{high * (1 + 1e-15), low + 1e-17};
    };
    graph_->menureturn(GraphCommand::ManualScale);
    EXPECT_FALSE(p().graphmanual);
    graph_->menureturn(GraphCommand::PercentFullScale);
    graph_->menureturn(GraphCommand::ManualScale);
    EXPECT_FALSE(p().graphpcrange); // percentage goes back to auto
    EXPECT_FALSE(p().graphmanual);
    EXPECT_NEAR(p().graphmax, 30, 1e-9);
}

TEST_F(GraphViewTest, ZoomAndPanMoveTheViewsBlock) {
    make_three(1000, 101);
    open();
    graph_->menureturn(GraphCommand::ZoomIn);
    EXPECT_EQ(p().viewblockstartrec, 250);
    EXPECT_EQ(p().viewblockendrec, 750);
    EXPECT_EQ(p().viewblockstartnum, 101 + 249);
    EXPECT_EQ(p().viewblockendnum, 101 + 749);
    EXPECT_EQ(graph_->datarange(), 500);
    EXPECT_EQ(block_changes_, 1);
    // The graph shows the block: its first time label is the block's first sample.
    EXPECT_EQ(graph_->first_shown(), 350);
    EXPECT_EQ(graph_->picture().sample_labels[0], "350");
    EXPECT_EQ(graph_->picture().sample_labels[10], "850");

    graph_->menureturn(GraphCommand::ZoomOut);
    EXPECT_EQ(p().viewblockstartrec, 1);
    EXPECT_EQ(p().viewblockendrec, 1000);

    // Zoom to Full clears the block and shows every row, so Zoom Out has nothing to do and
    // Zoom In starts from the middle again.
    graph_->menureturn(GraphCommand::ZoomFull);
    EXPECT_EQ(p().viewblockstartnum, 0);
    EXPECT_EQ(p().viewblockendnum, 0);
    EXPECT_EQ(p().viewblocksamples, 0);
    EXPECT_FALSE(p().viewblockstartdatetime.isValid());
    EXPECT_EQ(p().viewblockstartrec, 1);
    EXPECT_EQ(p().viewblockendrec, 1000);
    EXPECT_EQ(graph_->picture().sample_labels[0], "101");
    const int updates = graph_->updates();
    const int changes = block_changes_;
    graph_->menureturn(GraphCommand::ZoomOut);
    EXPECT_EQ(graph_->updates(), updates + 1);
    EXPECT_EQ(block_changes_, changes);
    graph_->menureturn(GraphCommand::ZoomIn);
    EXPECT_EQ(p().viewblockstartrec, 250);

    // After the view's Clear Block the window is ten rows from the first.
    view_->ViewClearBlock();
    graph_->menureturn(GraphCommand::ZoomIn);
    EXPECT_EQ(p().viewblockstartrec, 1);
    EXPECT_EQ(p().viewblockendrec, 11);

    graph_->menureturn(GraphCommand::ZoomFull);
    // Panning a graph that shows all rows marks a block of all rows.
    graph_->menureturn(GraphCommand::PanLeft1);
    EXPECT_EQ(p().viewblockstartnum, 101);
    EXPECT_EQ(p().viewblockendnum, 1100);
    EXPECT_TRUE(p().block_marked());
}

TEST_F(GraphViewTest, TheDraggedBandBecomesTheBlock) {
    make_three();
    open();
    ASSERT_EQ(graph_->geometry().box_width, 636);
    graph_->drag(300, 200);
    EXPECT_EQ(p().viewblockstartrec, 236);
    EXPECT_EQ(p().viewblockendrec, 393);
    EXPECT_EQ(p().viewblockstartdatetime, kFirstSampleTime.addSecs(235 * 600));
    graph_->drag(50, 686); // the whole box again: the same block
    EXPECT_EQ(p().viewblockstartrec, 236);
    EXPECT_EQ(p().viewblockendrec, 393);
    graph_->drag(300, 90);
    EXPECT_EQ(p().viewblockstartrec, 236);
    EXPECT_EQ(p().viewblockendrec, 236 + 70); // 61 rows of the block, widened to 70
}

TEST_F(GraphViewTest, ARedrawLeavesTheCurrentRowAndTheReadoutMovesIt) {
    make_three();
    open();
    view_->set_current_row(37);
    graph_->pushed(1);
    graph_->menureturn(GraphCommand::ZoomIn);
    EXPECT_EQ(view_->current_row(), 37);

    const GraphGeometry& g = graph_->geometry();
    const DateTimeFormat& f = s().app().environment.date_time;
    GraphView::Readout r = graph_->readout(g.box_right());
    EXPECT_EQ(r.sample, 750);
    EXPECT_EQ(view_->current_row(), 750);
    const QDateTime at = kFirstSampleTime.addSecs(749 * 600);
    EXPECT_EQ(r.text1, "750  " + f.time_text(at.time()));
    EXPECT_EQ(r.text2, f.date_text(at.date()));
    EXPECT_EQ(graph_->readout(g.box_left).sample, 250);
    // The value line of the legend follows the current row.
    EXPECT_EQ(graph_->value_line(5), "5.5 mm");
    view_->set_current_row(310);
    EXPECT_EQ(graph_->value_line(6), "No Data");
}

TEST_F(GraphViewTest, ValueLinesRoundToTheReadingsDecimals) {
    make_dataset("Rounding",
                 {{1, 1, "Water",
                   "\xb0"
                   "C",
                   2, 3}},
                 fixture_rows(1, 3, 1, [](qint64 s, int) { return s == 3 ? X : 21.456; }));
    open();
    view_->set_current_row(1);
    EXPECT_EQ(graph_->value_line(1), QString::fromUtf8("21.46 °C"));
    view_->set_current_row(3);
    EXPECT_EQ(graph_->value_line(1), "No Data");
}

TEST_F(GraphViewTest, GapsInTheDataAndInTheSampleNumbers) {
    // Samples 1 to 500 and 600 to 699; the level has no reading from 50 to 59 and at the end.
    std::vector<FixtureRow> rows =
        fixture_rows(1, 500, 1, [](qint64 s, int) { return s >= 50 && s < 60 ? X : double(s); });
    for (FixtureRow& r : fixture_rows(600, 100, 1, [](qint64 s, int) { return s > 690 ? X : 1.0; }))
        rows.push_back({r.sample, r.time.addSecs(500 * 600), r.si});
    make_dataset("Gaps", {{1, 1, "Level", "mm", 1, 30}}, rows);
    open();
    set_option("graphhispd", false);
    graph_->pushed(1);
    const TracePath& path = graph_->picture().traces.at(0).path;
    ASSERT_EQ(path.runs(), 2u);
    // The second line ends at sample 690, the last with a reading.
    EXPECT_EQ(path.points.back().x(), graph_->geometry().box_left + 689 * 636 / 698);
    // A time label on a number no row carries has an empty date and time.
    EXPECT_EQ(graph_->picture().sample_labels[8], "559");
    EXPECT_EQ(graph_->picture().date_labels[8], "");
    EXPECT_EQ(graph_->picture().time_labels[8], "");
    EXPECT_FALSE(graph_->picture().date_labels[9].isEmpty());
    // The read-out over a missing number shows the next sample that exists.
    const GraphGeometry& g = graph_->geometry();
    const GraphView::Readout r = graph_->readout(g.box_left + 8 * g.box_width / 10);
    EXPECT_EQ(r.sample, 600);
    EXPECT_EQ(view_->current_sample(), 600);
}

TEST_F(GraphViewTest, AViewWithoutSamplesOrWithOneDrawsOnlyWhatItHas) {
    make_dataset("No samples", {{1, 1, "Level", "mm", 1, 30}}, {});
    open();
    graph_->pushed(1);
    for (GraphCommand c : {GraphCommand::ZoomIn, GraphCommand::PanRight2, GraphCommand::ZoomFull,
                           GraphCommand::PercentFullScale})
        graph_->menureturn(c);
    graph_->drag(100, 300);
    EXPECT_TRUE(graph_->picture().traces.at(0).path.empty());
    EXPECT_EQ(graph_->readout(graph_->geometry().box_left).sample, 0);
    EXPECT_EQ(graph_->value_line(1), "");

    make_dataset("One", {{1, 1, "Level", "mm", 1, 30}},
                 fixture_rows(5, 1, 1, [](qint64, int) { return 2.5; }));
    open();
    graph_->pushed(1);
    const TracePath& one = graph_->picture().traces.at(0).path;
    ASSERT_EQ(one.points.size(), 1u);
    EXPECT_EQ(one.points[0].x(), graph_->geometry().box_left);
    EXPECT_EQ(graph_->picture().sample_labels[10], "5");
    graph_->menureturn(GraphCommand::ZoomIn);
    EXPECT_EQ(p().viewblockstartrec, 1);
    EXPECT_EQ(p().viewblockendrec, 1);
    EXPECT_EQ(graph_->readout(graph_->geometry().box_right()).sample, 5);
}

TEST_F(GraphViewTest, NothingIsDrawnInTheLayoutsWithoutAGraph) {
    make_three(20);
    open(1);
    const int updates = graph_->updates();
    graph_->update();
    EXPECT_EQ(graph_->updates(), updates);
}

} // namespace
} // namespace zelk::test
