/*
 * Registers window openers by name in the App's Openers service, after the link's own window hooks
 * are installed. Each name is paired with a lambda that calls the matching open function and
 * captures nothing, so no entry holds on to the App passed in.
 */
#include "shell/shell_ui_setup.h"

#include "link/link_windows.h"
#include "link/port_scanner_window.h"
#include "link/tcp_window.h"
#include "link/usb_window.h"
#include "shell/app.h"
#include "shell/assistant_dialog.h"
#include "shell/history_window.h"
#include "shell/info_dialogs.h"
#include "shell/openers.h"
#include "shell/options_window.h"
#include "shell/window_entry.h"

namespace zelk {

void install_shell_ui(App& a) {
    install_link_ui();
    Openers& o = a.service<Openers>();
    // Callers find a window by this exact string, so a renamed entry still compiles but is no
    // longer found under its old name.
    o.set("zelk_option", window_entry([] { return open_zelk_option(); }));
    o.set("zelk_assistant", window_entry([] { return open_zelk_assistant(); }));
    o.set("zelk_history", window_entry([] { return open_zelk_history(); }));
    o.set("zelk_about", window_entry([] { return open_zelk_about(); }));
    o.set("zelk_debug", window_entry([] { return open_zelk_debug(); }));
    o.set("zelk_sysinfo", window_entry([] { return open_zelk_sysinfo(); }));
    o.set("zelk_insert_symbol", window_entry([] { return open_zelk_insert_symbol(); }));
    o.set("zelk_usb_control", window_entry([] { return open_zelk_usb_control(); }));
    o.set("zelk_tcp_control", window_entry([] { return open_zelk_tcp_control(); }));
    o.set("comm_port_scanner", window_entry([] { return open_comm_port_scanner(); }));
}

} // namespace zelk
