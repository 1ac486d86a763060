// Registers the shell's windows, and the link's, under their names (shell/openers.h), so that
// the menu, the toolbar and other subsystems open them by name: "zelk_option",
// "zelk_assistant", "zelk_history", "zelk_about", "zelk_debug", "zelk_sysinfo",
// "zelk_insert_symbol", "zelk_usb_control", "zelk_tcp_control", "comm_port_scanner".
#pragma once

namespace zelk {

class App;

// Also puts the link's window hooks to work (link/link_windows.h).
void install_shell_ui(App& app);

} // namespace zelk
