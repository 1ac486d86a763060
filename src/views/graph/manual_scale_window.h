// The manual scale window zelk_manualscale ("Manual Graph Scale"), modal and centred: the
// graph's present upper and lower scale values, and two fields for the new ones.
#pragma once

#include "views/graph/manual_scale.h"

#include <QDialog>

class QDoubleSpinBox;

namespace zelk {

class ManualScaleWindow final : public QDialog {
    Q_OBJECT
  public:
    ManualScaleWindow(ScalePair present, QWidget* parent = nullptr);
    // What the window hands back once closed.
    ScalePair result() const { return manual_scale_result(applied_, present_, typed()); }
    ScalePair typed() const;
    QDoubleSpinBox* new_high() const { return new_high_; }
    QDoubleSpinBox* new_low() const { return new_low_; }
    // "Apply New Scale".
    void apply();

  private:
    ScalePair present_;
    bool applied_ = false;
    QDoubleSpinBox* new_high_ = nullptr;
    QDoubleSpinBox* new_low_ = nullptr;
};

// Runs the window and returns the pair it hands back.
ScalePair zelk_manualscale(double graphmax, double graphmin, QWidget* parent = nullptr);

} // namespace zelk
