// How the rest of the program opens the trends window, without its header: the toolbar's trend
// member and the View menu's "Trends" run "zelk_trend" (no arguments; returns the window as a
// QObject*) through the openers (shell/openers.h) once install_trend_window has run.
#pragma once

namespace zelk {

// Registers "zelk_trend" (run, is_open, close, raise) with the current App's openers.
void install_trend_window();

} // namespace zelk
