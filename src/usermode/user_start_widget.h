// The "Start Logger" page of the USER-mode window, over user_start.h: the interval list, "Stop
// when FULL" or "Run LOOPING", the channel selectors (mode_select) on "Internal Channels" and,
// for a logger with remote channels, "Remote Channels", and the Start and run-time buttons.
#pragma once

#include "usermode/user_start.h"

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zelk {

class ModeSelectWidget;

class UserStartPage final : public QWidget {
    Q_OBJECT
  public:
    explicit UserStartPage(QWidget* parent = nullptr);

    // The page shown: the interval from the connected logger's period, and the selectors from
    // its record when that is another record than they show.
    void activate();

    // The Start button; the selectors then show the record as read back.
    UserStartResult press_start();
    // "Calculate Run Time with Current Setup".
    void press_calculate();

    int entry() const;
    QComboBox* interval_list() const { return intervals_; }
    QRadioButton* full_button() const { return full_; }
    QRadioButton* loop_button() const { return loop_; }
    QPushButton* start_button() const { return start_; }
    QPushButton* calculate_button() const { return calculate_; }
    QTabWidget* channel_pages() const { return channels_; }
    ModeSelectWidget* selector(int channel) const { return selectors_[channel - 1]; }

    // Told the outcome of every press.
    std::function<void(const QByteArray&)> outcome;

  private:
    void load_record();
    void show_caption();

    QComboBox* intervals_ = nullptr;
    QRadioButton* full_ = nullptr;
    QRadioButton* loop_ = nullptr;
    QTabWidget* channels_ = nullptr;
    QWidget* remote_page_ = nullptr;
    QList<ModeSelectWidget*> selectors_;
    QPushButton* start_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QByteArray loaded_;
};

} // namespace zelk
