#include "zelkmod/zelk2_main_window.h"

#include "app/app.h"
#include "app/dialogs_ui.h"
#include "app/publics.h"
#include "platform/cp1252.h"
#include "zelkmod/button_bars_widget.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/selectors_widget.h"
#include "zelkmod/small_controls.h"
#include "zelkmod/zelk2_module.h"

#include <QApplication>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

QPointer<zelk2_main>& the_host() {
    static QPointer<zelk2_main> host;
    return host;
}

} // namespace

zelk2_main::zelk2_main(QWidget* parent) : QMainWindow(parent) {
    setObjectName("zelk2_main");
    setWindowTitle("Zelk2");
    the_host() = this;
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
    (new QVBoxLayout(logger_page))->addWidget(loggerbuttons1);
    auto* data_page = new QWidget(pages);
    data_page->setObjectName("Data");
    databuttons1 = new databuttons(data_page);
    databuttons1->setObjectName("databuttons1");
    (new QVBoxLayout(data_page))->addWidget(databuttons1);
    pages->addTab(logger_page, "Logger");
    pages->addTab(data_page, "Data");
    pages->setMaximumHeight(pages->sizeHint().height());
    layout->addWidget(pages);

    auto* split = new QSplitter(Qt::Horizontal, central);
    selectors = new QStackedWidget(split);
    dataset_grid1 = new dataset_grid(selectors);
    location_grid1 = new location_grid(selectors);
    selectors->addWidget(dataset_grid1);
    selectors->addWidget(location_grid1);
    logger_status1 = new logger_status(split);
    logger_status1->setMinimumWidth(360);
    split->addWidget(selectors);
    split->addWidget(logger_status1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    setCentralWidget(central);
    statusBar()->showMessage("Zelk2 data viewer");

    Zelk2Host& host = zelk2().host;
    host.change_connection_status = [this] { change_connection_status(); };
    host.disp_line = [this](const QByteArray& text) { disp_line(text); };
    host.show_data_page = [this] { pages->setCurrentWidget(databuttons1->parentWidget()); };
    host.count_out_channels = [this] { return count_out_channels(); };
    for (SelectorPanel* s :
         {static_cast<SelectorPanel*>(dataset_grid1), static_cast<SelectorPanel*>(location_grid1)})
        connect(s, &SelectorPanel::dataset_entered, this, [this] { logger_status1->refresh(); });
    resize(1100, 680);
    show_logger_datasets(false);
}

zelk2_main::~zelk2_main() {
    zelk2().host = {};
}

void zelk2_main::change_connection_status() {
    const bool locations = zelk2().publics.dataset_mode == 2;
    SelectorPanel* shown = locations ? static_cast<SelectorPanel*>(location_grid1)
                                     : static_cast<SelectorPanel*>(dataset_grid1);
    selectors->setCurrentWidget(shown);
    shown->refill();
    logger_status1->refresh();
}

void zelk2_main::disp_line(const QByteArray& text) {
    statusBar()->showMessage(from_cp1252(text));
}

void Zelk2Display::set_status_text(const QByteArray& text) {
    if (zelk2_main* host = the_host()) host->disp_line(text);
}

void Zelk2Display::set_status_bar_visible(bool visible) {
    if (zelk2_main* host = the_host()) host->statusBar()->setVisible(visible);
}

void Zelk2Display::show_wait_window(const QByteArray& text, qint64, qint64) {
    set_status_text(text);
}

void Zelk2Display::clear_wait_window() {}

void Zelk2Display::message_box(const QByteArray& text, const QByteArray& title, MessageIcon icon) {
    QtDialogs().ask(text, title.isEmpty() ? QByteArray("Zelk2") : title, icon, Buttons::Ok);
}

} // namespace zelk
