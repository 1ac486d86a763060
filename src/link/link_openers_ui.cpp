/*
 * Binds three window names to lambdas that call the matching open function, each passed through
 * window_entry before it is stored in the Openers registry.
 */
#include "link/link_openers_ui.h"

#include "app/openers.h"
#include "app/window_entry.h"
#include "link/port_scanner_window.h"
#include "link/tcp_window.h"
#include "link/usb_window.h"

namespace zelk {

void register_link_openers(Openers& o) {
    o.set("zelk_usb_control", window_entry([] { return open_zelk_usb_control(); }));
    o.set("zelk_tcp_control", window_entry([] { return open_zelk_tcp_control(); }));
    o.set("comm_port_scanner", window_entry([] { return open_comm_port_scanner(); }));
}

} // namespace zelk
