/*
 * Shows the memory sizes once, as they stood when the dialog was built, and runs the download
 * inside the handler of OK. The flag downloading_ ties the parts together: while it is set, a
 * second press does nothing and a loss of focus does not close the dialog. Closing also deletes
 * the dialog.
 */
#include "production/read_reset_logger_window.h"

#include "app/window_placement_ui.h"
#include "remote/module_window.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace zelk {

namespace {

// WA_DeleteOnClose deletes the dialog when it closes; the QPointer then turns null by itself, so
// this holder never keeps a stale address.
QPointer<ReadResetLoggerWindow>& open_window() {
    static QPointer<ReadResetLoggerWindow> window;
    return window;
}

} // namespace

ReadResetLoggerWindow::ReadResetLoggerWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("zelk_read_reset_logger");
    setWindowTitle("Read Reset Logger");
    setAttribute(Qt::WA_DeleteOnClose);
    const ResetLoggerSizes s = reset_logger_sizes();

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    samples_ = new QSpinBox(this);
    samples_->setRange(0, std::numeric_limits<int>::max());
    // The count is capped before the cast, since a spin box holds an int: 3000000000 would become
    // 2147483647. With no memory model it is 0, which read_reset_logger turns down.
    samples_->setValue(int(std::min<qint64>(s.max_samples, std::numeric_limits<int>::max())));
    form->addRow("Number of Samples to Download", samples_);
    const std::pair<const char*, qint64> sizes[4] = {{"Logger Memory Size", s.logger_memory},
                                                     {"Data Memory Size", s.data_memory},
                                                     {"Sample Length", s.sample_length},
                                                     {"Max Samples in Mem", s.max_samples}};
    // The order of the array above fixes the index that size_box(k) takes.
    for (int k = 0; k < 4; ++k) {
        sizes_[k] = new QLineEdit(QString::number(sizes[k].second), this);
        sizes_[k]->setReadOnly(true);
        form->addRow(sizes[k].first, sizes_[k]);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), "OK", this);
    cancel_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, [this] { press_ok(); });
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
}

bool ReadResetLoggerWindow::press_ok() {
    if (downloading_) return false;
    // Set before the download, because a message box raised by it takes the focus and would
    // otherwise make changeEvent close the dialog in the middle of the call.
    downloading_ = true;
    ok_->setEnabled(false);
    const bool ok = read_reset_logger(samples_->value());
    downloading_ = false;
    close();
    return ok;
}

// The close is queued with a zero timer so that the focus change is handled to its end first. With
// this as the timer's context, the call is dropped if the dialog has been deleted by then.
void ReadResetLoggerWindow::changeEvent(QEvent* event) {
    // Another window took the focus: the reader goes, unless its download runs.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() &&
        !downloading_)
        QTimer::singleShot(0, this, &QWidget::close);
    QDialog::changeEvent(event);
}

ReadResetLoggerWindow* open_zelk_read_reset_logger() {
    return open_single_window(open_window());
}

} // namespace zelk
