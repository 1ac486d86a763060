/*
 * Builds a modal dialog whose widgets all hang below it as Qt children, so they are deleted with
 * it. No signal is connected here, and the timer gets its interval but is not started.
 */
#include "zelkmod/zelk2_realtime_window.h"

#include "app/window_placement_ui.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

zelk2_realtime::zelk2_realtime(QWidget* parent) : QDialog(parent) {
    setObjectName("zelk2_realtime");
    setWindowTitle("Real Time Display");
    setModal(true);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setProperty("help_context", kHelpContext);
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->addTab(new QWidget(pages), "Page1");
    pages->addTab(new QWidget(pages), "Page2");
    layout->addWidget(pages);
    read_button = new QPushButton("Read Realtime Data", this);
    restart_button = new QPushButton("Restart Auto Read", this);
    command3 = new QPushButton("Command3", this);
    // Neither button is in the layout, so one shown later would need a place there first.
    read_button->hide();
    restart_button->hide();
    layout->addWidget(command3);
    status = new QStatusBar(this);
    layout->addWidget(status);
    timer = new QTimer(this);
    timer->setInterval(5000);
    // Sized before the centring, which depends on the final size.
    resize(560, 380);
    centre_over(*this, parent);
}

} // namespace zelk
