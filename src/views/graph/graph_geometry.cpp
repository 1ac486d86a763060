#include "views/graph/graph_geometry.h"

#include <algorithm>

namespace zelk {

namespace {

QRect centred_at(int x, int y, int width, int height) {
    return QRect(x - width / 2, y, width, height);
}

} // namespace

GraphGeometry graph_geometry(QSize panel, bool first_show) {
    GraphGeometry g;
    const int w = panel.width();
    const int h = panel.height();
    g.box_left = first_show ? 56 : 55;
    g.box_top = 10;
    g.box_width = std::max(0, w - (first_show ? 158 : 157));
    g.box_height = std::max(0, h - 60);
    const int bw = g.box_width;
    const int bh = g.box_height;
    for (int k = 1; k <= 10; ++k) {
        const int y = 10 + k * bh / 10;
        g.value_ticks[size_t(k - 1)] = QLine(55, y, 60, y);
        const int x = 55 + (k - 1) * bw / 10;
        g.time_ticks[size_t(k - 1)] = QLine(x, bh + 5, x, bh + 10);
    }
    const int value_width = first_show ? 55 : 50;
    for (int k = 1; k <= 11; ++k) {
        int y = (k - 1) * bh / 10;
        if (k == 1) y += 2;
        if (k == 11) y -= 2;
        g.value_labels[size_t(k - 1)] = QRect(1, y, value_width, 20);
        const int x = 60 + (k - 1) * bw / 10;
        g.sample_labels[size_t(k - 1)] = centred_at(x, bh + 15, 60, 14);
        g.date_labels[size_t(k - 1)] = centred_at(x, bh + 29, 60, 14);
        g.time_labels[size_t(k - 1)] = centred_at(x, bh + 43, first_show ? 70 : 60, 14);
    }
    g.time_point_size = first_show ? 8 : 7;
    // The first show keeps the column in the 102 pixels beside the box (x 692 in a panel of the
    // design width, 794), so a view opened wider has no buttons over its plot.
    g.legend_x = first_show ? w - 102 : w - 100;
    // The read-out sits in the legend column above the buttons.
    g.readout = QRect(first_show ? g.legend_x : bw + 58, 10, kLegendButtonWidth, 40);
    return g;
}

QRect legend_button_rect(int k, int legend_x) {
    return QRect(legend_x, kLegendTop + (k - 1) * kLegendButtonHeight, kLegendButtonWidth,
                 kLegendButtonHeight);
}

QRect legend_arrows_rect(int places, int legend_x) {
    return QRect(legend_x, kLegendTop + places * kLegendButtonHeight, kLegendButtonWidth,
                 kLegendButtonHeight);
}

int legend_places(int viewtype) {
    return viewtype == 3 ? 7 : 4;
}

} // namespace zelk
