// The graph panel's picture apart from its buttons: the plot box, the ticks, the value and time
// labels and the traces, as one value that paints itself on any device (the panel on screen, an
// image, a printer page).
#pragma once

#include "views/graph/graph_geometry.h"
#include "views/graph/graph_scale.h"
#include "views/graph/graph_trace.h"

#include <QColor>
#include <QString>

#include <array>
#include <vector>

class QPainter;

namespace zelk {

struct GraphTrace {
    int row = 0; // legend row
    QColor colour;
    TracePath path;
    double width = 0; // pen width in the painter's units; 0: one device pixel
};

struct GraphPicture {
    GraphGeometry geometry;
    bool white = true; // graphcolbg: a white plot box, else black
    std::array<ValueLabel, 11> value_labels;
    std::array<QString, 11> sample_labels, date_labels, time_labels;
    std::vector<GraphTrace> traces; // in legend row order: later ones over earlier ones
};

// Everything of the picture; the panel's own background is the caller's.
void paint_graph(QPainter& painter, const GraphPicture& picture);
// The box with its ticks, and the traces, alone.
void paint_box(QPainter& painter, const GraphPicture& picture);
void paint_traces(QPainter& painter, const GraphPicture& picture);

} // namespace zelk
