/*
 * A modeless dialog that lets the user pick a report kind, range and channels and then prints or
 * previews the result. The view type sets the controls at opening; later clicks on a kind reset
 * them through kind_changed. The chooser_ member holds the channel choice, and the two list
 * widgets are only redrawn from it. Print and Preview both end in run, which branches to the graph
 * or the table report and works on the application's shared Publics. After a table report the
 * window stays open, after a graph it closes, and closing deletes it.
 */
#include "output/print_window.h"

#include "app/app.h"
#include "app/error_handler.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "output/printing_ui.h"
#include "output/report_pages.h"
#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpContext = 502;
// A report that cannot be made from the view's tables: "File access denied" class.
constexpr int kReportFileError = 1105;

// The QPointer becomes null by itself when the window is deleted, so no closing code has to reset
// it.
QPointer<PrintWindow>& the_window() {
    static QPointer<PrintWindow> window;
    return window;
}

// The theme's icon is used where it exists, else the style's standard one. With autoDefault off
// the dialog does not make this the button that Enter presses.
QPushButton* picture_button(const QString& text, const QString& theme, QStyle::StandardPixmap std,
                            QWidget* parent) {
    auto* b =
        new QPushButton(QIcon::fromTheme(theme, parent->style()->standardIcon(std)), text, parent);
    b->setAutoDefault(false);
    return b;
}

// The options arrive without a parent; setParent hands them to the box, which then deletes them.
// The separate QButtonGroup makes the options exclusive within this box only, so a choice of range
// does not undo the choice of report.
QGroupBox* option_group(const QString& title, std::initializer_list<QRadioButton*> options,
                        QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (QRadioButton* b : options) {
        b->setParent(box);
        layout->addWidget(b);
        group->addButton(b);
    }
    return box;
}

} // namespace

PrintWindow::PrintWindow(const PrintWindowArgs& args, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      args_(args) {
    setObjectName("zelk_print");
    setWindowTitle("Print");
    // close() deletes the window, so it must be created with new and not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setProperty("help_context", kHelpContext);

    values_option = new QRadioButton("Values Report");
    statistics_option = new QRadioButton("Statistics Report");
    graph_option = new QRadioButton("Graph Printout");
    all_data = new QRadioButton("All Data");
    marked_block = new QRadioButton("Marked Block");
    colour = new QRadioButton("Colour");
    black_white = new QRadioButton("Black && White");
    all_data->setChecked(true);
    colour->setChecked(true);

    auto* controls = new QVBoxLayout;
    controls->addWidget(
        option_group("Report", {values_option, statistics_option, graph_option}, this));
    controls->addWidget(option_group("Range", {all_data, marked_block}, this));
    controls->addWidget(option_group("Colour", {colour, black_white}, this));
    select_printer = new QPushButton("Select Printer", this);
    select_channels = new QPushButton("Select Channels", this);
    for (QPushButton* b : {select_printer, select_channels}) {
        b->setAutoDefault(false);
        controls->addWidget(b);
    }
    auto* buttons = new QHBoxLayout;
    print_button = picture_button("Print", "document-print", QStyle::SP_DialogSaveButton, this);
    preview_button = picture_button("Preview", "document-print-preview",
                                    QStyle::SP_FileDialogContentsView, this);
    cancel_button = picture_button("Cancel", "dialog-cancel", QStyle::SP_DialogCancelButton, this);
    for (QPushButton* b : {print_button, preview_button, cancel_button})
        buttons->addWidget(b);
    controls->addLayout(buttons);
    controls->addStretch(1);

    // The chooser, shown by "Select Channels".
    chooser_panel = new QWidget(this);
    auto* grid = new QGridLayout(chooser_panel);
    auto* available_label = new QLabel("Available Channels", chooser_panel);
    auto* chosen_label = new QLabel("Chosen Channels", chooser_panel);
    available = new QListWidget(chooser_panel);
    chosen = new QListWidget(chooser_panel);
    available_label->setBuddy(available);
    chosen_label->setBuddy(chosen);
    add_channel = new QPushButton("Add >", chooser_panel);
    remove_channel = new QPushButton("< Remove", chooser_panel);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(add_channel);
    moves->addWidget(remove_channel);
    moves->addStretch(1);
    grid->addWidget(available_label, 0, 0);
    grid->addWidget(chosen_label, 0, 2);
    grid->addWidget(available, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(chosen, 1, 2);
    // Hidden explicitly, because otherwise the panel would appear together with the dialog.
    // adjustSize at opening therefore leaves it out of the size.
    chooser_panel->hide();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(chooser_panel, 1);

    const OfferedReports offered = offered_reports(args_.viewtype);
    values_option->setEnabled(offered.values);
    statistics_option->setEnabled(offered.statistics);
    graph_option->setEnabled(offered.graph);
    set_kind(offered.chosen);
    // These states hold until the first click on a report kind. For type 4 the window opens on
    // Values with range and channels enabled and both colour options disabled.
    const KindControls at_opening = opening_controls(args_.viewtype);
    all_data->setEnabled(at_opening.range);
    marked_block->setEnabled(at_opening.range);
    select_channels->setEnabled(at_opening.channels);
    colour->setEnabled(at_opening.colour);
    black_white->setEnabled(at_opening.colour);

    // clicked comes from the user and is not emitted by setChecked, so set_kind above does not run
    // kind_changed and overwrite the opening states.
    for (QRadioButton* b : {values_option, statistics_option, graph_option})
        connect(b, &QRadioButton::clicked, this, &PrintWindow::kind_changed);
    connect(select_printer, &QPushButton::clicked, this, [this] { choose_printer(this); });
    connect(select_channels, &QPushButton::clicked, this, &PrintWindow::show_chooser);
    connect(add_channel, &QPushButton::clicked, this, [this] {
        // Without a current item nothing happens. text() returns a copy, which matters because
        // choose refills the lists and so deletes the item.
        if (QListWidgetItem* item = available->currentItem()) choose(item->text());
    });
    connect(remove_channel, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = chosen->currentItem()) unchoose(item->text());
    });
    connect(available, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { choose(item->text()); });
    connect(chosen, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { unchoose(item->text()); });
    connect(print_button, &QPushButton::clicked, this, [this] { run(true); });
    connect(preview_button, &QPushButton::clicked, this, [this] { run(false); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
}

// Values is the fallback when neither of the other two is checked.
ReportKind PrintWindow::kind() const {
    if (statistics_option->isChecked()) return ReportKind::Statistics;
    if (graph_option->isChecked()) return ReportKind::Graph;
    return ReportKind::Values;
}

// Checking one option unchecks the others through their button group.
void PrintWindow::set_kind(ReportKind k) {
    (k == ReportKind::Statistics ? statistics_option
     : k == ReportKind::Graph    ? graph_option
                                 : values_option)
        ->setChecked(true);
}

// Changes only what is enabled; checks and chosen channels stay. Channels chosen under Values
// therefore also select the columns of a later statistics run, while a checked Marked Block has no
// effect there, since report_layout looks at the kind first.
void PrintWindow::kind_changed() {
    const KindControls c = kind_controls(kind());
    all_data->setEnabled(c.range);
    marked_block->setEnabled(c.range);
    select_channels->setEnabled(c.channels);
    colour->setEnabled(c.colour);
    black_white->setEnabled(c.colour);
}

// Both lists are rebuilt from chooser_ after a change, which keeps the available titles in channel
// order. Items and current selection are lost, so callers must not hold on to a list item.
void PrintWindow::refill_lists() {
    available->clear();
    chosen->clear();
    for (const QByteArray& t : chooser_.available())
        available->addItem(from_cp1252(t));
    for (const QByteArray& t : chooser_.chosen())
        chosen->addItem(from_cp1252(t));
}

void PrintWindow::show_chooser() {
    // Refilling from reportlong discards an earlier choice each time the button is pressed. Until
    // the first press the chooser is empty, and a run then takes the first channels.
    chooser_.fill(app().publics.reportlong);
    refill_lists();
    // The dialog grows only when the panel first appears; a later press keeps the size the user
    // has given it.
    if (!chooser_panel->isVisible()) {
        chooser_panel->show();
        adjustSize();
    }
}

bool PrintWindow::choose(const QString& title) {
    // The lists show Unicode while the chooser compares cp1252 bytes, so the title must convert
    // back to exactly the bytes it came from.
    const QByteArray t = to_cp1252(title);
    // chooser_.choose also refuses a fifth title, but its false does not tell why; the test here
    // comes first so that the message can be shown.
    if (int(chooser_.chosen().size()) >= kMostChosenChannels) {
        app().display().message_box(kTooManyChannels, "Print", MessageIcon::Information);
        return false;
    }
    if (!chooser_.choose(t)) return false;
    refill_lists();
    return true;
}

bool PrintWindow::unchoose(const QString& title) {
    if (!chooser_.unchoose(to_cp1252(title))) return false;
    refill_lists();
    return true;
}

// True means that the report could be made and was handed to the output, not that paper came out;
// the buttons ignore the result.
bool PrintWindow::run(bool print) {
    return kind() == ReportKind::Graph ? run_graph(print) : run_table_report(print);
}

bool PrintWindow::run_table_report(bool print) {
    Publics& p = app().publics;
    const ReportKind k = kind();
    // Must come before make_table_report, which reads the valreport cells filled here from the
    // same Publics.
    prepare_table_report(k, chooser_.chosen(), args_, p);
    const ReportLayout layout =
        report_layout(k, marked_block->isChecked(), p, print, option_value("a4").toBool());
    // The report is owned here and lent by reference to the printer or the preview; it lives until
    // this function returns.
    const std::unique_ptr<ReportListener> report = make_table_report(k, layout, args_, p);
    if (!report) {
        // The error is recorded first, with the message make_table_report left in Publics, and
        // then raised by zelk_error. The window stays open for another try.
        set_current_error(kReportFileError, p.errormessage, {"zelk_print", "run"});
        zelk_error();
        return false;
    }
    if (print)
        print_report(*report);
    else
        preview_report(*report);
    return true;
}

bool PrintWindow::run_graph(bool print) {
    Publics& p = app().publics;
    std::optional<GraphPrintout> g = prepare_view_graph(args_, p);
    if (!g) {
        set_current_error(kReportFileError, p.errormessage, {"zelk_print", "run"});
        zelk_error();
        return false;
    }
    p.waitwindowmesg = "Plotting Graph - Please Wait";
    keep_status_message();
    // The printed value axis is the view's: in percent of range each reading over its own.
    const int scale = args_.graphpcrange ? 2 : 1;
    // hide() does not trigger the deletion that close() does, so the window object still exists
    // while the graph is printed or previewed.
    hide();
    // The printout is moved out, so g must not be read after this call.
    print_preview_graph(print ? 2 : 1, true, scale, std::move(*g));
    // Deletion on close is deferred to the event loop, so returning from this member function is
    // still valid.
    close();
    return true;
}

// Null when no Print window exists, so callers must test the result.
PrintWindow* zelk_print_window() {
    return the_window();
}

PrintWindow* open_zelk_print(const QVariantList& args) {
    // The lambda builds the window on the heap, as WA_DeleteOnClose requires, and sizes it before
    // handing it over.
    return open_single_window(the_window(), [&] {
        auto* window = new PrintWindow(PrintWindowArgs::from(args));
        window->adjustSize();
        return window;
    });
}

} // namespace zelk
