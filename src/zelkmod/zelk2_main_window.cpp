/*
 * Builds the viewer's window and ties it to the module through callbacks in zelk2().host, by which
 * module code reaches the pages, selectors and status line. Choosing a set or entering a row leads
 * to a refresh of the status panel, and a change in the link row goes to the stored link and the
 * download settings. Zelk2Display finds the window through a guarded static pointer, so its status
 * calls do nothing while no window exists.
 */
#include "zelkmod/zelk2_main_window.h"

#include "app/app.h"
#include "app/dialogs_ui.h"
#include "app/publics.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "zelkmod/button_bars_widget.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/selectors_widget.h"
#include "zelkmod/small_controls.h"
#include "zelkmod/zelk2_download.h"
#include "zelkmod/zelk2_module.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

// QPointer turns null by itself when the window is destroyed. A window built later takes the place
// of the earlier one.
QPointer<zelk2_main>& the_host() {
    static QPointer<zelk2_main> host;
    return host;
}

} // namespace

zelk2_main::zelk2_main(QWidget* parent) : QMainWindow(parent) {
    setObjectName("zelk2_main");
    setWindowTitle("Zelk2");
    the_host() = this;
    // Must exist before the logger bar, which takes it by reference.
    dl_process1 = new dl_process(this);
    dl_process1->setObjectName("dl_process1");

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    pages = new QTabWidget(central);
    pages->setObjectName("pages");
    auto* logger_page = new QWidget(pages);
    logger_page->setObjectName("Logger");
    loggerbuttons1 = new loggerbuttons(*dl_process1, logger_page);
    loggerbuttons1->setObjectName("loggerbuttons1");
    auto* logger_rows = new QVBoxLayout(logger_page);
    logger_rows->addWidget(loggerbuttons1);
    logger_rows->addLayout(make_link_row(logger_page));
    auto* data_page = new QWidget(pages);
    data_page->setObjectName("Data");
    databuttons1 = new databuttons(data_page);
    databuttons1->setObjectName("databuttons1");
    (new QVBoxLayout(data_page))->addWidget(databuttons1);
    pages->addTab(logger_page, "Logger");
    pages->addTab(data_page, "Data");
    // Measured after both pages are added, so the cap fits the taller one; spare height then goes
    // to the splitter below.
    pages->setMaximumHeight(pages->sizeHint().height());
    layout->addWidget(pages);

    auto* split = new QSplitter(Qt::Horizontal, central);
    selectors = new QStackedWidget(split);
    dataset_grid1 = new dataset_grid(selectors);
    location_grid1 = new location_grid(selectors);
    selectors->addWidget(dataset_grid1);
    selectors->addWidget(location_grid1);
    logger_status1 = new logger_status(split);
    // Room for every box whole, the log status's longest text included.
    logger_status1->setMinimumWidth(std::max(360, logger_status1->minimumSizeHint().width()));
    split->addWidget(selectors);
    split->addWidget(logger_status1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    setCentralWidget(central);
    statusBar()->showMessage("Zelk2 data viewer");

    // These callbacks hold `this`, so they must not outlive the window; the destructor empties
    // them.
    Zelk2Host& host = zelk2().host;
    host.change_connection_status = [this] { change_connection_status(); };
    host.disp_line = [this](const QByteArray& text) { disp_line(text); };
    host.show_data_page = [this] { pages->setCurrentWidget(databuttons1->parentWidget()); };
    host.count_out_channels = [this] { return count_out_channels(); };
    host.show_dataset = [this](qint64 recno) { show_dataset(recno); };
    for (SelectorPanel* s :
         {static_cast<SelectorPanel*>(dataset_grid1), static_cast<SelectorPanel*>(location_grid1)})
        connect(s, &SelectorPanel::dataset_entered, this, [this] { logger_status1->refresh(); });
    resize(1100, 680);
    // Left to the end, when both grids, the status panel and the callbacks are in place.
    show_logger_datasets(false);
}

// Replaces the whole host with an empty one, which drops every callback that points to this
// window.
zelk2_main::~zelk2_main() {
    zelk2().host = {};
}

// Mode 2 shows the locations, any other value the logger datasets. The list is refilled before the
// status panel is refreshed, so the panel reads the state that the new list leaves.
void zelk2_main::change_connection_status() {
    const bool locations = zelk2().publics.dataset_mode == 2;
    SelectorPanel* shown = locations ? static_cast<SelectorPanel*>(location_grid1)
                                     : static_cast<SelectorPanel*>(dataset_grid1);
    selectors->setCurrentWidget(shown);
    shown->refill();
    logger_status1->refresh();
}

QHBoxLayout* zelk2_main::make_link_row(QWidget* page) {
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel("Logger Link:", page);
    link_serial = new QRadioButton("RS232", page);
    link_port = new QSpinBox(page);
    link_port->setRange(1, 255);
    link_port->setPrefix("Comm ");
    link_port->setAccessibleName("Comm Port");
    link_usb = new QRadioButton("USB", page);
    caption->setBuddy(link_serial);
    // The stored link is put into the controls before any signal is connected, so building the row
    // does not write it back.
    const Zelk2Link link = zelk2_link();
    (link.kind == Zelk2LinkKind::Usb ? link_usb : link_serial)->setChecked(true);
    link_port->setValue(int(link.port));
    link_port->setEnabled(link.kind == Zelk2LinkKind::Serial);
    for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(link_serial),
                       static_cast<QWidget*>(link_port), static_cast<QWidget*>(link_usb)})
        row->addWidget(w);
    row->addStretch(1);
    // One handler for all controls: it reads the whole row anew. The port is kept with USB too,
    // only greyed, so it is still there on return to RS232.
    const auto chosen = [this] {
        Zelk2Link l;
        l.kind = link_usb->isChecked() ? Zelk2LinkKind::Usb : Zelk2LinkKind::Serial;
        l.port = link_port->value();
        link_port->setEnabled(l.kind == Zelk2LinkKind::Serial);
        set_zelk2_link(l);
        link_chosen(l);
    };
    // The two radio buttons share a parent and exclude each other, so a switch either way toggles
    // link_serial. Connecting link_usb as well would run the handler twice per switch.
    connect(link_serial, &QRadioButton::toggled, this, chosen);
    connect(link_port, &QSpinBox::valueChanged, this, chosen);
    // No signal has fired yet, so the download settings for the stored link are set by hand.
    link_chosen(link);
    return row;
}

void zelk2_main::link_chosen(const Zelk2Link& link) {
    // The download packet size follows the link: RS232 1, USB 2.
    Zelk2Publics& p = zelk2().publics;
    p.connection_type = link.kind == Zelk2LinkKind::Usb ? 2 : 1;
    // Back to 0 with every choice, a mere change of port included, so a size from an earlier link
    // is not carried over.
    p.local_packet_size = 0;
}

// Moves master1 to the record first, then lists the logger datasets and enters the row. A record
// that the list does not hold gives a negative row, and nothing is entered.
void zelk2_main::show_dataset(qint64 recno) {
    dbf::Table* m1 = zelk2_table("master1");
    if (m1) m1->go(recno);
    show_logger_datasets(false);
    const int row = dataset_grid1->row_of(recno);
    if (row >= 0) dataset_grid1->enter_row(row);
}

// Shown without a time limit, so the text stays until the next message.
void zelk2_main::disp_line(const QByteArray& text) {
    statusBar()->showMessage(from_cp1252(text));
}

void Zelk2Display::set_status_text(const QByteArray& text) {
    if (zelk2_main* host = the_host()) host->disp_line(text);
}

void Zelk2Display::set_status_bar_visible(bool visible) {
    if (zelk2_main* host = the_host()) host->statusBar()->setVisible(visible);
}

// The wait text goes to the status line, so the position is ignored.
void Zelk2Display::show_wait_window(const QByteArray& text, qint64, qint64) {
    set_status_text(text);
}

// Nothing to close: the wait text stays in the status line until another replaces it.
void Zelk2Display::clear_wait_window() {}

// Needs no host window, so it also works before one is built. The only button is Ok, so the answer
// is dropped.
void Zelk2Display::message_box(const QByteArray& text, const QByteArray& title, MessageIcon icon) {
    QtDialogs().ask(text, title.isEmpty() ? QByteArray("Zelk2") : title, icon, Buttons::Ok);
}

} // namespace zelk
