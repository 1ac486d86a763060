// The four trigger temperature boxes of the flasher windows: one decimal, three digit places
// before the point, each with its caption as buddy and the unit "°C" after it.
#pragma once

#include <QString>

#include <array>

class QDoubleSpinBox;
class QGridLayout;
class QWidget;

namespace zelk {

std::array<QDoubleSpinBox*, 4> trigger_fields(QWidget* parent, QGridLayout* grid, int first_row);
// A read-only temperature box of the same form.
QDoubleSpinBox* temperature_field(QWidget* parent);
QString degrees_label();

} // namespace zelk
