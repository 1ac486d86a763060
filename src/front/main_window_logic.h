// The main window `zelk_main` without its widgets: its timers as switches, what each tick
// does, what the first activation opens, and the serial-port control's communication events.
//
// The timers are switches in app/main_timers.h that the window follows; it calls
// main_timer_tick when one fires. Every live tick switches its own timer off first and, where
// it repeats, on again last, so that a tick never starts while the previous one runs; a
// repeating timer switched off by someone else during its tick stays off.
#pragma once

#include "app/main_timers.h"

#include <QByteArray>

#include <functional>
#include <map>

namespace zelk {

// A timer fired.
void main_timer_tick(MainTimer timer);

// The idle tick of messagetimer: the idle status text, the "Empty" placeholder pair removed
// once other datasets exist (while an exchange holds the port the removal waits, and the
// timer is switched on again), `master` on the active record, and the toolbar's update.
void messagetimer_tick();

// Each activation of the window switches messagetimer on. The first shows the idle status text
// and acts on the start-up choices of `options`: the resolution warning for a screen below 600
// pixels high, "factory.on", the assistant or the task list, the task timer (and the port
// released), the USER-mode window, the USB connection window. Later ones leave the status line
// as it is, so the outcome of what closed a dialog stays until the next message.
void main_window_activated(int screen_height);
// True until the first activation has begun.
bool main_window_first_time();

// waitwindowcol and waitwindowrow: the screen's centre in character cells of the main
// window's font (the screen's width over the font's average character width, its height over
// the character height, each halved). A font size of 0 leaves the value 0.
void set_wait_window_centre(int screen_width, int screen_height, int average_char_width,
                            int char_height);

// OnComm of the serial-port control, by its event code (1001-1010); codes without a text do
// nothing. A break or framing error on a logger of type below 54 drops the link at once.
void zelk_main_oncomm(int code);
// The status text of an event code; empty for codes that show nothing.
QByteArray oncomm_text(int code);

// The screen height below which the resolution warning shows.
inline constexpr int kMinimumScreenHeight = 600;

} // namespace zelk
