// The second page of the Logger Control window, "Start Logger": the sample period, the start
// options with the start moment, the stop options with the stop moment, the stop estimate that
// the window's calculatestopdate writes, the Logger ID (a right click writes it alone), the
// model's averaging settings, the per-channel mode editors on the "Internal Channels" and
// "Remote Channels" tabs, the start condition editor, and the buttons "Start Logger", "Read
// Configuration" and "Stop Logger" (logic: start_logger.h). A value or choice set from code
// acts as the user's; a button pressed from code acts also while disabled.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "setup/start_logger.h"
#include "setup/stop_date.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

namespace zelk {

class Batstat;
class ModeSelectWidget;
class StartConditionWidget;

class StartLoggerPage final : public QWidget {
    Q_OBJECT
  public:
    // Built with the connected logger's record current: the period picker takes its period,
    // the Logger ID entry its user text.
    StartLoggerPage(const RegistryRecord& record, dbf::Table& probes, QWidget* parent = nullptr);

    // The window's services: the stop estimate, the alarm editors' conditions, closing the
    // window (a failed read), refreshing it (after a read or a start), and keeping it alive
    // while a handler lets events run.
    std::function<void()> calculatestopdate;
    std::function<void(StartParts&)> alarm_conditions;
    std::function<void()> close_window;
    std::function<void()> refresh_window;
    // After a start: the window shows the configuration that was read back.
    std::function<void()> show_started;
    std::function<std::shared_ptr<void>()> hold_window;

    // Each time the page becomes current: the display format of the start picker, the option
    // enabling, the three entries and the settings area, the mode editors from the record (the
    // remote ones when the record has remote channels), the battery and the estimate.
    void activate(const RegistryRecord& record, dbf::Table& probes);

    // The buttons.
    StartOutcome press_start();
    bool press_read();
    bool press_stop();
    // The right button on the Logger ID entry.
    bool write_logger_id();
    // The page's choices as the start reads them.
    StartChoices choices() const;

    QTimeEdit* speriod() const { return speriod_; }
    QDateTimeEdit* timetostart() const { return timetostart_; }
    QDateTimeEdit* timetostop() const { return timetostop_; }
    QLabel* estimate_label() const { return label19_; }
    QLineEdit* newuser() const { return newuser_; }
    QSpinBox* wdinc() const { return wdinc_; }
    QSpinBox* t1avgtime() const { return t1avgtime_; }
    QLabel* t1avgtime_label() const { return t1avgtime_label_; }
    QSpinBox* avgsubint() const { return avgsubint_; }
    QGroupBox* settings_frame() const { return settings_; }
    QAbstractButton* start_button(StartOption option) const;
    QAbstractButton* stop_full_button() const;
    QAbstractButton* loop_button() const;
    QAbstractButton* stopontime() const;
    QPushButton* start_logger_button() const { return start_; }
    QPushButton* read_button() const { return read_; }
    QPushButton* stop_button() const { return stop_; }
    QPlainTextEdit* help_box() const { return help_; }
    Batstat* battery() const { return battery_; }
    StartConditionWidget* start_condition() const { return start_condition_; }
    // Channel n's editor (1-30).
    ModeSelectWidget* mode_editor(int channel) const;
    QTabWidget* channel_tabs() const { return channel_tabs_; }

    StartOption start_option() const;
    // Presses a start option as the user would.
    void choose_start_option(StartOption option);
    // The period picker's time of day in seconds.
    qint64 period_seconds() const;
    // The ticks the estimate counts: channels 1-15, and 16-30 when `remote`.
    QList<ModeTicks> mode_ticks(bool remote) const;
    bool has_remote() const { return has_remote_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void start_option_chosen(StartOption option);
    void stop_option_chosen(bool loop);
    void stop_on_time_toggled(bool ticked);
    void period_changed();
    void moment_changed(QDateTimeEdit* picker, const char* warning);
    void show_estimate(bool shown);
    void set_up_settings(const RegistryRecord& record);
    QWidget* build_settings();
    QWidget* build_options();

    QTimeEdit* speriod_ = nullptr;
    QButtonGroup* startoption_ = nullptr;
    QDateTimeEdit* timetostart_ = nullptr;
    QButtonGroup* stopoption_ = nullptr;
    QAbstractButton* stopontime_ = nullptr;
    QDateTimeEdit* timetostop_ = nullptr;
    QLabel* estimate_caption_ = nullptr;
    QLabel* label19_ = nullptr;
    QLineEdit* newuser_ = nullptr;
    QGroupBox* settings_ = nullptr;
    QSpinBox* wdinc_ = nullptr;
    QLabel* wdinc_label_ = nullptr;
    QSpinBox* t1avgtime_ = nullptr;
    QLabel* t1avgtime_label_ = nullptr;
    QSpinBox* avgsubint_ = nullptr;
    QLabel* avgsubint_label_ = nullptr;
    Batstat* battery_ = nullptr;
    QTabWidget* channel_tabs_ = nullptr;
    QList<ModeSelectWidget*> editors_;
    StartConditionWidget* start_condition_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPlainTextEdit* help_ = nullptr;
    dbf::Table* probes_ = nullptr;
    bool has_remote_ = false;
};

} // namespace zelk
