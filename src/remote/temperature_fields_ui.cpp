/*
 * Builds the temperature boxes and their grid rows of caption, box and unit, starting at
 * first_row. The boxes come back in slot order, with slot k at index k - 1.
 */
#include "remote/temperature_fields_ui.h"

#include "platform/cp1252.h"
#include "remote/rff_setup.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

namespace zelk {

QString degrees_label() {
    return QStringLiteral("\u00B0C");
}

QDoubleSpinBox* temperature_field(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(1);
    // Values set from code are clamped to this range as well, so 1200 would show as 999.9.
    box->setRange(-99.9, 999.9);
    box->setValue(0);
    return box;
}

std::array<QDoubleSpinBox*, 4> trigger_fields(QWidget* parent, QGridLayout* grid, int first_row) {
    std::array<QDoubleSpinBox*, 4> boxes{};
    for (int k = 1; k <= 4; ++k) {
        QDoubleSpinBox* box = temperature_field(parent);
        box->setObjectName(QStringLiteral("slot%1").arg(k));
        // The caption arrives as bytes and is decoded as code page 1252 for the label.
        auto* label = new QLabel(from_cp1252(trigger_label(k)), parent);
        label->setBuddy(box);
        grid->addWidget(label, first_row + k - 1, 0);
        grid->addWidget(box, first_row + k - 1, 1);
        grid->addWidget(new QLabel(degrees_label(), parent), first_row + k - 1, 2);
        boxes[size_t(k - 1)] = box;
    }
    return boxes;
}

} // namespace zelk
