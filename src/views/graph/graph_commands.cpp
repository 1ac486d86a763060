/*
 * Translates between graph commands and their texts, supplies the menu entries, and works out
 * which rows the graph shows after a zoom, pan or drag. A new window is first computed freely,
 * even past the ends of the data, and then passed to fit_window, which brings it back to the rows
 * that exist. No window is stored here: the caller gives the current one and takes the new one.
 */
#include "views/graph/graph_commands.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

struct CommandName {
    GraphCommand command;
    const char* text;
};

// Both lookups read this table, so a text must belong to one command only; matching is exact, case
// and spaces included.
constexpr CommandName kCommands[] = {
    {GraphCommand::RedrawGraph, "Redraw Graph"},
    {GraphCommand::PercentFullScale, "Percent Full Scale"},
    {GraphCommand::StrictNumeric, "Strict Numeric"},
    {GraphCommand::ManualScale, "Manual Scale"},
    {GraphCommand::ZoomFull, "Zoom Full"},
    {GraphCommand::ZoomIn, "Zoom In"},
    {GraphCommand::ZoomOut, "Zoom Out"},
    {GraphCommand::PanLeft1, "Pan Left 1"},
    {GraphCommand::PanLeft2, "Pan Left 2"},
    {GraphCommand::PanLeft3, "Pan Left 3"},
    {GraphCommand::PanRight1, "Pan Right 1"},
    {GraphCommand::PanRight2, "Pan Right 2"},
    {GraphCommand::PanRight3, "Pan Right 3"},
};

qint64 whole(double x) {
    return qint64(std::trunc(x));
}

// Zoom around the window's middle to `width` rows, rounded.
RowWindow zoom_to(RowWindow window, double width, qint64 rows) {
    // A start of 101 and a width of 400 put the middle at 301; zooming in to a width of 200 gives
    // 201 to 401.
    const double middle = double(window.start) + double(window.width()) / 2;
    const double w = round_width(width);
    return fit_window({whole(middle - w / 2), whole(middle + w / 2)}, rows);
}

} // namespace

const char* graph_command_text(GraphCommand command) {
    for (const CommandName& c : kCommands)
        if (c.command == command) return c.text;
    return "";
}

std::optional<GraphCommand> graph_command(QByteArrayView text) {
    for (const CommandName& c : kCommands)
        if (text == QByteArrayView(c.text)) return c.command;
    return std::nullopt;
}

const std::vector<GraphMenuEntry>& graph_popup_entries() {
    using K = GraphMenuEntry::Kind;
    using C = GraphCommand;
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Entries are filled by position: the layout ones name RedrawGraph only to reach the layout
    // number behind it. Several texts differ from those in kCommands, so graph_command cannot be
    // relied on to look them up.
    static const std::vector<GraphMenuEntry> entries = {
        {"Zoom to Full", K::Command, C::ZoomFull},
        {"Zoom In", K::Command, C::ZoomIn},
        {"Zoom Out", K::Command, C::ZoomOut},
        {"Redraw Graph", K::Command, C::RedrawGraph},
        {"", K::Separator},
        {"Pecentage Scale", K::Command, C::PercentFullScale},
        {"Auto Scale", K::Command, C::StrictNumeric},
        {"Manual Scale...", K::Command, C::ManualScale},
        {"", K::Separator},
        {"Values View", K::Layout, C::RedrawGraph, 1},
        {"Statistics View", K::Layout, C::RedrawGraph, 2},
        {"Graph View", K::Layout, C::RedrawGraph, 3},
        {"", K::Separator},
        {"Values and Statistics", K::Layout, C::RedrawGraph, 4},
        {"Graph and Values", K::Layout, C::RedrawGraph, 6},
        {"Graph and Statistics", K::Layout, C::RedrawGraph, 5},
        {"", K::Separator},
        {"Pan", K::Submenu},
    };
    return entries;
}

const std::vector<GraphMenuEntry>& graph_pan_entries() {
    using K = GraphMenuEntry::Kind;
    using C = GraphCommand;
    static const std::vector<GraphMenuEntry> entries = {
        {"Pan to Start <<<", K::Command, C::PanLeft3},
        {"Pan Left Full Screen <<", K::Command, C::PanLeft2},
        {"Pan Left 1/2 Screen <", K::Command, C::PanLeft1},
        {"", K::Separator},
        {"Pan Right 1/2 Screen >", K::Command, C::PanRight1},
        {"Pan Right Full Screen >>", K::Command, C::PanRight2},
        {"Pan to End >>>", K::Command, C::PanRight3},
    };
    return entries;
}

// 11 becomes 20 and 100 stays 100, while wider windows keep their exact width, fractions included.
double round_width(double width) {
    if (width > 100) return width;
    if (width <= 10) return 10;
    return std::ceil(width / 10) * 10;
}

RowWindow fit_window(RowWindow window, qint64 rows) {
    // Taken before either end moves, as both corrections need the original width. With 100 rows
    // and a width of 20, a start of -4 gives 1 to 21 and an end of 115 gives 80 to 100.
    const qint64 w = window.width();
    if (window.start < 1) {
        window.start = 1;
        window.end = w > rows ? rows : 1 + w;
    }
    // Must follow the first correction: when the width equals the row count, that one leaves the
    // end at rows + 1, and this pulls it back to rows with the start at 1.
    if (window.end > rows) {
        window.end = rows;
        window.start = std::max<qint64>(1, rows - w);
    }
    return window;
}

RowWindow zoom_in(RowWindow window, qint64 rows) {
    return zoom_to(window, double(window.width()) / 2, rows);
}

RowWindow zoom_out(RowWindow window, qint64 rows) {
    return zoom_to(window, double(window.width()) * 2, rows);
}

RowWindow pan(RowWindow window, GraphCommand command, qint64 rows) {
    const qint64 w = window.width();
    qint64 by = 0;
    switch (command) {
    case GraphCommand::PanLeft1:
        by = -(w / 2);
        break;
    case GraphCommand::PanRight1:
        by = w / 2;
        break;
    case GraphCommand::PanLeft2:
        by = -w;
        break;
    case GraphCommand::PanRight2:
        by = w;
        break;
    case GraphCommand::PanLeft3:
        return fit_window({1, 1 + w}, rows);
    case GraphCommand::PanRight3:
        return fit_window({rows - w, rows}, rows);
    default:
        return window;
    }
    return fit_window({window.start + by, window.end + by}, rows);
}

RowWindow dragged_band(qint64 origin, qint64 width, int press_x, int release_x, int box_width,
                       qint64 rows) {
    const int p = press_x - 50;
    int q = 0;
    if (release_x > box_width + 50)
        q = box_width;
    else if (release_x - 50 > 50)
        q = release_x - 50;
    const int bw = std::max(1, box_width);
    // Min and max put the two positions in order. With origin 1, width 1000 and a box of 500, a
    // press at 150 and a release at 350 give positions 100 and 300, so rows 201 to 601.
    const qint64 start = origin + whole(double(width) * std::min(p, q) / bw);
    const qint64 end = origin + whole(double(width) * std::max(p, q) / bw);
    const double w = round_width(double(end - start));
    // The end is rebuilt from the start, so a short drag grows to the right: 201 to 204 becomes
    // 201 to 211.
    return fit_window({start, start + qint64(w)}, rows);
}

qint64 readout_sample(int x, int box_left, int box_width, qint64 first, qint64 last) {
    // A box without width reads as the first sample. With samples 100 to 300 across 400 pixels, a
    // point 100 pixels in gives 150.
    const double f = box_width > 0 ? double(x - box_left) / box_width : 0;
    return whole(double(first) + f * double(last - first));
}

} // namespace zelk
