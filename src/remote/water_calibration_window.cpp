/*
 * Puts the calibration steps behind three buttons that share one routine. press() copies the
 * module number and height into calibration_, runs the step it was given and shows the resulting
 * label. The readings themselves are kept outside the window, in water_points(), so they outlast
 * it.
 */
#include "remote/water_calibration_window.h"

#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Becomes null when the window is destroyed, so the next opening does not meet a stale pointer.
QPointer<WaterCalibrationWindow>& open_window() {
    static QPointer<WaterCalibrationWindow> window;
    return window;
}

} // namespace

WaterCalibrationWindow::WaterCalibrationWindow(QWidget* parent)
    : ModuleWindow("zelk_cal_remote_water", "Calibrate Water Height", parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_label("Calibrate Remote Water Height", this));
    module_ = module_number_field("DRNQ Module Address", this, layout);
    height_ = new QSpinBox(this);
    // The box starts at 0, a height that read_high_point() refuses, so a height must be entered
    // before anything is calculated.
    height_->setRange(0, 9999);
    height_->setValue(0);
    auto* height_label = new QLabel("Water Height of the High Point", this);
    height_label->setBuddy(height_);
    auto* height_row = new QHBoxLayout;
    height_row->addWidget(height_label);
    height_row->addWidget(height_);
    height_row->addWidget(new QLabel("mm", this));
    height_row->addStretch();
    layout->addLayout(height_row);
    zero_ = new QPushButton("Read Zero Point", this);
    high_ = new QPushButton("Read High Point", this);
    write_ = new QPushButton("Write Calibration to DRNQ", this);
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setMinimumWidth(360);
    auto* quit = new QPushButton("Quit", this);
    layout->addWidget(zero_);
    layout->addWidget(high_);
    layout->addWidget(write_);
    layout->addWidget(status_);
    layout->addWidget(quit, 0, Qt::AlignRight);

    // Each button passes a member function pointer, so a further step needs the same signature: no
    // arguments and a bool result.
    connect(zero_, &QPushButton::clicked, this,
            [this] { press(&WaterModuleCalibration::read_zero_point); });
    connect(high_, &QPushButton::clicked, this,
            [this] { press(&WaterModuleCalibration::read_high_point); });
    connect(write_, &QPushButton::clicked, this,
            [this] { press(&WaterModuleCalibration::write_calibration); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

// The step's bool is not used here, because steps report through boxes and label(). A refused read
// does not touch the label, so the status line then keeps its earlier text.
void WaterCalibrationWindow::press(bool (WaterModuleCalibration::*step)()) {
    act([&] {
        // Copied at every press, so a step uses the numbers now on the screen.
        calibration_.set_module(module_->value());
        calibration_.set_height(height_->value());
        (calibration_.*step)();
        status_->setText(from_cp1252(calibration_.label()));
    });
}

WaterCalibrationWindow* open_zelk_cal_remote_water() {
    return open_single_window(open_window());
}

} // namespace zelk
