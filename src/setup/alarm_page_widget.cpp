/*
 * Shows six alarm condition editors, a wait time and the write and reset buttons. control_tables()
 * supplies the record behind them: the constructor builds the editors from it, load() refills the
 * page from it, and press_write() gathers the editors' bytes and passes them on with the record to
 * write_alarm_conditions(). When it gives nothing, load() and press_write() return without doing
 * anything.
 */
#include "setup/alarm_page_widget.h"

#include "setup/alarm_page.h"
#include "setup/alarm_select_widget.h"
#include "setup/control_record.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelk {

AlarmConditionsPage::AlarmConditionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("Page5");
    const std::optional<ControlTables> t = control_tables();
    if (t) channels_ = alarm_channels(t->record);

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int n = 1; n <= 6; ++n) {
        // Without tables no editors are made, but the rest of the page is still built; the loops
        // over editors_ then have nothing to do.
        if (!t) break;
        auto* editor = new AlarmSelectWidget(t->record, t->probes, channels_, n, this);
        auto* frame = new QGroupBox(this);
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(2, 2, 2, 2);
        inside->addWidget(editor);
        // Fills two rows of three: editor 5 goes to row 4 / 3 = 1, column 4 % 3 = 1, counted from
        // 0.
        grid->addWidget(frame, (n - 1) / 3, (n - 1) % 3);
        editors_ << editor;
    }

    auto* criteria = new QGroupBox("General Alarm Criteria", this);
    alarmwait_ = new QSpinBox(criteria);
    alarmwait_->setObjectName("alarmwait");
    // The box clamps what load() gives it, so a stored 0 appears as 1.
    alarmwait_->setRange(1, 128);
    alarmwait_->setValue(1);
    auto* wait_label =
        new QLabel("Number of Seconds of Alarm Condition before Alarm Fires", criteria);
    wait_label->setBuddy(alarmwait_);
    auto* c = new QHBoxLayout(criteria);
    c->addWidget(wait_label);
    c->addWidget(alarmwait_);
    c->addStretch(1);

    reset_ = new QPushButton("Reset Alarms", this);
    write_ = new QPushButton("Write Alarm Conditions to Logger", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(criteria, 1);
    buttons->addWidget(reset_);
    buttons->addWidget(write_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Fills the editors only; the wait time stays at 1 until load() reads it from the record.
    load_editors();
    connect(write_, &QPushButton::clicked, this, &AlarmConditionsPage::press_write);
    connect(reset_, &QPushButton::clicked, this, &AlarmConditionsPage::press_reset);
}

void AlarmConditionsPage::load() {
    const std::optional<ControlTables> t = control_tables();
    if (!t) return;
    alarmwait_->setValue(int(t->record.integer("alarmwait")));
    channels_ = alarm_channels(t->record);
    load_editors();
}

void AlarmConditionsPage::load_editors() {
    // All editors get the new channels before the first is refreshed, so none refreshes while
    // another still has the old list.
    for (AlarmSelectWidget* e : editors_)
        e->load(channels_);
    refresh();
}

void AlarmConditionsPage::refresh() {
    for (AlarmSelectWidget* e : editors_)
        e->Refresh();
}

void AlarmConditionsPage::press_write() {
    // Fetched anew for each press and not const, because write_alarm_conditions() stores the
    // settings in this record before sending it.
    std::optional<ControlTables> t = control_tables();
    if (!t) return;
    std::array<QByteArray, 6> conditions;
    // The second limit guards the six-element array. An entry with no editor stays empty and is
    // stored as four zero bytes.
    for (int k = 0; k < editors_.size() && k < 6; ++k)
        conditions[size_t(k)] = editors_[k]->editor().bytes();
    write_alarm_conditions(t->record, conditions, alarmwait_->value());
}

void AlarmConditionsPage::press_reset() {
    reset_alarms();
}

} // namespace zelk
