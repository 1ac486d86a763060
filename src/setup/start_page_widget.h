// The second page of the Logger Control window, "Start Logger": the sample period, the start
// options with the start moment, the per-channel mode editors on the "Internal Channels" and
// "Remote Channels" tabs, the start condition editor, and the stop estimate that the window's
// calculatestopdate writes. The start and stop sequence and the other settings of the page
// build on these controls.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "setup/stop_date.h"

#include <QList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QDateTimeEdit;
class QLabel;
class QTabWidget;
class QTimeEdit;

namespace zelk {

class ModeSelectWidget;
class StartConditionWidget;

class StartLoggerPage final : public QWidget {
    Q_OBJECT
  public:
    // Built with the connected logger's record current: the period picker takes its period.
    StartLoggerPage(const RegistryRecord& record, dbf::Table& probes, QWidget* parent = nullptr);

    // The window's stop estimate, asked after every change that moves it.
    std::function<void()> calculatestopdate;

    // Each time the page becomes current: the mode editors from the record (the remote ones
    // when the record has remote channels), then the estimate.
    void activate(const RegistryRecord& record, dbf::Table& probes);

    QTimeEdit* speriod() const { return speriod_; }
    QDateTimeEdit* timetostart() const { return timetostart_; }
    QLabel* estimate_label() const { return label19_; }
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

  private:
    void start_option_chosen(StartOption option);

    QTimeEdit* speriod_ = nullptr;
    QButtonGroup* startoption_ = nullptr;
    QDateTimeEdit* timetostart_ = nullptr;
    QLabel* label19_ = nullptr;
    QTabWidget* channel_tabs_ = nullptr;
    QList<ModeSelectWidget*> editors_;
    StartConditionWidget* start_condition_ = nullptr;
    bool has_remote_ = false;
};

} // namespace zelk
