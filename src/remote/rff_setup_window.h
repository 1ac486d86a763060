// The window `rffsetup` ("RFF Setup"), thin over RffSetup (rff_setup.h): the module number,
// the four trigger temperatures and the read (a right click adds the byte readout) and write
// buttons.
#pragma once

#include "remote/module_window.h"
#include "remote/rff_setup.h"

#include <array>

class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace zelk {

class RffSetupWindow final : public ModuleWindow {
    Q_OBJECT
  public:
    explicit RffSetupWindow(QWidget* parent = nullptr);

    RffSetup& setup() { return setup_; }
    QSpinBox* module_field() const { return module_; }
    QDoubleSpinBox* temperature_field(int k) const { return fields_[size_t(k - 1)]; }
    QPushButton* read_button() const { return read_; }
    QPushButton* write_button() const { return write_; }

    // The buttons (`byte_readout`: the right click on Read).
    void press_read(bool byte_readout = false);
    void press_write();

  private:
    void take_fields();
    void show_fields();

    RffSetup setup_;
    QSpinBox* module_ = nullptr;
    std::array<QDoubleSpinBox*, 4> fields_{};
    QPushButton* read_ = nullptr;
    QPushButton* write_ = nullptr;
};

RffSetupWindow* open_rffsetup();

} // namespace zelk
