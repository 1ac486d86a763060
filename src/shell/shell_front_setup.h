// Puts the shell's logic to work in an App once the link is installed (link/link_setup.h).
#pragma once

namespace zelk {

class App;

// - The serial-port control's initialisation (run by switch_2_rs232) sets commok and nothing
//   else.
// - Connect actions of the link's windows (the TCP window) reach the same ConnectionMade as the
//   connection panel: AppHooks::ConnectionMade, when a later layer sets it.
// - The entry "hotkeyhelp" (the Help menu's hot-key list).
void install_shell_front(App& app);

} // namespace zelk
