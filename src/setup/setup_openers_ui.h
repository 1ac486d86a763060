// The set-up windows that the rest of the program opens by name: "zelk_control" (no
// arguments; returns the window, or nothing when it did not stay open).
#pragma once

namespace zelk {

class Openers;

void register_setup_openers(Openers& openers);

} // namespace zelk
