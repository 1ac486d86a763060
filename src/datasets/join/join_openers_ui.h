// The Join and Splice windows within reach of the menu and the toolbar:
// "new_zelk_join" (the toolbar's Join button, F5, File "Join...") and "zelk_splice" (File
// "Splice...") in the openers, each with is_open, close and raise. Running an
// entry returns the window as a QObject*.
#pragma once

namespace zelk {

class Openers;

void register_join_openers(Openers& openers);

} // namespace zelk
