// The Print window's logic: the report kinds a view offers and the controls they enable, the
// channel chooser's limit, the columns put into valreport (by exact title, the first five, a
// derived dataset's own), the layout of a run, and the preview windows' arithmetic.
#include "app/publics.h"
#include "output/graph_listener.h"
#include "output/preview_geometry.h"
#include "output/print_report.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Plain functions and small value types are tested here without a window, in the order of a
// printout: what a view kind offers, which channels are picked, how fill_valreport turns the pick
// into the valreport array, which layout and paper a run takes, and how the previews size, zoom
// and page. Publics is the shared state: fill_valreport reads its report arrays and writes
// valreport, and report_layout reads reportheadings. seven_channels and copy_fields describe the
// same table and have to change together.
TEST(PrintKinds, EachViewKindOffersItsReportsAndControls) {
    struct Case {
        int viewtype;
        bool values, statistics, graph;
        ReportKind chosen;
        bool range, channels, colour;
    };
    using K = ReportKind;
    // The expected controls follow from the kinds offered: range goes with values, channels with
    // values or statistics, and colour with a graph. The report chosen at first is the values one
    // for 7 but the graph for 6, which also has values.
    const Case cases[] = {
        {1, true, false, false, K::Values, true, true, false},
        {2, false, true, false, K::Statistics, false, true, false},
        {3, false, false, true, K::Graph, false, false, true},
        {4, true, true, false, K::Values, true, true, false},
        {5, false, true, true, K::Graph, false, true, true},
        {6, true, false, true, K::Graph, true, true, true},
        {7, true, true, true, K::Values, true, true, true},
    };
    for (const Case& c : cases) {
        const OfferedReports o = offered_reports(c.viewtype);
        EXPECT_EQ(o.values, c.values) << c.viewtype;
        EXPECT_EQ(o.statistics, c.statistics) << c.viewtype;
        EXPECT_EQ(o.graph, c.graph) << c.viewtype;
        EXPECT_EQ(o.chosen, c.chosen) << c.viewtype;
        const KindControls k = opening_controls(c.viewtype);
        EXPECT_EQ(k.range, c.range) << c.viewtype;
        EXPECT_EQ(k.channels, c.channels) << c.viewtype;
        EXPECT_EQ(k.colour, c.colour) << c.viewtype;
    }
    // A statistics view opens with the channel choice on, as case 2 shows, while the rule for the
    // statistics kind by itself turns all three off.
    const KindControls stats = kind_controls(K::Statistics);
    EXPECT_FALSE(stats.range || stats.channels || stats.colour);
    const KindControls graph = kind_controls(K::Graph);
    EXPECT_TRUE(graph.colour);
    EXPECT_FALSE(graph.range || graph.channels);
}

TEST(ChannelChooser, AFifthChannelIsRefusedAndOrderIsKept) {
    ChannelChooser c;
    c.fill({"A:PNT", "B:PNT", "C:PNT", "D:PNT", "E:PNT", "F:PNT"});
    for (const char* t : {"D:PNT", "A:PNT", "F:PNT", "B:PNT"})
        EXPECT_TRUE(c.choose(t)) << t;
    EXPECT_FALSE(c.choose("C:PNT"));
    EXPECT_EQ(c.chosen(), (std::vector<QByteArray>{"D:PNT", "A:PNT", "F:PNT", "B:PNT"}));
    EXPECT_TRUE(c.unchoose("A:PNT"));
    // A goes back to its place from fill and not to the end.
    EXPECT_EQ(c.available(), (std::vector<QByteArray>{"A:PNT", "C:PNT", "E:PNT"}));
    // Only three are chosen now, so there is room; this one is refused because the title is not in
    // the list given to fill.
    EXPECT_FALSE(c.choose("Z:PNT"));
}

// Seven channels of a logger dataset: copy columns Sample, DateTime, 7 raw, 7 converted.
Publics seven_channels() {
    Publics p;
    for (int k = 1; k <= 7; ++k) {
        p.reportlong.push_back(k == 2   ? "Temp 2:PNT"
                               : k == 1 ? "Temp:PNT"
                                        : "Ch" + QByteArray::number(k) + ":PNT");
        p.reportunits.push_back("u" + QByteArray::number(k));
        p.reportdecimalplace.push_back(k % 3);
        // Field numbers count from 1: Sample and DateTime are 1 and 2, the raw columns 3 to 9 and
        // the converted ones 10 to 16. Channel 1 thus has 10, which is SI1PNT in copy_fields.
        p.reportfieldnumber.push_back(9 + k);
        p.reportfieldnumberstat.push_back(k);
    }
    return p;
}

QList<QByteArray> copy_fields() {
    QList<QByteArray> f{"SAMPLE", "DATETIME"};
    for (int k = 1; k <= 7; ++k)
        f << "RAW" + QByteArray::number(k);
    for (int k = 1; k <= 7; ++k)
        f << "SI" + QByteArray::number(k) + "PNT";
    return f;
}

TEST(Valreport, ChosenTitlesAreMatchedExactly) {
    Publics p = seven_channels();
    // Column 6 is the last of the five channel columns, 2 to 6. With two channels chosen it must
    // end up blank, or a title from an earlier run would stay in the report.
    p.valreport[0][6] = "left over";
    fill_valreport(ReportKind::Values, {"Temp:PNT", "Ch5:PNT"}, false, copy_fields(), {}, p);
    // The rows of valreport are title, field name, unit and decimals, the last as text.
    EXPECT_EQ(p.valreport[0][2], "Temp:PNT");
    EXPECT_EQ(p.valreport[1][2], "SI1PNT"); // not Temp 2's column
    EXPECT_EQ(p.valreport[2][2], "u1");
    EXPECT_EQ(p.valreport[3][2], "1");
    EXPECT_EQ(p.valreport[1][3], "SI5PNT");
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(p.valreport[r][6], " ");
    EXPECT_EQ(p.valreport[0][0], "Samples");
}

TEST(Valreport, WithoutAChoiceTheFirstFiveOfTheirTable) {
    Publics p = seven_channels();
    fill_valreport(ReportKind::Values, {}, false, copy_fields(), {}, p);
    EXPECT_EQ(p.valreport[0][6], "Ch5:PNT");
    EXPECT_EQ(p.valreport[1][6], "SI5PNT");
    // The statistics table: one text column per channel and Type.
    QList<QByteArray> stat{"SI1PNT", "SI2PNT", "SI3PNT", "TYPE"};
    fill_valreport(ReportKind::Statistics, {}, false, copy_fields(), stat, p);
    EXPECT_EQ(p.valreport[1][4], "SI3PNT");
    // The fill before this one left Ch4 in column 5. The fourth field of the statistics table is
    // TYPE and not a channel, so the column has to be blanked.
    EXPECT_EQ(p.valreport[0][5], " ");
    // A derived dataset: Sample, Datetime, D1 .. D2 and the memo.
    Publics d;
    d.reportlong = {"Inflow", "Outflow"};
    d.reportunits = {"L/s", "L/s"};
    d.reportdecimalplace = {1, 2};
    d.reportfieldnumber = {3, 4};
    fill_valreport(ReportKind::Values, {}, true, {"SAMPLE", "DATETIME", "D1", "D2", "DDS"}, {}, d);
    // Field numbers 3 and 4 lead to D1 and D2; the memo DDS has no number and gets no column.
    EXPECT_EQ(d.valreport[1][2], "D1");
    EXPECT_EQ(d.valreport[1][3], "D2");
    EXPECT_EQ(d.valreport[0][4], " ");
}

TEST(ReportLayouts, PrintIsA4AndAPreviewFollowsThePaperSetting) {
    Publics p;
    p.reportheadings[12] = 100;
    p.reportheadings[14] = 200;
    using L = ReportLayout;
    // The second argument is true for a printout and false for a preview, the fourth is the A4
    // setting and the fifth tells of a marked block.
    EXPECT_EQ(report_layout(ReportKind::Values, true, p, true, false), L::valuesreport);
    EXPECT_EQ(report_layout(ReportKind::Values, false, p, true, false), L::valuesreport1);
    EXPECT_EQ(report_layout(ReportKind::Values, false, p, false, false), L::valuesreport1_letter);
    EXPECT_EQ(report_layout(ReportKind::Statistics, true, p, false, true), L::statsreport);
    EXPECT_EQ(report_layout(ReportKind::Statistics, false, p, false, false), L::statsreport_letter);
    p.reportheadings[14] = 100; // a block of one sample reports every sample
    EXPECT_EQ(report_layout(ReportKind::Values, true, p, true, true), L::valuesreport1);
    EXPECT_STREQ(layout_name(L::valuesreport1_letter), "valuesreport1_letter");
    // Paper sizes are in 960ths of an inch, so 8.5 inches make 8160.
    EXPECT_NEAR(layout_paper(L::statsreport_letter).width(), 8.5 * 960, 1);
    EXPECT_NEAR(layout_paper(L::valuesreport).height(), 297 / 25.4 * 960, 1);
}

TEST(PrintWindowArgs, TheToolbarsEightArguments) {
    const PrintWindowArgs a =
        PrintWindowArgs::from({QByteArray("tempab12cd34"), QByteArray("Site"), 5,
                               QByteArray("templegendx"), 30.0, 10.0, true, false});
    EXPECT_EQ(a.filename, "tempab12cd34");
    EXPECT_EQ(a.viewtype, 5);
    EXPECT_EQ(a.legendfilename, "templegendx");
    EXPECT_DOUBLE_EQ(a.graphmax, 30);
    EXPECT_DOUBLE_EQ(a.graphmin, 10);
    EXPECT_TRUE(a.graphpcrange);
    EXPECT_FALSE(a.is_dds);
}

TEST(GraphListener, ColoursAndColourFields) {
    EXPECT_EQ(CreateColor(0), 0xFF000000u);
    // Red is the lowest byte of the input, while the result has alpha on top, then red, green and
    // blue: 255, 128 and 1 become FF, 80 and 01.
    EXPECT_EQ(CreateColor(255 + 256 * 128 + 65536 * 1), 0xFFFF8001u);
    EXPECT_EQ(CreateColor(255, 0x40), 0x40FF0000u);
    EXPECT_EQ(print_colour_field(3), "graphcol3");
    EXPECT_EQ(print_colour_field(15), "graphcol15");
    // Numbers above 16 share the field of 16.
    EXPECT_EQ(print_colour_field(17), "graphcol16");
    EXPECT_EQ(print_colour_field(30), "graphcol16");
}

TEST(PreviewGeometry, WindowSizesByTheScreenHeight) {
    // The wide window is the height times about 1.414, the ratio of A4's sides: 650 gives 919.
    EXPECT_EQ(preview_window_size(768, true), QSize(919, 650));
    EXPECT_EQ(preview_window_size(768, false), QSize(650, 650));
    EXPECT_EQ(preview_window_size(480, false), QSize(400, 400));
    EXPECT_EQ(preview_window_size(1200, true), QSize(1414, 1000));
    EXPECT_FALSE(preview_window_size(800, true).has_value()); // the designed size
    // A page 8.5 inches wide at 200%.
    EXPECT_EQ(page_area_size(QSizeF(8.5 * 960, 11 * 960), 2).width(), 1632);
    EXPECT_EQ(page_area_size(QSizeF(8.5 * 960, 11 * 960), 0.5), QSize(408, 528));
}

TEST(PreviewGeometry, ZoomStepsPanAndPages) {
    // The flag is true for zooming out and false for zooming in; at either end of the list the
    // zoom stays where it is.
    EXPECT_EQ(zoom_step("500%", false), "500%");
    EXPECT_EQ(zoom_step("500%", true), "200%");
    EXPECT_EQ(zoom_step("50%", true), "50%");
    EXPECT_EQ(zoom_step("100%", false), "200%");
    EXPECT_DOUBLE_EQ(zoom_factor("50%"), 0.5);
    // Dragging 100 pixels to the left moves the view 100 to the right.
    EXPECT_EQ(panned_origin(QPoint(40, 0), QPoint(300, 200), QPoint(200, 200)), QPoint(140, 0));
    EXPECT_EQ(page_after(PageButton::Next, 5, 5), 5);
    EXPECT_EQ(page_after(PageButton::Previous, 1, 5), 1);
    EXPECT_EQ(page_after(PageButton::Last, 2, 5), 5);
    EXPECT_EQ(page_after(PageButton::First, 4, 5), 1);
    EXPECT_EQ(page_label(5, 5), "5 of 5");
    EXPECT_EQ(active_page_label(5, 5), "5 / 5");
}

} // namespace
} // namespace zelk
