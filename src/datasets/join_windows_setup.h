// Puts the Join and Splice windows within reach of the menu and the toolbar: registers
// "new_zelk_join" (the toolbar's Join button, F5, File "Join...") and "zelk_splice" (File
// "Splice...") with the current App's openers, each with is_open, close and raise. Running an
// entry returns the window as a QObject*.
#pragma once

namespace zelk {

void install_join_windows();

} // namespace zelk
