// How the rest of the program opens the trends window, without its header: the toolbar's trend
// member and the View menu's "Trends" run "zelk_trend" (no arguments; returns the window as a
// QObject*) through the openers (app/openers.h) once register_trends_openers has run.
#pragma once

namespace zelk {

class Openers;

// Registers "zelk_trend" (run, is_open, close, raise).
void register_trends_openers(Openers& openers);

} // namespace zelk
