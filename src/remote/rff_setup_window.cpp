/*
 * Connects the boxes on the screen with an RffSetup, which does the bus work. Each press first
 * copies the module number and the four temperatures from the boxes into setup_, then runs the
 * read or write inside act(). A read copies the temperatures back afterwards; a write leaves the
 * boxes alone.
 */
#include "remote/rff_setup_window.h"

#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "remote/temperature_fields_ui.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The QPointer goes null with the window, so a closed and deleted window is not mistaken for an
// open one.
QPointer<RffSetupWindow>& open_window() {
    static QPointer<RffSetupWindow> window;
    return window;
}

} // namespace

RffSetupWindow::RffSetupWindow(QWidget* parent) : ModuleWindow("rffsetup", "RFF Setup", parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_label("Remote Dodez Ivuvuza Setup", this));
    module_ = module_number_field("RFF Module Address", this, layout);
    auto* grid = new QGridLayout;
    fields_ = trigger_fields(this, grid, 0);
    layout->addLayout(grid);
    read_ = new QPushButton("Read Alarm Trigger Temperatures from RFF", this);
    // With this policy Qt reports a right click as customContextMenuRequested, which is connected
    // below to the read with byte readout.
    read_->setContextMenuPolicy(Qt::CustomContextMenu);
    write_ = new QPushButton("Write Alarm Trigger Temperatures to RFF", this);
    auto* quit = new QPushButton("Quit", this);
    auto* help = new QPushButton("Help", this);
    layout->addWidget(read_);
    layout->addWidget(write_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    connect(read_, &QPushButton::clicked, this, [this] { press_read(false); });
    connect(read_, &QWidget::customContextMenuRequested, this, [this] { press_read(true); });
    connect(write_, &QPushButton::clicked, this, &RffSetupWindow::press_write);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, &QWidget::close);
}

void RffSetupWindow::take_fields() {
    setup_.set_module(module_->value());
    for (int k = 1; k <= kRffThresholds; ++k)
        setup_.set_temperature(k, fields_[size_t(k - 1)]->value());
}

// The boxes round to one decimal and clamp to their range, so a temperature of 20.46 is shown as
// 20.5, and a later write starts from 20.5 because take_fields() reads the boxes.
void RffSetupWindow::show_fields() {
    for (int k = 1; k <= kRffThresholds; ++k)
        fields_[size_t(k - 1)]->setValue(setup_.temperature(k));
}

void RffSetupWindow::press_read(bool byte_readout) {
    act([&] {
        // Needed before a read as well: read() leaves a failed threshold untouched and
        // show_fields() rewrites all four boxes, so this copy is what keeps the typed value in
        // place.
        take_fields();
        if (byte_readout)
            setup_.read_with_byte_readout();
        else
            setup_.read();
        show_fields();
    });
}

void RffSetupWindow::press_write() {
    act([&] {
        take_fields();
        setup_.write();
    });
}

RffSetupWindow* open_rffsetup() {
    return open_single_window(open_window());
}

} // namespace zelk
