// The top layer's windows and procedures under their names (app/openers.h), so that the menu,
// the toolbar and other subsystems open them by name: "zelk_option", "zelk_assistant",
// "zelk_history", "zelk_about", "zelk_debug", "zelk_sysinfo", "zelk_insert_symbol",
// "errorgen" (the Diagnostic window's error generator) and "hotkeyhelp" (the Help menu's
// hot-key list).
#pragma once

namespace zelk {

class Openers;

void register_front_openers(Openers& openers);

} // namespace zelk
