// The main window's timers as switches that the window follows, and the small procedures
// around them and the status bar that many windows call.
//
// The logic flips a switch (MainTimers) and the window runs a timer after it.
#pragma once

#include <QtGlobal>

#include <functional>
#include <map>

namespace zelk {

enum class MainTimer { messagetimer, Timer1, Timer3, task_wizard_timer, watchdog };

class MainTimers {
  public:
    MainTimers();

    bool on(MainTimer timer) const;
    qint64 interval_ms(MainTimer timer) const;
    // Switching on restarts the count. `watchdog` never runs.
    void switch_timer(MainTimer timer, bool on);
    void set_interval(MainTimer timer, qint64 ms);
    // How many times the timer was switched; a tick compares it to see whether someone else
    // switched its timer meanwhile.
    qint64 switches(MainTimer timer) const;

    // Told after every change of a timer.
    std::function<void(MainTimer)> changed;

  private:
    struct State {
        bool on = false;
        qint64 interval = 10000;
        qint64 switches = 0;
    };
    std::map<MainTimer, State> timers_;
};

MainTimers& main_timers();

// For other subsystems: the Logger Control window's "Enable Continual Data Updates" (interval
// options.updatetime x 1000 ms), and the task editor's Run and Stop.
void set_timer3(bool on, qint64 interval_ms);
void set_task_wizard_timer(bool on);
bool task_wizard_timer_on();

// Switches on messagetimer and Timer1.
void enabletimers();
// Does nothing (the timers switch themselves off).
void disabletimers();
// Before a report preview: disabletimers, status bar off.
void beforepreview();
// After a report preview: enabletimers, status bar on with "  " + sys_status + "  ", and the
// same text again after 0.1 s (the preview may write its own text meanwhile).
void afterpreview();

} // namespace zelk
