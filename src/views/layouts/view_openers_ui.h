// How the rest of the program opens dataset views, without the window's header: the toolbar and
// the menu reach these by name through the openers (app/openers.h) once
// register_layouts_openers has run: "view" (top, left, caption, layout, and optionally whether
// every graph trace is drawn from the start and the opening size; returns the view as a
// QObject*), "zelk_view" (layout) and "zelk_manualscale" (high, low; returns the pair handed back
// as a list).
#pragma once

#include <QByteArray>
#include <QSize>

class QObject;

namespace zelk {

// Opens a view window of the table open as `active` at top/left (pixels, inside the main
// window's child area when there is one), numbered by `caption` (n as text), in `layout` 1-6.
// `all_traces`: a graph shows every reading at once; `size`: the opening size (the view's own
// when invalid). nullptr, with a message box, when it cannot open.
QObject* open_view(int top, int left, const QByteArray& caption, int layout,
                   bool all_traces = false, QSize size = {});

// The View menu's zelk_view: "No Active Data Set" when `active` is not open (also for a dataset
// without samples a view opens); else the next view, cascaded 22 pixels down and 10 right of the
// previous one while that is open, stored in dataview, which grows by one.
void zelk_view(int layout);

class Openers;

// Registers "view", "zelk_view" and "zelk_manualscale".
void register_layouts_openers(Openers& openers);

} // namespace zelk
