// graph_object and value_grid of the second viewer: the shared graph and values grid of a
// dataset view with no shortcut menus, the graph drawing in every layout, and menureturn
// reached by the host with a command's text.
#pragma once

#include <QByteArrayView>

class QWidget;

namespace zelk {

class DatasetView;
class GraphWidget;
class ValueGrid;

GraphWidget* make_graph_object(DatasetView& view, QWidget* parent = nullptr);
ValueGrid* make_value_grid(DatasetView& view, QWidget* parent = nullptr);
// "Redraw Graph" .. "Pan Right 3" run the command; any other text shows "OOPS".
void graph_menureturn(GraphWidget& graph, QByteArrayView command);

} // namespace zelk
