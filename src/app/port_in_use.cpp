/*
 * Keeps the hold on the port in two places: the public flag comm_port_in_use, and a PortState that
 * says whether a failed choice set it and at what wait depth an exchange took it. PortInUse sets
 * and restores both, and the queries combine them.
 */
#include "app/port_in_use.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "platform/wait.h"

namespace zelk {

namespace {

struct PortState {
    bool held_by_failed_choice = false;
    // The wait depth of the code that took the port (-1: taken without PortInUse, or free).
    int holder_depth = -1;
};

PortState& state() {
    return app().service<PortState>();
}

} // namespace

// The earlier hold is read before held_by_failed_choice is cleared; the other way round, a failed
// choice would pass for an exchange and its hold would be restored at the end. Only the outermost
// holder records its depth.
PortInUse::PortInUse() : exchange_before_(exchange_holds_port()) {
    PortState& s = state();
    s.held_by_failed_choice = false;
    if (!exchange_before_) s.holder_depth = event_pump_depth();
    app().publics.comm_port_in_use = true;
}

PortInUse::~PortInUse() {
    if (!has_app()) return;
    app().publics.comm_port_in_use = exchange_before_;
    if (!exchange_before_) state().holder_depth = -1;
}

bool exchange_holds_port() {
    const Publics& p = app().publics;
    if (!p.comm_port_in_use) state().held_by_failed_choice = false;
    return p.comm_port_in_use && !state().held_by_failed_choice;
}

// With a holder at depth 0, a handler run at depth 1 gets true, and a nested step still at depth 0
// gets false.
bool port_held_elsewhere() {
    const int holder = state().holder_depth;
    return exchange_holds_port() && holder >= 0 && event_pump_depth() > holder;
}

bool refuse_port_in_use() {
    app().publics.errormessage = kPortInUseText;
    message_display(kPortInUseText);
    return false;
}

bool port_free_for_exchange() {
    return !exchange_holds_port() || refuse_port_in_use();
}

void set_port_choice_failed(bool failed) {
    app().publics.comm_port_in_use = failed;
    state().held_by_failed_choice = failed;
}

} // namespace zelk
