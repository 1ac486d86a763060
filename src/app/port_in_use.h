// comm_port_in_use: set while an exchange runs, so that no second exchange starts meanwhile
// (task steps, pings and the toolbar look at it), and also by a port choice that failed, to
// keep exchanges off a port that is not there. exchange_holds_port tells the two apart.
#pragma once

namespace zelk {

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

// The outcome of a port choice: a failed one holds comm_port_in_use until the next choice or
// exchange; a good one frees the port.
void set_port_choice_failed(bool failed);

} // namespace zelk
