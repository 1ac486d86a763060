// The six layouts of a dataset view and its two shortcut menus, as plain data: which parts a
// layout shows, where, which takes the focus and which help topic the window then carries.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace zelk {

enum class ViewPart { Values, Statistics, Graph };

// Height of the strip at the top that holds the identity bar.
inline constexpr int kIdentityStripHeight = 27;

struct ViewLayout {
    struct Place {
        ViewPart part;
        QRect rect;
    };
    std::vector<Place> parts; // top to bottom; parts not listed are hidden
    ViewPart focus = ViewPart::Values;
    int help_topic = 203;
    bool shows(ViewPart part) const;
};

bool valid_viewtype(int viewtype);

// Layouts 1 values, 2 statistics, 3 graph, 4 values and statistics (one half each), 5 graph
// and statistics (70 % and 30 %), 6 graph and values (70 % and 30 %), below the strip (27
// pixels, taller when the identity bar needs two rows), each part as wide as the window less 2
// pixels. An unknown number lays out as 1.
ViewLayout view_layout(int viewtype, QSize window, int strip = kIdentityStripHeight);

// The shortcut-menu entry of a layout ("Values View" .. "Graph and Statistics View").
const char* layout_menu_text(int viewtype);

// An entry of a shortcut menu; an empty text is a separator.
enum class ViewCommand { None, StartBlock, EndBlock, ClearBlock, GotoSample, GotoDateTime, Layout };
struct MenuEntry {
    const char* text;
    ViewCommand command;
    int layout = 0; // for ViewCommand::Layout
};

// view_popup: block marking, go-to and the six layouts.
const std::vector<MenuEntry>& view_popup_entries();
// stat_popup: the six layouts.
const std::vector<MenuEntry>& stat_popup_entries();

} // namespace zelk
