/*
 * Builds the shared graph and values grid with their menus switched off, and lets the host drive
 * the graph by command text instead.
 */
#include "zelkmod/graph_object_widget.h"

#include "app/app.h"
#include "app/status_display.h"
#include "views/graph/graph_commands.h"
#include "views/graph/graph_view.h"
#include "views/graph/graph_widget.h"
#include "views/layouts/values_grid_widget.h"

namespace zelk {

GraphWidget* make_graph_object(DatasetView& view, QWidget* parent) {
    auto* g = new GraphWidget(view, parent);
    g->menus = false;
    g->logic().every_layout = true;
    return g;
}

ValueGrid* make_value_grid(DatasetView& view, QWidget* parent) {
    auto* grid = new ValueGrid(view, parent);
    grid->menus = false;
    return grid;
}

void graph_menureturn(GraphWidget& graph, QByteArrayView command) {
    // Text that graph_command does not know gives an empty optional, and the graph is then left
    // untouched.
    if (const std::optional<GraphCommand> c = graph_command(command))
        graph.menureturn(*c);
    else
        app().display().message_box("OOPS", "", MessageIcon::None);
}

} // namespace zelk
