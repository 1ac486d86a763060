/*
 * Shows the console's temperatures in boxes and passes typed values, presses and timer ticks to
 * it. The console holds the values; the boxes follow it, with showing_ marking changes made by the
 * program so that they are not taken for typing. Since an exchange lets events run, a close during
 * one is refused, and each action ends by checking whether to carry it out.
 */
#include "remote/ff_console_window.h"

#include "remote/module_window.h"
#include "remote/temperature_fields_ui.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

QPointer<FfConsoleWindow>& open_window() {
    static QPointer<FfConsoleWindow> window;
    return window;
}

} // namespace

FfConsoleWindow::FfConsoleWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("progff");
    setWindowTitle("FF Setup");
    setAttribute(Qt::WA_DeleteOnClose);
    // Made before the boxes because their handlers and the closing steps use it without a null
    // test.
    console_ = std::make_unique<FfConsole>();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_label("Dodez Ivuvuza Setup", this));
    auto* grid = new QGridLayout;
    slots_ = trigger_fields(this, grid, 0);
    current_ = temperature_field(this);
    current_->setReadOnly(true);
    current_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* current_label = new QLabel("Current FF Temperature", this);
    current_label->setBuddy(current_);
    // Grid rows count from 0, so row kFfSlots is the fifth, below the four slots.
    grid->addWidget(current_label, kFfSlots, 0);
    grid->addWidget(current_, kFfSlots, 1);
    grid->addWidget(new QLabel(degrees_label(), this), kFfSlots, 2);
    layout->addLayout(grid);
    read_ = new QPushButton("Read Alarm Trigger Temperatures from FF", this);
    write_ = new QPushButton("Write Alarm Trigger Temperatures to FF", this);
    write_->setEnabled(false);
    auto_ = new QPushButton("Auto", this);
    auto* quit = new QPushButton("Quit", this);
    layout->addWidget(read_);
    layout->addWidget(write_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(auto_);
    buttons->addStretch();
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    timer_.setInterval(int(kFfAutoMs));

    // The console may clamp what was typed: 85 becomes 70, and the box is set to 70. showing_
    // makes the signal from that setValue return at once instead of counting as new typing. A
    // value within the limits needs no correction.
    for (int slot = 1; slot <= kFfSlots; ++slot)
        connect(slots_[size_t(slot - 1)], &QDoubleSpinBox::valueChanged, this,
                [this, slot](double v) {
                    if (showing_) return;
                    console_->type_trigger(slot, v);
                    if (console_->trigger(slot) == v) return;
                    showing_ = true;
                    slots_[size_t(slot - 1)]->setValue(console_->trigger(slot));
                    showing_ = false;
                });
    connect(read_, &QPushButton::clicked, this, &FfConsoleWindow::press_read);
    connect(write_, &QPushButton::clicked, this, &FfConsoleWindow::press_write);
    // The first automatic read comes after one interval, not at once. Another press restarts the
    // interval, and the timer runs on until the window closes.
    connect(auto_, &QPushButton::clicked, this, [this] { timer_.start(); });
    connect(&timer_, &QTimer::timeout, this, &FfConsoleWindow::press_read);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

// With showing_ set, values from the device skip type_trigger and its clamping, so a trigger read
// as 75 stays 75 in the console.
void FfConsoleWindow::show_values() {
    showing_ = true;
    for (int slot = 1; slot <= kFfSlots; ++slot)
        slots_[size_t(slot - 1)]->setValue(console_->trigger(slot));
    current_->setValue(console_->current());
    showing_ = false;
    write_->setEnabled(console_->write_enabled());
}

// A tick during a running exchange also gets here, finds the console busy and leaves the close to
// the outer action.
void FfConsoleWindow::after_action() {
    close_.after_action(this, console_->busy());
}

// A failed read leaves the boxes alone. The close check comes last, once nothing more is to be
// done with the widgets.
void FfConsoleWindow::press_read() {
    if (console_->read()) show_values();
    write_->setEnabled(console_->write_enabled());
    after_action();
}

void FfConsoleWindow::press_write() {
    console_->write();
    after_action();
}

// The timer stops before the port is handed back, so no tick can start a read on the logger's
// line.
void FfConsoleWindow::closeEvent(QCloseEvent* event) {
    if (!close_.closing(event, console_->busy())) return;
    timer_.stop();
    console_->closing();
}

FfConsoleWindow* open_progff() {
    return open_single_window(open_window());
}

} // namespace zelk
