#include "app/port_in_use.h"

#include "app/app.h"
#include "app/publics.h"

namespace zelk {

namespace {

struct PortState {
    bool held_by_failed_choice = false;
};

PortState& state() {
    return app().service<PortState>();
}

} // namespace

PortInUse::PortInUse() : exchange_before_(exchange_holds_port()) {
    state().held_by_failed_choice = false;
    app().publics.comm_port_in_use = true;
}

PortInUse::~PortInUse() {
    if (has_app()) app().publics.comm_port_in_use = exchange_before_;
}

bool exchange_holds_port() {
    const Publics& p = app().publics;
    if (!p.comm_port_in_use) state().held_by_failed_choice = false;
    return p.comm_port_in_use && !state().held_by_failed_choice;
}

void set_port_choice_failed(bool failed) {
    app().publics.comm_port_in_use = failed;
    state().held_by_failed_choice = failed;
}

} // namespace zelk
