// The window zelk_system, "System": a fuller front panel over the current registry record with
// the pages "Data" (the record's status, battery, and buttons without actions), "Start Logger"
// (the channel mode editors, logging mode and interval, the run-time calculator; its start
// button has no action) and an empty "Alarms". Nothing is written to the record or the logger.
#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace zelk {

class Batstat;
class ModeSelectWidget;
class RecordFields;

class SystemPanelWindow final : public QWidget {
    Q_OBJECT
  public:
    SystemPanelWindow();

    RecordFields* fields() const { return fields_; }
    Batstat* battery() const { return battery_; }
    QTabWidget* pages() const { return pages_; }
    QTabWidget* channel_tabs() const { return channel_tabs_; }
    // Channel n's editor (1-30); nullptr for a remote channel without the remote tab.
    ModeSelectWidget* mode_editor(int channel) const;
    QComboBox* interval_list() const { return intervals_; }
    QPushButton* start_button() const { return start_; }
    // "Calculate Run Time with Current Setup".
    void calculate_run_time();
    // Every field that follows the record, the stop field rule and the battery.
    void refresh();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QWidget* make_data_page();
    QWidget* make_start_page();

    QTabWidget* pages_ = nullptr;
    RecordFields* fields_ = nullptr;
    Batstat* battery_ = nullptr;
    QTabWidget* channel_tabs_ = nullptr;
    QList<ModeSelectWidget*> editors_;
    QComboBox* intervals_ = nullptr;
    QPushButton* start_ = nullptr;
    bool has_remote_ = false;
};

SystemPanelWindow* open_zelk_system();

} // namespace zelk
