/*
 * Shows the dialog that chooses between preview and print for a graph, with its heading, dataset
 * line and printer. open_print_graph keeps one such window at a time and hands it the graph's
 * source; the window builds the printout from that source and its own fields when the button is
 * pressed, passes it on and closes. The heading and the dataset tick are stored as options while
 * they are edited, so the next window starts with them.
 */
#include "output/graph_print_window.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/window_placement_ui.h"
#include "output/picture_button_widget.h"
#include "output/printing_ui.h"
#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The window deletes itself on closing, and QPointer then turns null by itself, so a stale pointer
// is not handed out.
QPointer<PrintGraphWindow>& the_window() {
    static QPointer<PrintGraphWindow> window;
    return window;
}

constexpr int kHeadingLength = 60;

} // namespace

PrintGraphWindow::PrintGraphWindow(int scale_type, GraphPrintSource source, QWidget* parent)
    : QDialog(parent, Qt::Window), graph_scale_type(scale_type), source_(std::move(source)) {
    setObjectName("print_graph");
    setWindowTitle("Preview / Print Graphs");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* outputs = new QGroupBox("Output", this);
    auto* out_layout = new QVBoxLayout(outputs);
    preview_option = new QRadioButton("Preview Graph", outputs);
    colour_option = new QRadioButton("Print Colour", outputs);
    // Qt reads a single "&" as a shortcut mark; the doubled one shows as "B&W".
    mono_option = new QRadioButton("Print B&&W", outputs);
    mono_option->setEnabled(false);
    auto* group = new QButtonGroup(this);
    // The ids 1, 2 and 3 follow the same order as the numbers output() returns.
    int id = 1;
    for (QRadioButton* b : {preview_option, colour_option, mono_option}) {
        group->addButton(b, id++);
        out_layout->addWidget(b);
    }
    preview_option->setChecked(true);
    layout->addWidget(outputs);

    go = new lbutt(this);
    go->setObjectName("preview_print");
    go->setText("Preview / Print ");
    go->set_picture(app().publics.folder_exe + "preview_print.bmp");
    layout->addWidget(go);

    auto* form = new QFormLayout;
    heading = new QLineEdit(this);
    // Set before the text, so that a longer stored heading is cut to fit as well.
    heading->setMaxLength(kHeadingLength);
    heading->setText(from_cp1252(option_value("graphhead").toByteArray()).trimmed());
    form->addRow("Graph Heading", heading);
    layout->addLayout(form);
    dataset_info = new QCheckBox("Include Dataset Information", this);
    dataset_info->setChecked(option_value("gphloginfo").toInt() == 1);
    layout->addWidget(dataset_info);

    auto* printer_row = new QHBoxLayout;
    select_printer = new QPushButton("Select Printer", this);
    printer_name = new QLabel(current_printer_name(), this);
    printer_name->setObjectName("printer_name");
    printer_row->addWidget(select_printer);
    printer_row->addWidget(printer_name, 1);
    layout->addLayout(printer_row);

    auto* paper = new QGroupBox("Paper", this);
    auto* paper_layout = new QHBoxLayout(paper);
    a4 = new QRadioButton("A4", paper);
    letter = new QRadioButton("Letter", paper);
    a4->setChecked(true);
    letter->setEnabled(false);
    paper_layout->addWidget(a4);
    paper_layout->addWidget(letter);
    layout->addWidget(paper);

    // What the user types or ticks is stored at once.
    connect(heading, &QLineEdit::textChanged, this,
            [](const QString& text) { set_option("graphhead", to_cp1252(text)); });
    connect(dataset_info, &QCheckBox::toggled, this,
            [](bool on) { set_option("gphloginfo", on ? 1 : 0); });
    // A change of choice signals twice, for the button released and the one pressed; the handler
    // ignores the arguments and reads the buttons again, so the repeat does no harm.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool) { output_changed(); });
    connect(select_printer, &QPushButton::clicked, this, &PrintGraphWindow::choose_printer_pressed);
    connect(go, &QPushButton::clicked, this, &PrintGraphWindow::run);
    // The preset choice was made before the connection, so the printer row is hidden here by hand,
    // before the window takes its size.
    output_changed();
    adjustSize();
    centre_on_screen(*this);
}

int PrintGraphWindow::output() const {
    if (colour_option->isChecked()) return 2;
    if (mono_option->isChecked()) return 3;
    return 1;
}

void PrintGraphWindow::output_changed() {
    const bool printing = output() != 1;
    select_printer->setVisible(printing);
    printer_name->setVisible(printing);
    // The name is read afresh, since the current printer may have changed while the row was
    // hidden.
    if (printing) printer_name->setText(current_printer_name());
}

void PrintGraphWindow::choose_printer_pressed() {
    // Closed without a choice, the system's default printer is the one printing uses.
    if (!choose_printer(this)) use_default_printer();
    printer_name->setText(current_printer_name());
}

// A ready printout is copied, so the source stays whole for another call; otherwise one is built
// from the arrays. A blank heading field leaves the ready printout's own heading in place.
GraphPrintout PrintGraphWindow::printout() const {
    const QString typed = heading->text().trimmed();
    GraphPrintout g = source_.printout ? *source_.printout
                                       : arrays_graph_printout(source_.graph_channel, source_.names,
                                                               source_.units, typed);
    if (!typed.isEmpty()) g.heading = typed;
    g.show_dataset_info = dataset_info->isChecked();
    return g;
}

void PrintGraphWindow::run() {
    // Everything is read from the fields before the window hides, so the output works on its own
    // copies. The closing at the end also deletes the window, so nothing may use it afterwards.
    const bool info = dataset_info->isChecked();
    GraphPrintout g = printout();
    const int type = output();
    hide();
    print_preview_graph(type, info, graph_scale_type, std::move(g));
    close();
}

PrintGraphWindow* print_graph_window() {
    // Null when no such window is open.
    return the_window();
}

PrintGraphWindow* open_print_graph(int graph_scale_type, GraphPrintSource source) {
    QPointer<PrintGraphWindow>& window = the_window();
    // The older window is closed first, since it holds the source of an earlier graph. The pointer
    // then follows the new window, so a later deletion of the old one does not clear it.
    if (window) window->close();
    window = new PrintGraphWindow(graph_scale_type, std::move(source));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace zelk
