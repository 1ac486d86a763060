// The window `zelk_cal_remote_water` ("Calibrate Water Height"), thin over
// WaterModuleCalibration (water_calibration.h): the module number, the height, the status
// label and the three buttons.
#pragma once

#include "remote/module_window.h"
#include "remote/water_calibration.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace zelk {

class WaterCalibrationWindow final : public ModuleWindow {
    Q_OBJECT
  public:
    explicit WaterCalibrationWindow(QWidget* parent = nullptr);

    WaterModuleCalibration& calibration() { return calibration_; }
    QSpinBox* module_field() const { return module_; }
    QSpinBox* height_field() const { return height_; }
    QLabel* status_label() const { return status_; }
    QPushButton* zero_button() const { return zero_; }
    QPushButton* high_button() const { return high_; }
    QPushButton* write_button() const { return write_; }

  private:
    void press(bool (WaterModuleCalibration::*step)());

    WaterModuleCalibration calibration_;
    QSpinBox* module_ = nullptr;
    QSpinBox* height_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* zero_ = nullptr;
    QPushButton* high_ = nullptr;
    QPushButton* write_ = nullptr;
};

WaterCalibrationWindow* open_zelk_cal_remote_water();

} // namespace zelk
