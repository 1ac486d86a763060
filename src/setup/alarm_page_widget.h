// The fifth page of the Logger Control window, "Alarm Conditions": the six alarm condition
// editors Alarmselect1 .. Alarmselect6 over the window's alarm channel list aChannels, the
// general criterion alarmwait, "Reset Alarms" and "Write Alarm Conditions to Logger". The
// window runs load() at each of its activations, so a start sends what the editors hold.
#pragma once

#include "setup/alarm_select.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QSpinBox;

namespace zelk {

class AlarmSelectWidget;

class AlarmConditionsPage final : public QWidget {
    Q_OBJECT
  public:
    // Built with the connected logger's record current; runs the load without the wait.
    explicit AlarmConditionsPage(QWidget* parent = nullptr);

    // The page shown or the window activated: alarmwait from the record, aChannels rebuilt,
    // each editor loaded and refreshed, then all refreshed again.
    void load();
    void refresh();
    // The buttons (pressed from code they act also while disabled).
    void press_write();
    void press_reset();

    const QList<AlarmChannel>& aChannels() const { return channels_; }
    QList<AlarmSelectWidget*>& editors() { return editors_; }
    QSpinBox* alarmwait() const { return alarmwait_; }
    QPushButton* write_button() const { return write_; }
    QPushButton* reset_button() const { return reset_; }

  private:
    void load_editors();

    QList<AlarmChannel> channels_;
    QList<AlarmSelectWidget*> editors_;
    QSpinBox* alarmwait_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* reset_ = nullptr;
};

} // namespace zelk
