/*
 * Sets the editor offline before the caller receives the panel, which the parent owns.
 */
#include "zelkmod/calibration_variant_widget.h"

#include "setup/calibration_widget.h"

namespace zelk {

CalibrationWidget* make_calibration(QWidget* parent) {
    auto* w = new CalibrationWidget(parent);
    w->editor().offline = true;
    return w;
}

} // namespace zelk
