/*
 * Sends reports and the graph printout to one shared printer, or to a preview that can go on to
 * print. Paper output goes through print_report, which hands the listener to render_report and
 * turns a failure into a shown printer error and a false. Both preview paths run the window first
 * and print only when run_preview returns true. The printer dialog and the graph printout's state
 * are services of the current App, while the printer itself is a single static object.
 */
#include "output/printing_ui.h"

#include "app/app.h"
#include "app/error_handler.h"
#include "app/folders.h"
#include "app/main_timers.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "output/graph_listener.h"
#include "output/preview_window.h"
#include "platform/cp1252.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace zelk {

namespace {

// "Printer is not ready": a printer error, shown, and the program goes on.
constexpr int kPrinterError = 125;

// The error is recorded first because zelk_error takes no arguments of its own.
void printer_failed(const QString& why, const char* where) {
    set_current_error(kPrinterError, to_cp1252(why), {"print", where});
    zelk_error();
}

bool ask_with_dialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// A run of print_preview_graph ends alike on every path.
struct EndOfGraphRun {
    // Being a destructor, this also runs when the printer dialog is cancelled or ptype matches no
    // case. Printing out of the preview nests two runs, so it then runs twice.
    ~EndOfGraphRun() {
        graph_print_state().lolistener = nullptr;
        Publics& p = app().publics;
        p.waitwindowmesg = "Clear";
        keep_status_message();
        app().tables().go("options", 1);
    }
};

} // namespace

QPrinter& current_printer() {
    // Built on the first call and kept, so the settings made in the printer dialog hold for later
    // printouts.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

PrinterDialog& printer_dialog() {
    PrinterDialog& d = app().service<PrinterDialog>();
    // Only an empty `ask` gets the real dialog; an answer put in place earlier stays.
    if (!d.ask) d.ask = ask_with_dialog;
    return d;
}

bool choose_printer(QWidget* parent) {
    return printer_dialog().ask(current_printer(), parent);
}

QString current_printer_name() {
    QPrinter& p = current_printer();
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty())
        return p.outputFileName();
    return p.printerName();
}

void use_default_printer() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    QPrinter& p = current_printer();
    // An earlier choice of PDF output is undone before the name is set. Without a default printer
    // no name is set.
    p.setOutputFileName({});
    p.setOutputFormat(QPrinter::NativeFormat);
    if (!info.isNull()) p.setPrinterName(info.printerName());
}

bool print_report(ReportListener& report) {
    QPrinter& printer = current_printer();
    // Full page puts the origin at the paper's corner, from which the listeners measure.
    printer.setFullPage(true);
    QString why;
    if (!render_report(report, printer, &why)) {
        printer_failed(why, "print_report");
        return false;
    }
    return true;
}

void preview_report(ReportListener& report) {
    beforepreview();
    reportPreview window;
    const bool print = run_preview(window, report);
    afterpreview();
    if (print) print_report(report);
}

GraphPrintState& graph_print_state() {
    return app().service<GraphPrintState>();
}

void print_preview_graph(int ptype, bool show_dataset_info, int g_s_t, GraphPrintout printout) {
    set_folder_exe();
    GraphPrintState& state = graph_print_state();
    state.graph_scale_type = g_s_t;
    EndOfGraphRun end;
    printout.show_dataset_info = show_dataset_info;
    // The printout gets a scale type held to 1 to 3, while the state keeps the number as given: 7
    // is stored as 7 but drawn as 3.
    printout.scale_type = GraphScaleType(std::clamp(g_s_t, 1, 3));
    switch (ptype) {
    case 1: {
        // Not moved here, because the preview's Print still needs `printout` below.
        myListener_width1 listener(printout);
        state.lolistener = &listener;
        SimplePreview window;
        if (run_preview(window, listener)) {
            state.lolistener = nullptr;
            // The preview's Print: the same graph on paper, after the printer dialog.
            print_preview_graph(4, true, state.graph_scale_type, std::move(printout));
        }
        break;
    }
    case 2: {
        myListener_width3 listener(std::move(printout));
        state.lolistener = &listener;
        print_report(listener);
        break;
    }
    case 4: {
        if (!choose_printer(nullptr)) break;
        myListener_width3 listener(std::move(printout));
        state.lolistener = &listener;
        print_report(listener);
        break;
    }
    default:
        break;
    }
}

} // namespace zelk
