// One alarm condition panel of the Alarm Conditions page: "Alarm n", the channel list,
// "Greater Than" / "Less Than", the value box, the two alarm outputs, the "Enable with Alarm"
// mask, "Clear  Alarm" and the units label, over AlarmSelect (alarm_select.h). A value, tick or
// choice set from code acts as the user's; the value box encodes when it is left.
#pragma once

#include "setup/alarm_select.h"

#include <QWidget>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace zelk {

class AlarmSelectWidget final : public QWidget {
    Q_OBJECT
  public:
    AlarmSelectWidget(RegistryRecord record, dbf::Table& probes, QList<AlarmChannel> channels,
                      int alarmnumber, QWidget* parent = nullptr);
    ~AlarmSelectWidget() override;

    AlarmSelect& editor() { return *editor_; }
    // The page's load: the list from `channels` (the window's aChannels), "No Alarm" chosen,
    // then display() and Refresh().
    void load(const QList<AlarmChannel>& channels);
    void load();
    void display();
    void process();
    void Refresh();
    // The value typed and the box left.
    void enter_value(double value);

    QComboBox* channel_list() const { return combo_; }
    QRadioButton* greater() const { return greater_; }
    QRadioButton* less() const { return less_; }
    QDoubleSpinBox* value_box() const { return value_; }
    QCheckBox* check(int number) const { return checks_[size_t(number - 1)]; }
    QLabel* units_label() const { return units_; }
    QLabel* data_label(int k) const { return data_labels_[size_t(k - 1)]; }

  private:
    void show_state();

    std::unique_ptr<AlarmSelect> editor_;
    QLabel* label_ = nullptr;
    QComboBox* combo_ = nullptr;
    QButtonGroup* direction_ = nullptr;
    QRadioButton* greater_ = nullptr;
    QRadioButton* less_ = nullptr;
    QDoubleSpinBox* value_ = nullptr;
    QLabel* units_ = nullptr;
    std::array<QCheckBox*, 10> checks_{};
    std::array<QLabel*, 4> data_labels_{};
};

} // namespace zelk
