// Where the graph panel puts its parts, as pure functions of the panel's size: the plot box,
// the tick marks, the value labels up the left side, the three rows of time labels along the
// bottom, the read-out and the legend column down the right side.
#pragma once

#include <QLine>
#include <QRect>
#include <QSize>

#include <array>

namespace zelk {

struct GraphGeometry {
    // The plot box: left, top 10, width BW and height BH; it covers the pixels from its left
    // to left + BW and from 10 to 10 + BH, both edges included.
    int box_left = 56, box_top = 10, box_width = 0, box_height = 0;
    std::array<QLine, 10> value_ticks; // 2 pixels wide
    std::array<QLine, 10> time_ticks;
    std::array<QRect, 11> value_labels;                            // top to bottom
    std::array<QRect, 11> sample_labels, date_labels, time_labels; // left to right
    int date_point_size = 7, time_point_size = 8;
    int legend_x = 0; // the legend column's x
    QRect readout;    // the frame Shape1 holding Text1 and Text2

    int box_right() const { return box_left + box_width; }
    int box_bottom() const { return box_top + box_height; }
    QRect box() const { return QRect(box_left, box_top, box_width + 1, box_height + 1); }
};

// `first_show`: the layout of setup (box from x 56, W - 158 wide, value labels 55 wide, time
// labels 70 wide in 8-point type, legend column at W - 102, which is x 692 at the panel's design
// width of 794); otherwise that of graphresize (box
// from x 55, W - 157 wide, value labels 50 wide, time labels 60 wide in 7-point type, legend
// column at W - 100). Sizes too small for a box give a box of no width or height.
GraphGeometry graph_geometry(QSize panel, bool first_show);

// The legend column: buttons 100 by 40, button k (1-based) at y 53 + (k - 1) 40; the arrow pair
// under button `places` at y 53 + places 40.
inline constexpr int kLegendButtonWidth = 100, kLegendButtonHeight = 40, kLegendTop = 53;
QRect legend_button_rect(int k, int legend_x);
QRect legend_arrows_rect(int places, int legend_x);
// Places for buttons: 7 in the graph layout (3), 4 where the graph shares the window.
int legend_places(int viewtype);

} // namespace zelk
