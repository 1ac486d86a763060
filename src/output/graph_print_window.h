// The graph print dialog `print_graph` ("Preview / Print Graphs"): preview or print the graph
// the window that opened it shows. It edits the graph heading (graphhead of the options, at
// most 60 characters), which becomes the printed heading when it is not blank, and "Include
// Dataset Information" (gphloginfo), which leaves out the logger and dataset line when unticked;
// both are stored at once. Its picture button runs print_preview_graph and closes it.
#pragma once

#include "output/graph_printout.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {

class lbutt;

// What the opening window hands over: the 30 drawing flags of graph_channel (the graph arrays,
// time and value ranges left in place by its drawing), or a printout made already; legend names
// and units where the window knows them (else out_ch_map names them).
struct GraphPrintSource {
    std::vector<bool> graph_channel;
    std::vector<QString> names, units;
    std::optional<GraphPrintout> printout;
};

class PrintGraphWindow final : public QDialog {
    Q_OBJECT
  public:
    PrintGraphWindow(int graph_scale_type, GraphPrintSource source, QWidget* parent = nullptr);

    int graph_scale_type = 1;
    QRadioButton* preview_option = nullptr; // 1
    QRadioButton* colour_option = nullptr;  // 2
    QRadioButton* mono_option = nullptr;    // 3, always disabled
    lbutt* go = nullptr;                    // "Preview / Print "
    QLineEdit* heading = nullptr;
    QCheckBox* dataset_info = nullptr;
    QPushButton* select_printer = nullptr;
    QLabel* printer_name = nullptr;
    QRadioButton* a4 = nullptr;
    QRadioButton* letter = nullptr; // always disabled

    // The chosen output's number: 1 preview, 2 print, 3 black and white.
    int output() const;
    // The picture button's action: print_preview_graph, then the dialog closes.
    void run();
    // The printout as the button would run it.
    GraphPrintout printout() const;

  private:
    void output_changed();
    void choose_printer_pressed();
    GraphPrintSource source_;
};

// Opens the dialog (a single window; one already open is closed first).
PrintGraphWindow* open_print_graph(int graph_scale_type, GraphPrintSource source);
PrintGraphWindow* print_graph_window();

} // namespace zelk
