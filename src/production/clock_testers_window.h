// The clock, timing and cable testers' windows, thin over clock_testers.h: "Realtime Clock
// Checker" (`rtclock_test`), "Long Duration Real Time Clock Tester" (`rtclock_longtest`),
// "Time Test" (`time_test`), "Vr3 Cable Tester" (`vr3cabletest`) and "D Tester" (`dtester`).
#pragma once

#include "production/clock_testers.h"

#include <QWidget>

#include <array>
#include <memory>

class QDoubleSpinBox;
class QLabel;
class QTableView;
class QTimer;

namespace zelk {

class StationGridModel;

class RtClockTestWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit RtClockTestWindow(QWidget* parent = nullptr);
    ~RtClockTestWindow() override;
    QDoubleSpinBox* period_box() const { return period_; }
    QTimer* timer() const { return timer_; }
    QTableView* grid() const { return grid_; }
    void start_test();
    void tick();

  private:
    // Owns the result table that model_ shows; made in the constructor and kept until the window
    // goes.
    std::unique_ptr<RtClockTest> test_;
    QDoubleSpinBox* period_ = nullptr;
    QTimer* timer_ = nullptr;
    QTableView* grid_ = nullptr;
    // A child of grid_, so it is not deleted here. It needs a reload after every reading.
    StationGridModel* model_ = nullptr;
};

class LongRtcTestWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit LongRtcTestWindow(QWidget* parent = nullptr);
    ~LongRtcTestWindow() override;
    // k must be 0 to 2; it is not checked.
    QLabel* label(int k) const { return labels_[size_t(k)]; }
    void update_and_read();
    // The readings of the current logger, last first.
    QWidget* browse();

  private:
    std::unique_ptr<LongRtcTest> test_;
    // In the order update() returns its texts: logger time, computer time, difference.
    std::array<QLabel*, 3> labels_{};
};

class TimeTestWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit TimeTestWindow(QWidget* parent = nullptr);
};

class CableTesterWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit CableTesterWindow(QWidget* parent = nullptr);
    QLabel* light(int k) const { return lights_[size_t(k)]; }
    void tick();
    // Set by Finish and looked at by the next tick, which then closes the window instead of
    // reading.
    bool bailout = false;

  private:
    std::array<QLabel*, 3> lights_{};
    // Ticks every 500 ms from construction until bailout is seen.
    QTimer* timer_ = nullptr;
};

class DTesterWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit DTesterWindow(QWidget* parent = nullptr);
    QDoubleSpinBox* pause_box() const { return pause_; }
    void test();
    // Cleared when a run starts and set by Stop. It is asked for after a trial, so the trial in
    // hand finishes first.
    bool thisstop = false;

  private:
    // Shows the pause under test; test() writes it but never reads it, so a typed value does not
    // change the run.
    QDoubleSpinBox* pause_ = nullptr;
};

RtClockTestWindow* open_rtclock_test();
LongRtcTestWindow* open_rtclock_longtest();
TimeTestWindow* open_time_test();
CableTesterWindow* open_vr3cabletest();
DTesterWindow* open_dtester();

} // namespace zelk
