/*
 * Works out the geometry, focus and help topic of a view from its layout number, and supplies the
 * entries of its shortcut menus. It holds no widgets: ViewWindow applies the rectangles and turns
 * the entries into actions, whose layout number then comes back to view_layout.
 */
#include "views/layouts/view_layout.h"

#include <algorithm>

namespace zelk {

bool ViewLayout::shows(ViewPart part) const {
    return std::any_of(parts.begin(), parts.end(),
                       [part](const Place& p) { return p.part == part; });
}

bool valid_viewtype(int viewtype) {
    return viewtype >= 1 && viewtype <= 6;
}

// Negative sizes are cut to 0, so a window lower than the strip gives empty rectangles. With a
// window of 1042 by 587 and a strip of 27 the parts share 1040 by 560, starting at x 1 to leave a
// pixel on either side.
ViewLayout view_layout(int viewtype, QSize window, int strip) {
    if (!valid_viewtype(viewtype)) viewtype = 1;
    const int top = std::max(0, strip);
    const int width = std::max(0, window.width() - 2);
    const int height = std::max(0, window.height() - top);
    const auto rect = [&](int y, int h) { return QRect(1, top + y, width, std::max(0, h)); };
    ViewLayout l;
    switch (viewtype) {
    case 1:
        l.parts = {{ViewPart::Values, rect(0, height)}};
        l.focus = ViewPart::Values;
        l.help_topic = 203;
        break;
    case 2:
        l.parts = {{ViewPart::Statistics, rect(0, height)}};
        l.focus = ViewPart::Statistics;
        l.help_topic = 200;
        break;
    case 3:
        l.parts = {{ViewPart::Graph, rect(0, height)}};
        l.focus = ViewPart::Graph;
        l.help_topic = 206;
        break;
    case 4: {
        // The lower part takes the remainder, so an odd height leaves no gap: 561 splits into 280
        // and 281.
        const int half = height / 2;
        l.parts = {{ViewPart::Values, rect(0, half)},
                   {ViewPart::Statistics, rect(half, height - half)}};
        l.focus = ViewPart::Values;
        l.help_topic = 203;
        break;
    }
    case 5:
    case 6: {
        // Multiplied before it is divided, as 7 / 10 alone is 0 in integers: 560 gives 392 for the
        // graph and 168 for the other part.
        const int graph = height * 7 / 10;
        const ViewPart other = viewtype == 5 ? ViewPart::Statistics : ViewPart::Values;
        l.parts = {{ViewPart::Graph, rect(0, graph)}, {other, rect(graph, height - graph)}};
        l.focus = other;
        l.help_topic = viewtype == 5 ? 200 : 203;
        break;
    }
    }
    return l;
}

const char* layout_menu_text(int viewtype) {
    switch (viewtype) {
    case 1:
        return "Values View";
    case 2:
        return "Statistics View";
    case 3:
        return "Graph View";
    case 4:
        return "Values and Statistics View";
    case 5:
        return "Graph and Statistics View";
    case 6:
        return "Graph and Values View";
    default:
        return "";
    }
}

namespace {

std::vector<MenuEntry> layout_entries() {
    const auto entry = [](int layout) {
        return MenuEntry{layout_menu_text(layout), ViewCommand::Layout, layout};
    };
    // Layout 6 stands before 5 in the menu, so an entry's position is not its layout number; the
    // number travels in the entry.
    return {entry(1), entry(2), entry(3), {"", ViewCommand::None}, entry(4), entry(6), entry(5)};
}

} // namespace

const std::vector<MenuEntry>& view_popup_entries() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<MenuEntry> entries = [] {
        std::vector<MenuEntry> e = {
            {"Start of Block", ViewCommand::StartBlock},
            {"End of Block", ViewCommand::EndBlock},
            {"Clear Block", ViewCommand::ClearBlock},
            {"", ViewCommand::None},
            {"Go to Sample...", ViewCommand::GotoSample},
            {"Go to Date Time...", ViewCommand::GotoDateTime},
            {"", ViewCommand::None},
        };
        for (const MenuEntry& l : layout_entries())
            e.push_back(l);
        return e;
    }();
    return entries;
}

const std::vector<MenuEntry>& stat_popup_entries() {
    static const std::vector<MenuEntry> entries = layout_entries();
    return entries;
}

} // namespace zelk
