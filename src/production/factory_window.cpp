/*
 * Lays out the bench buttons from a local table of captions and actions, and shows the connection
 * state in a line below them. Each click runs its action directly in the handler. A timer drives
 * show_status, which asks the station for text and state, so the line follows the publics without
 * being told of changes.
 */
#include "production/factory_window.h"

#include "app/openers.h"
#include "production/diagnostic_tools.h"
#include "production/factory_station.h"
#include "production/table_browse_window.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace zelk {

FactoryWindow::FactoryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_factory");
    setWindowTitle(kFactoryCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    struct Button {
        const char* caption;
        std::function<void()> action;
    };
    // The log view opens at once here, without the wait for a first record that the Diagnostic
    // window makes. The test starts pass their period in seconds, 1 or 60.
    const Button buttons[] = {
        {"Re-Connect", [] { factory_reconnect(); }},
        {"Factory Reset", [] { openers().run("zelk_reset", {1}); }},
        {"Real Time Display",
         [] {
             // A display already open is left as it is, not run a second time.
             if (!openers().is_open("zelk_realtime")) openers().run("zelk_realtime");
         }},
        {"Test Start 1sec", [] { factory_test_start(1); }},
        {"Test Start 1min", [] { factory_test_start(60); }},
        {"Check Data Graph", [] { factory_check_download(CheckView::Graph); }},
        {"Check Data Values", [] { factory_check_download(CheckView::Values); }},
        {"Stop Logger & Zero Trips", [] { factory_stop_zero_trips(); }},
        {"Real Time Clock Checker", [] { openers().run("rtclock_test"); }},
        {"Start/Reset Com Log", [] { start_com_log(); }},
        {"Stop Com Log", [] { stop_com_log(); }},
        {"View Com Log", [] { browse_shared_table("statuslog"); }},
    };
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int k = 0;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption).replace('&', "&&"), this);
        // Keeps the caption with its single "&", which button() compares; the visible text has it
        // doubled.
        button->setAccessibleName(b.caption);
        // Two buttons to a row: the fourth, k = 3, goes to row 1, column 1.
        grid->addWidget(button, k / 2, k % 2);
        ++k;
        // The connection stores its own copy of the action, so the local table may end with the
        // constructor.
        connect(button, &QPushButton::clicked, this, b.action);
        buttons_.push_back(button);
    }
    status_ = new QLabel(this);
    status_->setAccessibleName("Status");
    layout->addWidget(status_);
    timer_ = new QTimer(this);
    timer_->setInterval(int(kFactoryStatusMs));
    connect(timer_, &QTimer::timeout, this, &FactoryWindow::show_status);
    // The label stays empty until the first tick, one interval after construction.
    timer_->start();
}

QPushButton* FactoryWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->accessibleName() == caption) return b;
    return nullptr;
}

void FactoryWindow::show_status() {
    // Off during the tick: a tick that lets events through is not entered twice.
    timer_->stop();
    const FactoryStatus s = factory_status();
    status_->setText(QString::fromLatin1(s.text));
    status_->setStyleSheet(s.connected ? "color: rgb(0, 128, 0)" : "color: rgb(255, 0, 0)");
    // Restarting here counts the next second from the end of this tick, not from its beginning.
    timer_->start();
}

FactoryWindow* open_zelk_factory() {
    auto* window = new FactoryWindow;
    // Sized before centring, since the position depends on the size: a 400 by 300 frame on a free
    // area of 1920 by 1040 at the origin goes to 760, 370. Each call makes a new window, which
    // deletes itself on close.
    window->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    return window;
}

} // namespace zelk
