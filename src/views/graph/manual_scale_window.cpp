/*
 * Builds and runs a modal dialog with two read-only fields for the present scale and two editable
 * ones that start with the same values. zelk_manualscale blocks until it closes and then asks
 * result() for the pair. That choice rests on applied_, which apply() sets, and not on the dialog
 * code returned by exec().
 */
#include "views/graph/manual_scale_window.h"

#include "app/window_placement_ui.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Decimals and range come before the value because the spin box rounds and clamps what it is
// given, and its default range is far narrower. A value such as 0.00000000004 therefore shows as
// zero, and applying it unchanged hands back zero, while Cancel returns the original number.
QDoubleSpinBox* scale_field(QWidget* parent, const char* name, double value, bool read_only) {
    auto* f = new QDoubleSpinBox(parent);
    f->setObjectName(name);
    f->setDecimals(kScaleDecimals);
    f->setRange(-kScaleLimit, kScaleLimit);
    f->setValue(value);
    f->setReadOnly(read_only);
    f->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Wide enough for the longest text with its sign, plus 16 pixels for the frame and margins.
    f->setMinimumWidth(f->fontMetrics().horizontalAdvance("-9999999999.9999999999") + 16);
    return f;
}

} // namespace

ManualScaleWindow::ManualScaleWindow(ScalePair present, QWidget* parent)
    : QDialog(parent), present_(present) {
    setObjectName("zelk_manualscale");
    setWindowTitle("Manual Graph Scale");
    setModal(true);
    auto* form = new QFormLayout;
    const auto row = [&](const char* label, QDoubleSpinBox* field) {
        auto* l = new QLabel(QString::fromLatin1(label), this);
        l->setBuddy(field);
        form->addRow(l, field);
    };
    row("Current High Scale", scale_field(this, "current_high", present.high, true));
    row("Current Low Scale", scale_field(this, "current_low", present.low, true));
    new_high_ = scale_field(this, "new_high", present.high, false);
    new_low_ = scale_field(this, "new_low", present.low, false);
    row("New High Scale", new_high_);
    row("New Low Scale", new_low_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply_button = buttons->addButton("Apply New Scale", QDialogButtonBox::AcceptRole);
    apply_button->setObjectName("apply");
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancel");
    connect(apply_button, &QPushButton::clicked, this, &ManualScaleWindow::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
    adjustSize();
    // Centred after adjustSize, since the position depends on the final size. Without a parent, a
    // null window is passed.
    centre_over(*this, parentWidget() ? parentWidget()->window() : nullptr);
}

ScalePair ManualScaleWindow::typed() const {
    return {new_high_->value(), new_low_->value()};
}

// The flag is set before accept() so that result() is already right when the dialog finishes.
// Nothing resets it, so a window serves for one run.
void ManualScaleWindow::apply() {
    applied_ = true;
    accept();
}

ScalePair zelk_manualscale(double graphmax, double graphmin, QWidget* parent) {
    ManualScaleWindow w({graphmax, graphmin}, parent);
    w.exec();
    return w.result();
}

} // namespace zelk
