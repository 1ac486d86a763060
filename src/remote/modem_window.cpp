/*
 * Shows the dial controls and passes what the user does to the ModemControl member, which does the
 * work. The control answers through two callbacks: `changed` repaints the window, and
 * `action_ended` lets a close that was held back go on. The window also registers its control with
 * set_shown_modem(), so that code elsewhere can drive the same dial, and takes that back on
 * closing. open_zelk_modem() brings back a window that is still open instead of making a second
 * one.
 */
#include "remote/modem_window.h"

#include "app/app.h"
#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"
#include "remote/phonebook_window.h"
#include "remote/port_choice_widget.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpContext = 271;

// Turns null by itself when the window is deleted, so it needs no clearing on close.
QPointer<ModemWindow>& open_window() {
    static QPointer<ModemWindow> window;
    return window;
}

} // namespace

ModemWindow::ModemWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("zelk_modem");
    setWindowTitle("Modem Control");
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("help_context", kHelpContext);

    ports_ = new PortChoice("Modem Comm Port", int(kModemPorts), this);
    text1_ = new QLineEdit(this);
    text1_->setObjectName("text1");
    auto* number_label = new QLabel("&Phone Number of Remote Modem", this);
    number_label->setBuddy(text1_);
    connect_ = new QPushButton("Connect", this);
    connect_->setObjectName("connect");
    disconnect_ = new QPushButton("Disconnect", this);
    disconnect_->setObjectName("disconnect");
    seek_ = new QPushButton("Auto Seek Modem", this);
    phone_book_ = new QPushButton("Phone Book", this);
    status_ = new QStatusBar(this);
    status_->setObjectName("status");
    status_->setSizeGripEnabled(false);

    auto* seek_grid = new QGridLayout;
    for (int n = 1; n <= kModemPorts; ++n) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("seek%1").arg(n));
        label->setMinimumWidth(150);
        seek_labels_[size_t(n - 1)] = label;
        seek_grid->addWidget(new QLabel(QStringLiteral("Comm%1").arg(n), this), n - 1, 0);
        seek_grid->addWidget(label, n - 1, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(connect_);
    buttons->addWidget(disconnect_);
    buttons->addWidget(phone_book_);
    buttons->addWidget(seek_);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(ports_);
    top->addLayout(seek_grid);
    layout->addLayout(top);
    layout->addWidget(number_label);
    layout->addWidget(text1_);
    layout->addLayout(buttons);
    layout->addWidget(status_);

    control_.changed = [this] { refresh(); };
    control_.action_ended = [this] { close_when_idle(); };
    // Picks up what the control's constructor decided, such as Disconnect being on when a call is
    // already up.
    refresh();

    connect(ports_, &PortChoice::chosen, this, [this](int port) { control_.choose_port(port); });
    connect(text1_, &QLineEdit::textEdited, this,
            [this](const QString& text) { control_.set_number(to_cp1252(text)); });
    connect(connect_, &QPushButton::clicked, this, [this] { press_connect(); });
    connect(disconnect_, &QPushButton::clicked, this, [this] { press_disconnect(); });
    connect(seek_, &QPushButton::clicked, this, [this] { control_.auto_seek(); });
    connect(phone_book_, &QPushButton::clicked, this, [this] {
        control_.dial_from_phone_book([this] { return run_phonebook("MODEM", this); });
        close_when_idle(); // the list may be cancelled without a dial
    });
    open_window() = this;
    // The task steps drive this window, the one the user sees.
    set_shown_modem(&control_, [this] { close(); });
    centre_on_screen(*this);
}

// Also covers a window destroyed without a close event. The comparison leaves another control's
// registration alone, and has_app() is asked first in case the application object has already
// gone.
ModemWindow::~ModemWindow() {
    control_.changed = nullptr;
    control_.action_ended = nullptr;
    if (has_app() && shown_modem_control() == &control_) set_shown_modem(nullptr, {});
}

void ModemWindow::refresh() {
    if (close_.closed()) return;
    ports_->show_value(int(control_.port()));
    connect_->setEnabled(control_.connect_enabled());
    disconnect_->setEnabled(control_.disconnect_enabled());
    status_->showMessage(from_cp1252(control_.status()));
    // A number set in code (by a task step) shows; one being typed is the control's already.
    if (const QString number = from_cp1252(control_.number()); text1_->text() != number)
        text1_->setText(number);
    for (int n = 1; n <= kModemPorts; ++n)
        seek_labels_[size_t(n - 1)]->setText(from_cp1252(control_.seek_text(n)));
}

// The box is read again because text put in by code raises no textEdited and so may not have
// reached the control.
bool ModemWindow::press_connect() {
    control_.set_number(to_cp1252(text1_->text()));
    return control_.dial();
}

bool ModemWindow::press_disconnect() {
    return control_.hang_up();
}

void ModemWindow::close_when_idle() {
    close_.after_action(this, control_.busy());
}

// Returns early when the close has to wait for a running action. Otherwise the registration goes
// first, so that no task step finds this control while closing() gives up the port.
void ModemWindow::closeEvent(QCloseEvent* event) {
    if (!close_.closing(event, control_.busy())) return;
    if (shown_modem_control() == &control_) set_shown_modem(nullptr, {});
    control_.closing();
}

ModemWindow* open_zelk_modem() {
    if (ModemWindow* open = bring_back_open_window(open_window())) return open;
    auto* w = new ModemWindow;
    w->show();
    return w;
}

// A closed window is deleted only later, from the event loop, so the pointer can still be set
// after a close; isVisible() rules that case out.
ModemWindow* find_zelk_modem() {
    ModemWindow* w = open_window().data();
    return w && w->isVisible() ? w : nullptr;
}

// Brings the window to the front before the control deals with the loss. With no modem window on
// the screen this does nothing, and the control's connection_lost() is not run.
void modem_connection_lost(bool show_status) {
    ModemWindow* w = find_zelk_modem();
    if (!w) return;
    w->raise();
    w->activateWindow();
    w->control().connection_lost(show_status);
}

} // namespace zelk
