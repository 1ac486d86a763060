// The graph's window arithmetic: zoom in and out around the middle, the pans, fitting into the
// copy, the dragged band and the read-out's sample; and the shortcut menu as the user sees it.
#include "views/graph/graph_commands.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

TEST(GraphCommandsTest, ZoomInHalvesAroundTheMiddleDownToTenRows) {
    RowWindow w{1, 1000};
    w = zoom_in(w, 1000);
    EXPECT_EQ(w, (RowWindow{250, 750}));
    w = zoom_in(w, 1000);
    EXPECT_EQ(w, (RowWindow{375, 625}));
    std::vector<qint64> widths;
    w = RowWindow{1, 1000};
    for (int i = 0; i < 9; ++i) {
        w = zoom_in(w, 1000);
        widths.push_back(w.width());
    }
    EXPECT_EQ(widths, (std::vector<qint64>{500, 250, 125, 70, 40, 20, 10, 10, 10}));
    // After Clear Block (both rows 0) the window starts at row 1, ten rows wide.
    EXPECT_EQ(zoom_in({0, 0}, 1000), (RowWindow{1, 11}));
    // A copy of 5 rows cannot hold ten.
    EXPECT_EQ(zoom_in({1, 5}, 5), (RowWindow{1, 5}));
}

TEST(GraphCommandsTest, ZoomOutDoublesAndStopsAtTheEnds) {
    EXPECT_EQ(zoom_out({250, 750}, 1000), (RowWindow{1, 1000}));
    EXPECT_EQ(zoom_out({900, 950}, 1000), (RowWindow{875, 975}));
    EXPECT_EQ(zoom_out({960, 1000}, 1000), (RowWindow{920, 1000}));
    EXPECT_EQ(zoom_out({1, 30}, 1000), (RowWindow{1, 60}));
}

TEST(GraphCommandsTest, PansMoveTheWindowAndKeepItsWidth) {
    struct Case {
        GraphCommand command;
        RowWindow from, to;
    } cases[] = {
        {GraphCommand::PanLeft1, {101, 201}, {51, 151}},
        {GraphCommand::PanLeft3, {51, 151}, {1, 101}},
        {GraphCommand::PanRight1, {101, 201}, {151, 251}},
        {GraphCommand::PanLeft2, {101, 201}, {1, 101}},
        {GraphCommand::PanRight2, {850, 950}, {900, 1000}}, // stops at the last row
        {GraphCommand::PanRight3, {101, 201}, {900, 1000}},
        {GraphCommand::PanLeft1, {1, 1000}, {1, 1000}},
        {GraphCommand::PanRight2, {1, 5}, {1, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pan(c.from, c.command, c.from.end > 5 ? 1000 : 5), c.to)
            << graph_command_text(c.command) << " from " << c.from.start;
}

TEST(GraphCommandsTest, FitWindowKeepsTheWindowWithinTheCopy) {
    EXPECT_EQ(fit_window({-5, 5}, 1000), (RowWindow{1, 11}));
    EXPECT_EQ(fit_window({-5, 5}, 8), (RowWindow{1, 8}));
    EXPECT_EQ(fit_window({995, 1005}, 1000), (RowWindow{990, 1000}));
    EXPECT_EQ(fit_window({0, 2000}, 1000), (RowWindow{1, 1000}));
    EXPECT_EQ(round_width(62.5), 70);
    EXPECT_EQ(round_width(20), 20);
    EXPECT_EQ(round_width(3), 10);
    EXPECT_EQ(round_width(100.5), 100.5);
}

TEST(GraphCommandsTest, TheDraggedBandBecomesTheWindow) {
    // 1000 rows shown, a plot box 636 pixels wide; positions from the view window's left edge.
    const auto band = [](int press, int release) {
        return dragged_band(1, 999, press, release, 636, 1000);
    };
    EXPECT_EQ(band(300, 200), (RowWindow{236, 393}));
    EXPECT_EQ(band(200, 300), (RowWindow{236, 393}));
    EXPECT_EQ(band(200, 203), (RowWindow{236, 246}));  // widened to ten rows from its start
    EXPECT_EQ(band(300, 90), (RowWindow{1, 393}));     // 100 pixels or less: the window's start
    EXPECT_EQ(band(300, 900), (RowWindow{393, 1000})); // beyond the box: its right edge
    // Within a block of rows 101 to 201, the band is a share of the block.
    EXPECT_EQ(dragged_band(101, 100, 50, 686, 636, 1000), (RowWindow{101, 201}));
}

TEST(GraphCommandsTest, ReadoutGivesTheSampleDrawnUnderThePointer) {
    EXPECT_EQ(readout_sample(55, 55, 636, 1, 1000), 1);
    EXPECT_EQ(readout_sample(55 + 636, 55, 636, 1, 1000), 1000);
    EXPECT_EQ(readout_sample(55 + 318, 55, 636, 1, 1000), 500);
    EXPECT_EQ(readout_sample(55 + 318, 55, 636, 250, 750), 500);
}

TEST(GraphCommandsTest, TheShortcutMenuAndItsPanSubmenu) {
    QStringList bars;
    for (const GraphMenuEntry& e : graph_popup_entries())
        bars << (e.kind == GraphMenuEntry::Kind::Separator ? "-" : e.text);
    EXPECT_EQ(bars,
              (QStringList{"Zoom to Full", "Zoom In", "Zoom Out", "Redraw Graph", "-",
                           "Pecentage Scale", "Auto Scale", "Manual Scale...", "-", "Values View",
                           "Statistics View", "Graph View", "-", "Values and Statistics",
                           "Graph and Values", "Graph and Statistics", "-", "Pan"}));
    QStringList pans;
    for (const GraphMenuEntry& e : graph_pan_entries())
        if (e.kind == GraphMenuEntry::Kind::Command) pans << graph_command_text(e.command);
    EXPECT_EQ(pans, (QStringList{"Pan Left 3", "Pan Left 2", "Pan Left 1", "Pan Right 1",
                                 "Pan Right 2", "Pan Right 3"}));
    std::vector<int> layouts;
    for (const GraphMenuEntry& e : graph_popup_entries())
        if (e.kind == GraphMenuEntry::Kind::Layout) layouts.push_back(e.layout);
    EXPECT_EQ(layouts, (std::vector<int>{1, 2, 3, 4, 6, 5}));
    EXPECT_EQ(graph_command("Strict Numeric"), GraphCommand::StrictNumeric);
    EXPECT_FALSE(graph_command("Zoom Sideways").has_value());
}

} // namespace
} // namespace zelk::test
