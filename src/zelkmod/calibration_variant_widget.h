// calibration of the second viewer: the shared channel calibration panel with its editor
// offline, so that it edits the registry's channel and sends nothing to a logger.
#pragma once

class QWidget;

namespace zelk {

class CalibrationWidget;

CalibrationWidget* make_calibration(QWidget* parent = nullptr);

} // namespace zelk
