// The "Calculate Scale Offset and Gain" window `zelk_calc_units`: modal and always on top. It
// leaves its result in the publics ret_offset and ret_gain; Cancel, the close box and Escape
// leave 999999999 in both, which every caller takes as no result.
#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QPushButton;

namespace zelk {

class ScaleCalcWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit ScaleCalcWindow(QWidget* parent = nullptr);

    QDoubleSpinBox* current_high() const { return current_high_; }
    QDoubleSpinBox* current_low() const { return current_low_; }
    QDoubleSpinBox* new_high() const { return new_high_; }
    QDoubleSpinBox* new_low() const { return new_low_; }
    QPushButton* calculate_button() const { return calculate_; }
    QPushButton* cancel_button() const { return cancel_; }

    // "Calculate Scale Offset and Gain": sets the publics and closes; equal current values are
    // refused with a message and the window stays.
    void calculate();
    // Cancel, the close box and Escape.
    void reject() override;

  private:
    QDoubleSpinBox* current_high_ = nullptr;
    QDoubleSpinBox* current_low_ = nullptr;
    QDoubleSpinBox* new_high_ = nullptr;
    QDoubleSpinBox* new_low_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Runs the window modally; true when it gave a result (then in ret_offset and ret_gain).
bool zelk_calc_units(QWidget* parent = nullptr);

} // namespace zelk
