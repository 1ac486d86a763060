// The small set-up windows the rest of the program opens by name:
// - "zelk_ma_channel_setup" (channel number, long name, short name, units);
// - "zelk_reset" (no argument: the user presses reset; any one argument: the reset runs at once);
// - "launch_system_form" (the front panel of the current record's system type, if any);
// - "write_sys_type", "sys001", "totaltimecalc", "zelk_system" (no arguments).
#pragma once

namespace zelk {

class Openers;

void register_setup_window_openers(Openers& openers);

} // namespace zelk
