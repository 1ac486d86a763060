/*
 * Holds the on/off state and interval of the main window's timers without running any itself. A
 * change is stored first and then announced through the changed callback, so the listener reads
 * the new state. The preview procedures and enabletimers work on the App's status display instead
 * and do not touch these switches.
 */
#include "app/main_timers.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "platform/wait.h"

namespace zelk {

void enabletimers() {
    StatusDisplay& display = app().display();
    display.start_message_timer();
    display.start_timer1();
}

void disabletimers() {}

void beforepreview() {
    disabletimers();
    app().display().set_status_bar_visible(false);
}

void afterpreview() {
    enabletimers();
    StatusDisplay& display = app().display();
    display.set_status_bar_visible(true);
    display.set_status_text("  " + app().publics.sys_status + "  ");
    pause(app().clock(), 100);
    // The status may have changed while events ran; show the link status as it is now.
    app().display().set_status_text("  " + app().publics.sys_status + "  ");
}

MainTimers::MainTimers() {
    // Each enumerator gets an entry here; the const getters use at(), which throws for a timer
    // that has none.
    timers_[MainTimer::messagetimer].interval = 10000;
    timers_[MainTimer::Timer1].interval = 3000;
    timers_[MainTimer::Timer3].interval = 10000;
    timers_[MainTimer::task_wizard_timer].interval = 10000;
    timers_[MainTimer::watchdog].interval = 5000;
}

bool MainTimers::on(MainTimer timer) const {
    return timers_.at(timer).on;
}

qint64 MainTimers::interval_ms(MainTimer timer) const {
    return timers_.at(timer).interval;
}

void MainTimers::switch_timer(MainTimer timer, bool on) {
    if (timer == MainTimer::watchdog) return;
    State& s = timers_[timer];
    s.on = on;
    // Counted and announced even when the state stays the same, so switching on a running timer
    // still reaches the listener as a restart.
    ++s.switches;
    if (changed) changed(timer);
}

void MainTimers::set_interval(MainTimer timer, qint64 ms) {
    // Zero and negative intervals become 1 ms. The switch count stays as it was, so a tick that
    // compares it does not notice a new interval.
    timers_[timer].interval = qMax<qint64>(1, ms);
    if (changed) changed(timer);
}

qint64 MainTimers::switches(MainTimer timer) const {
    return timers_.at(timer).switches;
}

MainTimers& main_timers() {
    return app().service<MainTimers>();
}

void set_timer3(bool on, qint64 interval_ms) {
    MainTimers& timers = main_timers();
    // The interval goes first, so the listener already finds it when told of the switch. Zero or
    // less keeps the stored interval.
    if (interval_ms > 0) timers.set_interval(MainTimer::Timer3, interval_ms);
    timers.switch_timer(MainTimer::Timer3, on);
}

void set_task_wizard_timer(bool on) {
    main_timers().switch_timer(MainTimer::task_wizard_timer, on);
}

bool task_wizard_timer_on() {
    return main_timers().on(MainTimer::task_wizard_timer);
}

} // namespace zelk
