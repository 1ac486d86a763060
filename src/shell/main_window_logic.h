// The main window `zelk_main` without its widgets: its timers as switches, what each tick
// does, what the first activation opens, and the serial-port control's communication events.
//
// The timers: the logic flips a switch (MainTimers) and the window runs a timer after it; the
// window calls main_timer_tick when one fires. Every live tick switches its own timer off
// first and, where it repeats, on again last, so that a tick never starts while the previous
// one runs; a repeating timer switched off by someone else during its tick stays off.
#pragma once

#include <QByteArray>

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

// A timer fired.
void main_timer_tick(MainTimer timer);

// The idle tick of messagetimer: the idle status text, the "Empty" placeholder pair removed
// once other datasets exist, `master` on the active record, and the toolbar's update.
void messagetimer_tick();

// Each activation of the window: the idle status text (which switches messagetimer on) and, on
// the first activation only, the start-up choices of `options`: the resolution warning for a
// screen below 600 pixels high, "factory.on", the assistant or the task list, the task timer
// (and the port released), the USER-mode window, the USB connection window.
void main_window_activated(int screen_height);
// True until the first activation has begun.
bool main_window_first_time();

// OnComm of the serial-port control, by its event code (1001-1010); codes without a text do
// nothing. A break or framing error on a logger of type below 54 drops the link at once.
void zelk_main_oncomm(int code);
// The status text of an event code; empty for codes that show nothing.
QByteArray oncomm_text(int code);

// The screen height below which the resolution warning shows.
inline constexpr int kMinimumScreenHeight = 600;

} // namespace zelk
