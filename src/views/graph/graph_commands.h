// The graph's commands as data and arithmetic: the shortcut menu graph_popup with its "Pan"
// submenu, the command texts of menureturn, and the window in rows that zoom, pan and the mouse
// drag move to. The window is a run of rows of the view's copy, from `start` to `end`; its
// width is end - start.
#pragma once

#include <QByteArrayView>

#include <optional>
#include <vector>

namespace zelk {

enum class GraphCommand {
    RedrawGraph,
    PercentFullScale,
    StrictNumeric,
    ManualScale,
    ZoomFull,
    ZoomIn,
    ZoomOut,
    PanLeft1,
    PanLeft2,
    PanLeft3,
    PanRight1,
    PanRight2,
    PanRight3,
};

// "Redraw Graph", "Percent Full Scale", "Strict Numeric", "Manual Scale", "Zoom Full", "Zoom In",
// "Zoom Out", "Pan Left 1" .. "Pan Right 3".
const char* graph_command_text(GraphCommand command);
std::optional<GraphCommand> graph_command(QByteArrayView text);

struct GraphMenuEntry {
    enum class Kind { Command, Layout, Separator, Submenu };
    const char* text;
    Kind kind;
    GraphCommand command = GraphCommand::RedrawGraph;
    int layout = 0;
};
// graph_popup, top to bottom; its last entry opens the "Pan" submenu.
const std::vector<GraphMenuEntry>& graph_popup_entries();
const std::vector<GraphMenuEntry>& graph_pan_entries();

struct RowWindow {
    qint64 start = 1, end = 1;
    qint64 width() const { return end - start; }
    friend bool operator==(const RowWindow&, const RowWindow&) = default;
};

// Zoom and drag widths: above 100 rows as they are; 100 or less up to the next multiple of 10,
// and never below 10.
double round_width(double width);
// Into rows 1 .. n, the width kept where it fits.
RowWindow fit_window(RowWindow window, qint64 rows);

RowWindow zoom_in(RowWindow window, qint64 rows);
RowWindow zoom_out(RowWindow window, qint64 rows);
// The pans, by half the width, the width, or to either end; other commands leave the window.
RowWindow pan(RowWindow window, GraphCommand command, qint64 rows);

// The band dragged across the plot box: `press_x` and `release_x` in pixels from the view
// window's left edge, `box_width` the plot box's width BW. The present window is `origin` and
// `width` rows (the marked block, else row 1 and the samples' span).
RowWindow dragged_band(qint64 origin, qint64 width, int press_x, int release_x, int box_width,
                       qint64 rows);

// The sample under the pointer at `x` (panel pixels) over a box from `box_left`, `box_width`
// wide, showing samples `first` to `last`.
qint64 readout_sample(int x, int box_left, int box_width, qint64 first, qint64 last);

} // namespace zelk
