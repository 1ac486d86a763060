/*
 * Shows one AlarmSelect as a panel of controls and passes the user's changes to it. The editor
 * owns the state: a control's signal calls the editor, which may alter or refuse the change, and
 * show_state() then copies the result back to every control. show_state() blocks signals while it
 * writes, so showing the state does not count as a new event. On a page load the editor gets its
 * new channel list first, then the combo box is refilled, the condition decoded and the controls
 * enabled or disabled.
 */
#include "setup/alarm_select_widget.h"

#include "app/app.h"
#include "app/publics.h"
#include "platform/cp1252.h"
#include "setup/start_condition_widget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

namespace zelk {

// The controls are filled before they are connected to the editor, and show_state() comes last
// because it touches all of them. Names use the editor's number, which has been clamped to 1-6,
// not the argument.
AlarmSelectWidget::AlarmSelectWidget(RegistryRecord record, dbf::Table& probes,
                                     QList<AlarmChannel> channels, int alarmnumber, QWidget* parent)
    : QWidget(parent),
      editor_(std::make_unique<AlarmSelect>(record, probes, std::move(channels), alarmnumber)) {
    setObjectName(QStringLiteral("Alarmselect%1").arg(editor_->alarmnumber()));
    // value_ is still null here. The lambda reads it only when called, and the editor's
    // constructor encodes nothing, so no refusal can ask for the focus yet.
    editor_->focus_value = [this] { value_->setFocus(); };
    const int n = editor_->alarmnumber();

    label_ = new QLabel(from_cp1252(editor_->label()), this);
    label_->setObjectName("Label1");
    combo_ = new QComboBox(this);
    combo_->setObjectName("Combo1");
    combo_->setAccessibleName(QStringLiteral("Alarm %1 channel").arg(n));
    for (const AlarmChannel& c : editor_->channels())
        combo_->addItem(from_cp1252(c.name));
    label_->setBuddy(combo_);

    greater_ = new QRadioButton("Greater Than", this);
    less_ = new QRadioButton("Less Than", this);
    direction_ = new QButtonGroup(this);
    direction_->setObjectName("Optiongroup1");
    direction_->addButton(greater_, 1);
    direction_->addButton(less_, 2);

    value_ = make_condition_value_box(this);
    value_->setAccessibleName(QStringLiteral("Alarm %1 value").arg(n));
    units_ = new QLabel(this);
    units_->setObjectName("units");
    units_->setMinimumWidth(40);

    for (int k = 1; k <= 10; ++k) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("Check%1").arg(k));
        checks_[size_t(k - 1)] = box;
        // toggled also fires for a box set from code, where clicked would not. The value is handed
        // over first, so the encoding uses what the value box holds even if the box has not been
        // left.
        connect(box, &QCheckBox::toggled, this, [this, k](bool on) {
            editor_->set_value(value_->value());
            editor_->set_check(k, on);
            show_state();
        });
    }
    check(1)->setText(from_cp1252(editor_->check_caption(1)));
    check(2)->setText(from_cp1252(editor_->check_caption(2)));
    check(9)->setText("Computer Alarm");
    check(10)->setText("Clear  Alarm");
    // Check3 to Check8 stand for conditions 1 to 6, so k - 2 gives the condition: Check5 is
    // condition 3.
    for (int k = 3; k <= 8; ++k)
        check(k)->setAccessibleName(
            QStringLiteral("Alarm %1 enabled with alarm %2").arg(n).arg(k - 2));

    // The mask boxes under their condition numbers.
    auto* mask = new QGridLayout;
    mask->setHorizontalSpacing(2);
    mask->setVerticalSpacing(0);
    mask->addWidget(new QLabel("Enable with Alarm ", this), 1, 0);
    // Number and box share column k - 2, which puts them in columns 1 to 6 beside the caption in
    // column 0.
    for (int k = 3; k <= 8; ++k) {
        auto* number = new QLabel(QString::number(k - 2), this);
        number->setAlignment(Qt::AlignHCenter);
        mask->addWidget(number, 0, k - 2, Qt::AlignHCenter);
        mask->addWidget(check(k), 1, k - 2, Qt::AlignHCenter);
    }
    // The empty column 7 takes the spare width and keeps the numbered boxes close together.
    mask->setColumnStretch(7, 1);

    for (int k = 1; k <= 4; ++k) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("data%1txt").arg(k));
        data_labels_[size_t(k - 1)] = l;
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(label_, 0, 0);
    grid->addWidget(combo_, 0, 1, 1, 3);
    grid->addWidget(greater_, 1, 1);
    grid->addWidget(less_, 1, 2);
    grid->addWidget(value_, 2, 1, 1, 2);
    grid->addWidget(units_, 2, 3);
    grid->addWidget(check(1), 3, 1);
    grid->addWidget(check(2), 3, 2);
    grid->addLayout(mask, 4, 0, 1, 4);
    grid->addWidget(check(9), 5, 1);
    grid->addWidget(check(10), 5, 2);
    auto* bytes = new QHBoxLayout;
    for (QLabel* l : data_labels_)
        bytes->addWidget(l);
    grid->addLayout(bytes, 6, 1, 1, 3);
    grid->setRowStretch(7, 1);

    // Connected only after the combo box is filled, because the first addItem makes entry 0
    // current and would otherwise count as a choice.
    connect_condition_controls(this, combo_, direction_, value_, *editor_,
                               [this] { show_state(); });
    show_state();
}

AlarmSelectWidget::~AlarmSelectWidget() = default;

// The editor's list changes before the combo box, so that both use the same row numbers when
// show_state() sets the index.
void AlarmSelectWidget::load(const QList<AlarmChannel>& channels) {
    editor_->set_channels(channels);
    {
        // Clearing and refilling change the current index. Unblocked, they could reach the editor
        // as a choice of "No Alarm", which zeroes the bytes and can clear the `alarmdir` bit.
        const QSignalBlocker quiet(combo_);
        combo_->clear();
        for (const AlarmChannel& c : editor_->channels())
            combo_->addItem(from_cp1252(c.name));
    }
    load();
}

void AlarmSelectWidget::load() {
    {
        const QSignalBlocker quiet(combo_);
        combo_->setCurrentIndex(0);
    }
    // Refresh() has to follow display(): it sets the enabled state from the row that display() has
    // found.
    display();
    Refresh();
}

void AlarmSelectWidget::display() {
    editor_->display();
    show_state();
}

void AlarmSelectWidget::process() {
    // The box may hold a value the editor has not been given yet, so it is fetched before
    // encoding.
    editor_->set_value(value_->value());
    editor_->process();
    show_state();
}

void AlarmSelectWidget::Refresh() {
    editor_->Refresh();
    show_state();
}

// The spin box rounds to its own decimals, while the editor gets the value as passed.
void AlarmSelectWidget::enter_value(double value) {
    value_->setValue(value);
    editor_->leave_value(value);
    show_state();
}

void AlarmSelectWidget::show_state() {
    const QSignalBlocker quiet_list(combo_);
    // The direction is listened to through the button group, so the group is blocked, not the two
    // radio buttons.
    const QSignalBlocker quiet_direction(direction_);
    const QSignalBlocker quiet_value(value_);
    const AlarmSelect& e = *editor_;
    // Taken from the editor, so a row it ignored jumps back to the one in force.
    combo_->setCurrentIndex(e.row());
    (e.greater() ? greater_ : less_)->setChecked(true);
    value_->setValue(e.value());
    units_->setText(from_cp1252(e.units()));
    const bool on = e.controls_enabled();
    greater_->setEnabled(on);
    less_->setEnabled(on);
    value_->setEnabled(on);
    for (int k = 1; k <= 10; ++k) {
        QCheckBox* box = check(k);
        const AlarmCheck& s = e.check(k);
        const QSignalBlocker quiet(box);
        box->setChecked(s.ticked);
        // The condition's own mask box is read-only and therefore stays disabled, even when the
        // other boxes are enabled.
        box->setEnabled(s.enabled && !s.read_only);
        box->setVisible(s.shown);
    }
    // Read at each call, so a change of the debug setting shows at the next update.
    const bool debug = app().publics.debugmode;
    for (int k = 1; k <= 4; ++k) {
        data_labels_[size_t(k - 1)]->setVisible(debug);
        data_labels_[size_t(k - 1)]->setText(QString::fromLatin1(e.data_text(k)));
    }
}

} // namespace zelk
