// Where reports go: the current printer (chosen by File "Print Setup...", the Print window's
// and the graph print dialog's "Select Printer"), printing a report on it, the report preview
// and the graph printout print_preview_graph.
#pragma once

#include "output/graph_printout.h"

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace zelk {

class ReportListener;

// The printer of every later printout.
QPrinter& current_printer();

// The system's printer dialog over the current printer: true when a printer was chosen (it is
// then the current printer). A test puts its own answer in place.
struct PrinterDialog {
    std::function<bool(QPrinter& printer, QWidget* parent)> ask;
};
PrinterDialog& printer_dialog(); // the current App's
bool choose_printer(QWidget* parent);
// The name of the printer printing uses: its own, or for a PDF printer the file.
QString current_printer_name();
// Makes the system's default printer the current printer.
void use_default_printer();

// Prints every page on the current printer, with no dialog. A failure reaches the error
// handler as a printer error, and the program goes on; false then.
bool print_report(ReportListener& report);

// The report's pages in the report preview (reportPreview), between beforepreview and
// afterpreview; the preview's "  Print" prints it on the current printer. Returns when the
// preview is closed.
void preview_report(ReportListener& report);

// The graph printout's state across runs.
struct GraphPrintState {
    int graph_scale_type = 1;             // of the last run
    ReportListener* lolistener = nullptr; // the listener of the run under way
};
GraphPrintState& graph_print_state(); // the current App's

// print_preview_graph: `ptype` 1 previews the printout in SimplePreview (returns when the
// preview closes; its "  Print" prints after the printer dialog), 2 prints it on the current
// printer, 3 does nothing, 4 prints it after the printer dialog. `show_dataset_info` shows the
// logger and dataset line; `g_s_t` (1 absolute, 2 percent, 3 manual) is kept in
// graph_scale_type. Clears the wait message and puts options back on its first record.
void print_preview_graph(int ptype, bool show_dataset_info, int g_s_t, GraphPrintout printout);

} // namespace zelk
