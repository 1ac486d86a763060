// The start condition panel: channel list, "Above" / "Below", the value box and the units
// label (a click shows the bytes), over StartConditionEditor (start_condition_editor.h). A
// value or choice set from code acts as the user's; the value box encodes when it is left.
#pragma once

#include "setup/start_condition_editor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QWidget>

#include <memory>

class QLabel;
class QRadioButton;

namespace zelk {

class StartConditionWidget final : public QWidget {
    Q_OBJECT
  public:
    StartConditionWidget(RegistryRecord record, dbf::Table& probes, QWidget* parent = nullptr);
    ~StartConditionWidget() override;

    StartConditionEditor& editor() { return *editor_; }
    bool start_condition_process();
    void start_condition_display();

    QComboBox* channel_list() const { return combo_; }
    QRadioButton* above() const { return above_; }
    QRadioButton* below() const { return below_; }
    QDoubleSpinBox* value_box() const { return value_; }
    QLabel* units_label() const { return units_; }
    // The value typed and the box left.
    void enter_value(double value);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show_state();

    std::unique_ptr<StartConditionEditor> editor_;
    QComboBox* combo_ = nullptr;
    QButtonGroup* direction_ = nullptr;
    QRadioButton* above_ = nullptr;
    QRadioButton* below_ = nullptr;
    QDoubleSpinBox* value_ = nullptr;
    QLabel* units_ = nullptr;
};

// The value box of both condition editors: ten integer digits and two decimals.
QDoubleSpinBox* make_condition_value_box(QWidget* parent);

// The events of a condition panel's channel list, direction buttons (id 1 the first) and value
// box, for an editor with set_value, choose_row, choose_direction and leave_value; `show` puts
// the editor's state back into the controls. Another control used takes the value box's
// number as it stands, the box being left first.
template <class Editor, class Show>
void connect_condition_controls(QWidget* panel, QComboBox* list, QButtonGroup* direction,
                                QDoubleSpinBox* value, Editor& editor, Show show) {
    QObject::connect(list, &QComboBox::currentIndexChanged, panel, [=, &editor](int row) {
        editor.set_value(value->value());
        editor.choose_row(row);
        show();
    });
    QObject::connect(direction, &QButtonGroup::idToggled, panel, [=, &editor](int id, bool on) {
        if (!on) return;
        editor.set_value(value->value());
        editor.choose_direction(id == 1);
        show();
    });
    QObject::connect(value, &QDoubleSpinBox::editingFinished, panel, [=, &editor] {
        editor.leave_value(value->value());
        show();
    });
}

} // namespace zelk
