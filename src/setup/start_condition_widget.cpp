/*
 * Shows the start condition editor's state in a combo box, two radio buttons and a value box, and
 * feeds their events back to it. The editor holds the state: after an event or a call the controls
 * are refilled from it by show_state, with their signals blocked. Text crosses from cp1252 to
 * QString on its way to the screen.
 */
#include "setup/start_condition_widget.h"

#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

namespace zelk {

QDoubleSpinBox* make_condition_value_box(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName("Text1");
    box->setDecimals(2);
    box->setRange(-9999999999.99, 9999999999.99);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumWidth(110);
    return box;
}

StartConditionWidget::StartConditionWidget(RegistryRecord record, dbf::Table& probes,
                                           QWidget* parent)
    : QWidget(parent), editor_(std::make_unique<StartConditionEditor>(record, probes)) {
    setObjectName("Start_condition1");
    // value_ is still null here; the callback is for later refusals, and building the editor
    // decodes without refusing.
    editor_->focus_value = [this] { value_->setFocus(); };

    combo_ = new QComboBox(this);
    combo_->setObjectName("Combo1");
    // Items go in the editor's own order, because the combo index is used directly as the editor's
    // row.
    for (const StartConditionChannel& c : editor_->channels())
        combo_->addItem(from_cp1252(c.name));
    auto* channel_label = new QLabel("Channel", this);
    channel_label->setBuddy(combo_);

    above_ = new QRadioButton("Above", this);
    below_ = new QRadioButton("Below", this);
    direction_ = new QButtonGroup(this);
    direction_->setObjectName("Optiongroup1");
    // The event code takes id 1 as "Above", so these ids must not be swapped.
    direction_->addButton(above_, 1);
    direction_->addButton(below_, 2);

    value_ = make_condition_value_box(this);
    auto* value_label = new QLabel("Value", this);
    value_label->setBuddy(value_);
    units_ = new QLabel(this);
    units_->setObjectName("units");
    units_->setMinimumWidth(40);
    // A QLabel has no clicked signal, so the mouse press is caught through the filter.
    units_->installEventFilter(this);
    units_->setToolTip("Click to see the condition's bytes");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(channel_label, 0, 0);
    grid->addWidget(combo_, 0, 1, 1, 3);
    grid->addWidget(above_, 1, 1);
    grid->addWidget(below_, 1, 2);
    grid->addWidget(value_label, 2, 0);
    grid->addWidget(value_, 2, 1, 1, 2);
    grid->addWidget(units_, 2, 3);

    connect_condition_controls(this, combo_, direction_, value_, *editor_,
                               [this] { show_state(); });
    show_state();
}

StartConditionWidget::~StartConditionWidget() = default;

bool StartConditionWidget::start_condition_process() {
    // The box may still have the focus with a number the editor has not been given, so it is
    // fetched before encoding.
    editor_->set_value(value_->value());
    const bool ok = editor_->process();
    show_state();
    return ok;
}

void StartConditionWidget::start_condition_display() {
    editor_->display();
    show_state();
}

void StartConditionWidget::enter_value(double value) {
    // setValue does not emit editingFinished, so the editor has to be told separately that the box
    // was left.
    value_->setValue(value);
    editor_->leave_value(value);
    show_state();
}

bool StartConditionWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == units_ && event->type() == QEvent::MouseButtonPress) {
        editor_->show_byte_dump();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StartConditionWidget::show_state() {
    // Without the blockers, refilling the controls would look like user choices and run the
    // encoding again from inside its own handler.
    const QSignalBlocker quiet_list(combo_);
    const QSignalBlocker quiet_direction(direction_);
    const QSignalBlocker quiet_value(value_);
    combo_->setCurrentIndex(editor_->row());
    (editor_->above() ? above_ : below_)->setChecked(true);
    // The box rounds to its two decimals: 12.3456 shows as 12.35, and 12.35 is what the next read
    // from the box gives the editor.
    value_->setValue(editor_->value());
    units_->setText(from_cp1252(editor_->units()));
}

} // namespace zelk
