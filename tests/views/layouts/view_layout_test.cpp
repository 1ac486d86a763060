// The six layouts and the two shortcut menus.
#include "views/graph/manual_scale.h"
#include "views/layouts/view_layout.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Parts are compared by index, so the table also fixes their order, upper part first. The help
// topic goes with the focused part: 203 for Values, 200 for Statistics, 206 for Graph.
TEST(ViewLayout, PartsSharesFocusAndHelpTopics) {
    // The width of 802 leaves 800 for the parts, which start at x = 1. Layout 4 halves the 500
    // pixels into 250 and 250, while layouts 5 and 6 split them 350 to 150.
    const QSize window(802, 527); // 500 pixels below the strip
    struct Case {
        int viewtype;
        std::vector<std::pair<ViewPart, QRect>> parts;
        // Not simply the upper part: layouts 5 and 6 have the graph on top but focus the part
        // below it.
        ViewPart focus;
        int help;
    } cases[] = {
        {1, {{ViewPart::Values, {1, 27, 800, 500}}}, ViewPart::Values, 203},
        {2, {{ViewPart::Statistics, {1, 27, 800, 500}}}, ViewPart::Statistics, 200},
        {3, {{ViewPart::Graph, {1, 27, 800, 500}}}, ViewPart::Graph, 206},
        {4,
         {{ViewPart::Values, {1, 27, 800, 250}}, {ViewPart::Statistics, {1, 277, 800, 250}}},
         ViewPart::Values,
         203},
        {5,
         {{ViewPart::Graph, {1, 27, 800, 350}}, {ViewPart::Statistics, {1, 377, 800, 150}}},
         ViewPart::Statistics,
         200},
        {6,
         {{ViewPart::Graph, {1, 27, 800, 350}}, {ViewPart::Values, {1, 377, 800, 150}}},
         ViewPart::Values,
         203},
    };
    for (const Case& c : cases) {
        const ViewLayout l = view_layout(c.viewtype, window);
        // Stops the test on a wrong count, because the loop below indexes l.parts by the expected
        // size.
        ASSERT_EQ(l.parts.size(), c.parts.size()) << c.viewtype;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(l.parts[i].part, c.parts[i].first) << c.viewtype;
            EXPECT_EQ(l.parts[i].rect, c.parts[i].second) << c.viewtype;
        }
        EXPECT_EQ(l.focus, c.focus) << c.viewtype;
        EXPECT_EQ(l.help_topic, c.help) << c.viewtype;
    }
    // A window smaller than the strip gives empty parts, never negative sizes.
    EXPECT_EQ(view_layout(4, QSize(1, 10)).parts[0].rect.height(), 0);
}

TEST(ViewMenus, EntriesInOrderWithSeparators) {
    QStringList view, stat;
    for (const MenuEntry& e : view_popup_entries())
        view << QString::fromLatin1(e.text);
    for (const MenuEntry& e : stat_popup_entries())
        stat << QString::fromLatin1(e.text);
    // An empty text stands for a separator.
    EXPECT_EQ(view, QStringList({"Start of Block", "End of Block", "Clear Block", "",
                                 "Go to Sample...", "Go to Date Time...", "", "Values View",
                                 "Statistics View", "Graph View", "", "Values and Statistics View",
                                 "Graph and Values View", "Graph and Statistics View"}));
    // Entries 0 to 6 are the block and go-to commands with their two separators, so the shortcut
    // menu of the statistics is the view menu from "Values View" on.
    EXPECT_EQ(stat, view.mid(7));
    // Each layout entry selects the layout whose name it carries.
    for (const MenuEntry& e : view_popup_entries())
        if (e.command == ViewCommand::Layout) {
            // Compares the characters; EXPECT_EQ on two C strings would compare the pointers.
            EXPECT_STREQ(layout_menu_text(e.layout), e.text);
        }
}

TEST(ManualScale, CancelHandsBackWhatTheWindowOpenedWith) {
    const ScalePair opened{50, 10}, typed{5, 80};
    EXPECT_EQ(manual_scale_result(true, opened, typed), typed); // unchecked, high below low
    EXPECT_EQ(manual_scale_result(false, opened, typed), opened);
}

} // namespace
} // namespace zelk
