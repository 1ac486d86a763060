/*
 * Shows the station's colour and serial number and turns button clicks into calls on it. A start
 * button's handler does not return until the station's loop ends; meanwhile the station calls
 * show_state through `changed`. Closing the window during the loop is therefore put off until
 * run() gets control back.
 */
#include "production/start_on_connect_window.h"

#include "app/window_entry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// QPointer becomes null when the window is deleted on closing, so no dangling pointer is left for
// the next opening.
QPointer<StartOnConnectWindow>& open_window() {
    static QPointer<StartOnConnectWindow> window;
    return window;
}

} // namespace

StartOnConnectWindow::StartOnConnectWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("start_on_connect");
    setWindowTitle(kStartOnConnectCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    second_ = new QPushButton("Auto Start  1 Second on Connect", this);
    minute_ = new QPushButton("Auto Start 1 Minute on Connect", this);
    stop_ = new QPushButton("Stop", this);
    serial_ = new QLabel(this);
    serial_->setAccessibleName("Serial Number");
    for (QWidget* w : {static_cast<QWidget*>(second_), static_cast<QWidget*>(minute_),
                       static_cast<QWidget*>(stop_), static_cast<QWidget*>(serial_)})
        layout->addWidget(w);
    // The period is in seconds: 1 here, 60 for the minute button.
    connect(second_, &QPushButton::clicked, this, [this] { run(1); });
    connect(minute_, &QPushButton::clicked, this, [this] { run(60); });
    connect(stop_, &QPushButton::clicked, this, [this] { station_.stop(); });
    station_.changed = [this] { show_state(); };
    station_.open();
    // station_.open() does not call `changed`, so the first colour and label are set here.
    show_state();
}

void StartOnConnectWindow::show_state() {
    const StationRgb c = station_rgb(station_.colour());
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    setPalette(p);
    serial_->setText(QString::fromLatin1(station_.serial_label()));
    second_->setEnabled(!station_.running());
    minute_->setEnabled(!station_.running());
}

void StartOnConnectWindow::run(qint64 period) {
    station_.run(period);
    // The loop clears its running flag without calling `changed`; without this refresh the start
    // buttons would stay disabled.
    show_state();
    if (close_asked_) close();
}

void StartOnConnectWindow::closeEvent(QCloseEvent* event) {
    // The loop runs inside a button's handler: the window goes once it has ended.
    if (station_.running()) {
        station_.stop();
        close_asked_ = true;
        // Accepting the event would delete the window, and station_ with it, while its loop is
        // still on the stack.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

StartOnConnectWindow* open_start_on_connect() {
    return open_single_window(open_window());
}

} // namespace zelk
