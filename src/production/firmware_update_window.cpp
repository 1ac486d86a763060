/*
 * Shows the state of the update logic and passes user actions to it, keeping no copy of the texts
 * itself. Window activation starts the logic's check, the buttons start or cancel an upload, and
 * the changed hook redraws all the widgets from the view. The upload runs inside the button's
 * click while events continue, so activation and closing both have to cope with arriving in the
 * middle of it.
 */
#include "production/firmware_update_window.h"

#include "platform/cp1252.h"
#include "remote/module_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The guarded pointer turns null by itself when the window is deleted on close, so a later open
// never meets a dangling one.
QPointer<FirmwareUpdateWindow>& open_window() {
    static QPointer<FirmwareUpdateWindow> window;
    return window;
}

QString lines(const QByteArray& text) {
    return from_cp1252(text).replace('\r', '\n');
}

} // namespace

FirmwareUpdateWindow::FirmwareUpdateWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("firmwareuploader");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setAccessibleName("Firmware Update");
    text_->setMinimumSize(460, 120);
    layout->addWidget(text_);
    const auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        layout->addWidget(l);
        return l;
    };
    file_label_ = label("file");
    file_version_ = label("file_version");
    updateable_ = label("updateable");
    type_ = label("type");
    current_ = label("current_version");
    comparison_ = label("comparison");
    progress_ = label("progress");
    auto* buttons = new QHBoxLayout;
    update_ = new QPushButton("Update Logger with New Firmware", this);
    cancel_ = new QPushButton("Cancel", this);
    buttons->addWidget(update_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // The logic is a member of this window, so the captured pointer stays valid for as long as the
    // hook can be called through it.
    logic_.changed = [this] { show_view(); };
    connect(update_, &QPushButton::clicked, this, [this] { press_update(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { logic_.cancel(); });
    show_view();
}

void FirmwareUpdateWindow::show_view() {
    const FirmwareUpdateView& v = logic_.view();
    setWindowTitle(from_cp1252(v.caption));
    text_->setPlainText(lines(v.text));
    file_label_->setText(from_cp1252(v.file_label));
    file_version_->setText(from_cp1252(v.file_version));
    updateable_->setText(from_cp1252(v.updateable));
    type_->setText(from_cp1252(v.type_label));
    current_->setText(from_cp1252(v.current_version));
    comparison_->setText(from_cp1252(v.comparison));
    progress_->setText(from_cp1252(v.progress));
    // The view keeps the button enabled during an upload, since a file is still chosen; the second
    // condition is what blocks another press.
    update_->setEnabled(v.button_enabled && !v.uploading);
    cancel_->setEnabled(v.uploading);
}

bool FirmwareUpdateWindow::activate() {
    // The close below is only queued, so further activations can arrive before it runs. They must
    // not repeat the check and its stop box.
    if (closing_) return false;
    if (activating_) return true; // a box of the check gave the focus back
    activating_ = true;
    const FirmwareUpdate::Check check = logic_.activate();
    activating_ = false;
    if (check == FirmwareUpdate::Check::Close) {
        closing_ = true;
        // A zero timer closes the window from the event loop, after the activation event that led
        // here has been handled.
        QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    return true;
}

BootUpload::Outcome FirmwareUpdateWindow::press_update() {
    const BootUpload::Outcome outcome = logic_.upload();
    show_view();
    // Reports that the upload has ended, so that a close asked for meanwhile can now take effect.
    close_.after_action(this, logic_.view().uploading);
    return outcome;
}

bool FirmwareUpdateWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) activate();
    return QWidget::event(event);
}

void FirmwareUpdateWindow::closeEvent(QCloseEvent* event) {
    // Read before cancelling, because Cancel only leaves a request: the upload is still on the
    // stack and uses this window's logic, so the window has to outlive it.
    const bool busy = logic_.view().uploading;
    // A close during the upload stops it before its next record; the window goes after.
    if (busy) logic_.cancel();
    close_.closing(event, busy);
}

FirmwareUpdateWindow* open_firmwareuploader() {
    return open_single_window(open_window());
}

} // namespace zelk
