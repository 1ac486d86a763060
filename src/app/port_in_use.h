// comm_port_in_use: set while an exchange runs, so that no second exchange starts meanwhile
// (task steps, pings and the toolbar look at it), and also by a port choice that failed, to
// keep exchanges off a port that is not there. exchange_holds_port tells the two apart.
//
// One exchange at a time: an exchange lets events run while it waits, so a button, a timer or
// a window opening may run inside it. Such a handler must not start an exchange of its own on
// the same line; it is refused with kPortInUseText on the status line.
#pragma once

namespace zelk {

inline constexpr char kPortInUseText[] = "Please wait: the port is in use";

// Holds the port for one exchange: sets comm_port_in_use and, on every way out (a return, an
// AbandonAction), puts back whether an exchange held it before, so a command inside the
// command runner leaves the runner's hold set. A failed choice's hold ends with the exchange.
class PortInUse {
  public:
    PortInUse();
    ~PortInUse();
    PortInUse(const PortInUse&) = delete;
    PortInUse& operator=(const PortInUse&) = delete;

  private:
    bool exchange_before_;
};

// True while an exchange (not a failed port choice) holds the port.
bool exchange_holds_port();

// True while an exchange holds the port for code further out than the caller: the caller runs
// inside one of that exchange's waits (a handler the wait let run), not as a step of it. A
// hold set without PortInUse is never taken for one of these.
bool port_held_elsewhere();

// For an action about to start an exchange: true while no exchange holds the port; otherwise
// false, with kPortInUseText on the status line and in errormessage.
bool port_free_for_exchange();
// errormessage and the status line say kPortInUseText; returns false.
bool refuse_port_in_use();

// The outcome of a port choice: a failed one holds comm_port_in_use until the next choice or
// exchange; a good one frees the port.
void set_port_choice_failed(bool failed);

} // namespace zelk
