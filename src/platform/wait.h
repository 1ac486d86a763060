// The one way the program waits: until a condition holds or a time-out passes, letting pending
// events run meanwhile (a logger exchange runs inside the handler that started it, and the
// windows must stay alive while it waits).
//
// Time is read from a Clock, by default the current one (platform/clock.h). On a ManualClock a
// wait never sleeps: when the condition does not hold, time jumps to the deadline (or to the
// next scheduled action) and the wait ends at once.
//
// Re-entrancy: events run inside the wait, so a handler may run while its caller waits. Code
// that must not overlap guards itself (comm_port_in_use for logger traffic).
#pragma once

#include <QtGlobal>

#include <functional>

namespace zelk {

class Clock;

// Runs pending events, then tests `done`; repeats until `done()` is true (returns true) or
// `timeout_ms` have passed on `clock` (returns false). `done` is always tested at least once,
// after events have run, so a time-out of 0 is a single poll. Exceptions from `done` or from
// an event handler pass through.
bool wait_until(Clock& clock, const std::function<bool()>& done, qint64 timeout_ms);
bool wait_until(const std::function<bool()>& done, qint64 timeout_ms);

// Lets `ms` pass with events running. 0 or less returns after one pass over pending events.
void pause(Clock& clock, qint64 ms);
void pause(qint64 ms);

// Lets `ns` nanoseconds pass: the whole milliseconds as pause() does, with events running,
// the rest by the clock's finer idle_ns. 0 or less returns at once.
void pause_ns(Clock& clock, qint64 ns);
void pause_ns(qint64 ns);

// One pass over the pending events, without blocking (nothing when no application exists).
void pump_events();

// How many waits of this thread are letting events run now. A handler that runs inside a wait
// sees a depth above that of the code that waits, so it can tell that it interrupts it.
int event_pump_depth();

// Counts a stretch that lets events run (a wait, a modal dialog's own loop) in the depth.
class EventPumpScope {
  public:
    EventPumpScope();
    ~EventPumpScope();
    EventPumpScope(const EventPumpScope&) = delete;
    EventPumpScope& operator=(const EventPumpScope&) = delete;
};

} // namespace zelk
