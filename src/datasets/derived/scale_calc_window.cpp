/*
 * A modal dialog takes four numbers and hands a gain and offset back through two publics, not
 * through a return value. zelk_calc_units puts the cancel value in both publics, runs the dialog
 * and then reads them again. In between, calculate stores a result and closes, or reject writes
 * the cancel value once more. The dialog's own exec code is not looked at, so the publics alone
 * decide whether there is a result.
 */
#include "datasets/derived/scale_calc_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "datasets/derived/scale_calc_logic.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr char kTitle[] = "Calculate Scale Offset and Gain";
// Ten digits before the point and ten after.
constexpr double kLimit = 9999999999.9999999999;

// The box belongs to its parent, which deletes it. Ten decimals are set because the default of two
// would round an entry such as 0.00125 before value() returns it.
QDoubleSpinBox* number_box(QWidget* parent, const char* name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(10);
    box->setRange(-kLimit, kLimit);
    box->setValue(0);
    return box;
}

// A text box instead of a label, so that a long text wraps and can be scrolled within its limited
// height.
QPlainTextEdit* note(QWidget* parent, const char* text) {
    auto* box = new QPlainTextEdit(QString::fromLatin1(text), parent);
    box->setReadOnly(true);
    box->setMaximumHeight(80);
    return box;
}

} // namespace

ScaleCalcWindow::ScaleCalcWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("zelk_calc_units");
    setWindowTitle(kTitle);
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    current_high_ = number_box(this, "current_high");
    current_low_ = number_box(this, "current_low");
    new_high_ = number_box(this, "new_high");
    new_low_ = number_box(this, "new_low");
    form->addRow("Current High Value", current_high_);
    form->addRow("Current Low Value", current_low_);
    form->addRow("New High Value", new_high_);
    form->addRow("New Low Value", new_low_);
    layout->addLayout(form);
    layout->addWidget(note(this, "This screen is used to calculate  Scale Offset and Gain values "
                                 "from existing values that are entered in this screen. The "
                                 "primary use of this screen is to allow users to create their "
                                 "own unit systems."));
    layout->addWidget(note(this, "For example - we have a milliVolt logger we wish to display in "
                                 "Parts Per Million. 0mV = 0 ppm and 100mV = 1300ppm. Enter 100 "
                                 "as the Current High and 0 as the current low value, Enter 1300 "
                                 "as the New High and 0 as the New Low value."));
    auto* buttons = new QHBoxLayout;
    calculate_ = new QPushButton(kTitle, this);
    calculate_->setObjectName("calculate");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel");
    buttons->addWidget(calculate_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(calculate_, &QPushButton::clicked, this, &ScaleCalcWindow::calculate);
    connect(cancel_, &QPushButton::clicked, this, &ScaleCalcWindow::reject);
}

void ScaleCalcWindow::calculate() {
    const std::optional<ScaleResult> r = calc_scale(current_high_->value(), current_low_->value(),
                                                    new_high_->value(), new_low_->value());
    // calc_scale also gives nothing for a result that is not finite, but that cannot arise here.
    // Two different entries are at least about 1e-10 apart and the spans reach about 2e10, so the
    // gain stays near 2e20 at most. Equal current values are the one cause left for the message to
    // name.
    if (!r) {
        app().display().message_box("The Current High Value and the Current Low Value must "
                                    "differ",
                                    kTitle, MessageIcon::Warning);
        // The publics are not written on this path, so they still hold no result while the user
        // corrects the entries.
        return;
    }
    Publics& p = app().publics;
    p.ret_gain = r->gain;
    p.ret_offset = r->offset;
    accept();
}

// QDialog sends Escape and the close box through this virtual method, so overriding it covers them
// along with the Cancel button. accept() does not pass through here, which is why a result stored
// by calculate survives the closing.
void ScaleCalcWindow::reject() {
    Publics& p = app().publics;
    p.ret_offset = kScaleCancelled;
    p.ret_gain = kScaleCancelled;
    QDialog::reject();
}

bool zelk_calc_units(QWidget* parent) {
    // A result of an earlier use never passes for this one's.
    app().publics.ret_offset = kScaleCancelled;
    app().publics.ret_gain = kScaleCancelled;
    // The window lives on the stack and its widgets go with it on return; the result outlasts them
    // in the publics.
    ScaleCalcWindow window(parent);
    window.exec();
    const Publics& p = app().publics;
    return scale_result_given(p.ret_offset, p.ret_gain);
}

} // namespace zelk
