// A demonstration of the second viewer (not a test): Zelk2 over a scratch data tree holding a
// river logger and a location dataset, the logger chosen, its graph and values views open.
//   zelk2_demo            the logger dataset, its graph with two traces and its values
//   zelk2_demo location   the location dataset and the values of its three blocks
//   zelk2_demo host       the host window alone, the logger chosen
//   zelk2_demo graph      the graph window alone, zoomed by a wheel turn
//   zelk2_demo report     the Report Writer over the logger dataset
//   zelk2_demo export     the export window over the logger dataset
#include "app/app.h"
#include "app/dialogs_ui.h"
#include "app/openers.h"
#include "output/output_openers_ui.h"
#include "output/picture_button_widget.h"
#include "zelk2_data.h"
#include "zelkmod/button_bars_widget.h"
#include "zelkmod/graph_window.h"
#include "zelkmod/selectors_widget.h"
#include "zelkmod/small_controls_widget.h"
#include "zelkmod/values_view_window.h"
#include "zelkmod/zelk2_main_window.h"
#include "zelkmod/zelkmod_openers_ui.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace zelk;
    if (qEnvironmentVariableIsEmpty("ZELK7_PROGRAM_DIR"))
        qputenv("ZELK7_PROGRAM_DIR", ZELK_TEST_PROGRAM_DIR);
    QApplication application(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool location = mode == "location";
    QTemporaryDir root;
    App app(AppPaths::under(root.path()));
    Zelk2Display display;
    QtDialogs dialogs;
    app.set_display(&display);
    app.set_dialogs(&dialogs);
    QString why;
    if (!start_zelk2(&why) || !test::add_zelk2_dataset(test::river_logger(), &why) ||
        !test::add_zelk2_dataset(test::bridge_location(), &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    register_zelkmod_openers(openers());
    register_output_openers(openers());
    zelk2_main host;
    host.resize(1000, 600);
    host.move(0, 0);
    host.show();
    if (location) {
        host.dataset_grid1->location_sets->click();
        host.location_grid1->enter_row(0);
        host.databuttons1->values->click();
    } else {
        host.dataset_grid1->enter_row(0);
        if (mode == "report") host.loggerbuttons1->reports->click();
        if (mode == "export") host.loggerbuttons1->exporting->click();
        if (mode != "host" && mode != "report" && mode != "export")
            host.loggerbuttons1->graph->click();
        if (mode.isEmpty()) host.loggerbuttons1->values->click();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* graph = qobject_cast<drawgraph*>(w)) {
            graph->legend[0]->graphbutton21->click();
            graph->legend[2]->graphbutton21->click();
            graph->move(375, 395);
            if (mode == "graph") {
                // Alone on the screen; it belongs to the hidden host, so its close ends the demo.
                host.hide();
                graph->move(20, 30);
                QObject::connect(graph, &QObject::destroyed, &application, &QApplication::quit);
                graph->wheel_turned(true, drawgraph::kPlotLeft + drawgraph::kPlotWidth / 2);
            }
        }
        if (auto* values = qobject_cast<valuesview*>(w)) {
            values->resize(location ? 760 : 560, location ? 560 : 380);
            values->move(location ? 430 : 0, location ? 420 : 625);
        }
    }
    const int code = QApplication::exec();
    app.set_display(nullptr);
    app.set_dialogs(nullptr);
    return code;
}
