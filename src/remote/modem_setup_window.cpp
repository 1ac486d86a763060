/*
 * Builds the two set-up windows and joins their widgets to the logic in modem_setup. In the larger
 * one, clicks and typing go to the RemoteModemSetup member, whose `changed` callback leads back to
 * refresh() for the port, status and search results. The command rows take a separate path,
 * fill_rows(), run at the start and when a kind is clicked. A close asked for during an action
 * goes through close_, so that the port is not given up midway. The open functions bring back a
 * window that is still open instead of making a second one.
 */
#include "remote/modem_setup_window.h"

#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"
#include "remote/port_choice_widget.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpContext = 373;

struct KindOption {
    ModemKind kind;
    const char* caption;
};
constexpr KindOption kKinds[] = {{ModemKind::Hayes, "Hayes Compatible"},
                                 {ModemKind::QenLink, "Qen-Link GSM Modem"},
                                 {ModemKind::Wavecom, "Wavecom GSM Modem"},
                                 {ModemKind::DLink, "D-Link 560"}};

// The QPointer turns null when the window is deleted, so a deleted window is never brought back.
// It is returned by reference because the constructor stores `this` in it.
QPointer<RemoteModemSetupWindow>& open_setup() {
    static QPointer<RemoteModemSetupWindow> window;
    return window;
}

QPointer<WavecomSetupWindow>& open_wavecom() {
    static QPointer<WavecomSetupWindow> window;
    return window;
}

} // namespace

RemoteModemSetupWindow::RemoteModemSetupWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("zelk_remote_modem_setup");
    setWindowTitle("Remote Modem Setup");
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("help_context", kHelpContext);

    ports_ = new PortChoice("Modem Comm Port", int(kSetupPorts), this);
    ports_->show_value(int(setup_.port()));
    auto* kind_box = new QGroupBox("Modem Type", this);
    auto* kind_layout = new QVBoxLayout(kind_box);
    kinds_ = new QButtonGroup(this);
    // The enum value serves as the button's id, which the idClicked slot turns back into a
    // ModemKind.
    for (const KindOption& k : kKinds) {
        auto* b = new QRadioButton(k.caption, kind_box);
        kinds_->addButton(b, int(k.kind));
        kind_layout->addWidget(b);
    }
    kinds_->button(int(ModemKind::Hayes))->setChecked(true);

    auto* rows = new QGridLayout;
    // All 11 pairs are made once; fill_rows() then shows as many as the kind has.
    for (int r = 0; r < kSetupRowsShown; ++r) {
        labels_[size_t(r)] = new QLabel(this);
        boxes_[size_t(r)] = new QLineEdit(this);
        boxes_[size_t(r)]->setObjectName(QStringLiteral("command%1").arg(r + 1));
        labels_[size_t(r)]->setBuddy(boxes_[size_t(r)]);
        rows->addWidget(labels_[size_t(r)], r, 0);
        rows->addWidget(boxes_[size_t(r)], r, 1);
        // textEdited comes from typing only, not from setText(), so fill_rows() does not write its
        // own text back as an edit.
        connect(boxes_[size_t(r)], &QLineEdit::textEdited, this,
                [this, r](const QString& t) { setup_.set_command(size_t(r), to_cp1252(t)); });
    }
    auto* note = new QLabel("These commands will not necessarily work with all modems. Consult "
                            "the User Guide for your modem and edit commands as required.",
                            this);
    note->setWordWrap(true);

    seek_ = new QPushButton("Auto Seek Hayes Compatible Modem", this);
    auto* seek_grid = new QGridLayout;
    for (int n = 1; n <= kSetupPorts; ++n) {
        seek_labels_[size_t(n - 1)] = new QLabel(this);
        seek_grid->addWidget(new QLabel(QStringLiteral("Comm%1").arg(n), this), n - 1, 0);
        seek_grid->addWidget(seek_labels_[size_t(n - 1)], n - 1, 1);
    }
    send_ = new QPushButton("Send", this);
    return_ = new QPushButton("Return to ZiziZez", this);
    reset_ = new QPushButton("Reset && Test Wavecom", this);
    status_ = new QStatusBar(this);
    status_->setObjectName("status");
    status_->setSizeGripEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(ports_);
    top->addWidget(kind_box);
    auto* seek_column = new QVBoxLayout;
    seek_column->addWidget(seek_);
    seek_column->addLayout(seek_grid);
    top->addLayout(seek_column);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send_);
    buttons->addWidget(reset_);
    buttons->addWidget(return_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(rows);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->addWidget(status_);

    // These calls wait until here because both functions touch widgets made above.
    setup_.changed = [this] { refresh(); };
    fill_rows();
    refresh();

    connect(ports_, &PortChoice::chosen, this, [this](int port) { setup_.choose_port(port); });
    // refresh() leaves the rows alone, so they are refilled here. A click on the kind already
    // chosen does the same, and edits are lost.
    connect(kinds_, &QButtonGroup::idClicked, this, [this](int id) {
        setup_.choose_kind(ModemKind(id));
        fill_rows();
    });
    // send() returns only when the sending is over. after_action() comes last because it may close
    // the window.
    connect(send_, &QPushButton::clicked, this, [this] {
        setup_.send();
        after_action();
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        setup_.reset_and_test();
        after_action();
    });
    connect(seek_, &QPushButton::clicked, this, [this] {
        setup_.auto_seek();
        after_action();
    });
    connect(return_, &QPushButton::clicked, this, &QWidget::close);
    open_setup() = this;
    centre_on_screen(*this);
}

// The callback holds `this`; if it stayed set, a late change would call refresh() on a window
// being destroyed.
RemoteModemSetupWindow::~RemoteModemSetupWindow() {
    setup_.changed = nullptr;
}

// The cast holds because the constructor puts only radio buttons into the group.
QRadioButton* RemoteModemSetupWindow::kind_option(ModemKind kind) const {
    return static_cast<QRadioButton*>(kinds_->button(int(kind)));
}

// Rows beyond the kind's list are hidden and emptied: for Hayes, with 9 rows, these are r = 9 and
// r = 10. A list longer than kSetupRowsShown would still be sent in full by send(), with its extra
// rows unseen.
void RemoteModemSetupWindow::fill_rows() {
    const std::vector<SetupRow>& rows = setup_.rows();
    for (int r = 0; r < kSetupRowsShown; ++r) {
        const bool used = size_t(r) < rows.size();
        labels_[size_t(r)]->setVisible(used);
        boxes_[size_t(r)]->setVisible(used);
        labels_[size_t(r)]->setText(used ? from_cp1252(rows[size_t(r)].label) : QString());
        boxes_[size_t(r)]->setText(used ? from_cp1252(rows[size_t(r)].command) : QString());
    }
    reset_->setVisible(has_gsm_rows(setup_.kind()));
}

// Does nothing once the window has closed. The command boxes are left out, as the logic already
// has what was typed in them.
void RemoteModemSetupWindow::refresh() {
    if (close_.closed()) return;
    ports_->show_value(int(setup_.port()));
    status_->showMessage(from_cp1252(setup_.status()));
    for (int n = 1; n <= kSetupPorts; ++n)
        seek_labels_[size_t(n - 1)]->setText(from_cp1252(setup_.seek_text(n)));
}

void RemoteModemSetupWindow::after_action() {
    close_.after_action(this, setup_.busy());
}

// The closing steps drop the link and hand the port back, so they run only when close_ lets the
// close through, not while an action still uses the port.
void RemoteModemSetupWindow::closeEvent(QCloseEvent* event) {
    if (close_.closing(event, setup_.busy())) setup_.closing();
}

// The new window has no parent and deletes itself after closing, so a caller must not keep the
// pointer beyond that.
RemoteModemSetupWindow* open_zelk_remote_modem_setup() {
    if (RemoteModemSetupWindow* open = bring_back_open_window(open_setup())) return open;
    auto* w = new RemoteModemSetupWindow;
    w->show();
    return w;
}

WavecomSetupWindow::WavecomSetupWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("wavecomsetup");
    setWindowTitle("Wavecom Initial Setup");
    setAttribute(Qt::WA_DeleteOnClose);
    // Opens at 19200, which is why slow_ starts checked below. The window comes up whether or not
    // the port opened; wavecom_send() checks for an open port at each press.
    wavecom_opening();

    auto* speed = new QGroupBox("Local Speed", this);
    auto* speed_layout = new QVBoxLayout(speed);
    slow_ = new QRadioButton("Local Baud = 19200", speed);
    fast_ = new QRadioButton("Local Baud = 11500", speed);
    slow_->setChecked(true);
    speed_layout->addWidget(slow_);
    speed_layout->addWidget(fast_);
    // clicked is used and not toggled, which would fire for both buttons at each change and reopen
    // the port twice.
    connect(slow_, &QRadioButton::clicked, this, [] { wavecom_local_speed(false); });
    connect(fast_, &QRadioButton::clicked, this, [] { wavecom_local_speed(true); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(speed);
    for (const WavecomButton& b : wavecom_buttons()) {
        auto* button = new QPushButton(from_cp1252(b.caption), this);
        buttons_ << button;
        layout->addWidget(button);
        // The button's data is captured by copy, so the slot does not depend on the loop variable.
        connect(button, &QPushButton::clicked, this, [b] { wavecom_send(b); });
    }
    open_wavecom() = this;
    centre_on_screen(*this);
}

WavecomSetupWindow* open_wavecomsetup() {
    if (WavecomSetupWindow* open = bring_back_open_window(open_wavecom())) return open;
    auto* w = new WavecomSetupWindow;
    w->show();
    return w;
}

} // namespace zelk
