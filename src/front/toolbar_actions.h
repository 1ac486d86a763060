// What the main toolbar's members and its dataset list do, apart from the window: the window,
// the function keys, the menu, the timers and other subsystems all press members through
// toolbar_press, so a disabled member does nothing whoever presses it.
//
// The download, open, save and dataset choice call the link and the dataset store directly;
// the windows open through their openers (app/openers.h): "view" (top, left, caption, layout;
// returns the view as a QObject*), "zelk_print" (its eight arguments), "zelk_export",
// "zelk_report", "zelk_trend", "zelk_realtime", "zelk_control", "zelk_diagnostic",
// "new_zelk_join", "zelk_change_units".
#pragma once

#include "app/toolbar_state.h"

#include <QByteArray>

#include <functional>

class QObject;

namespace zelk {

// At the toolbar's creation: as update, and "No Files" for an empty registry; the diagnostic
// button shows when "diagnostic.on" was found at start.
void toolbar_create();

// A choice in the dataset list, by its position (1-based): that record becomes the only one
// flagged active and its table opens as `active`; the connection-bound members follow whether
// it is the connected logger's, and for another dataset the real-time display and Logger
// Control close.
void toolbar_choose_dataset(qint64 position);

// A click of a member. False when it is not available (nothing happens then).
bool toolbar_press(ToolbarMember member);

// The window in front, for the print button (the main window sets it).
void set_active_window_source(std::function<QObject*()> source);

// The menu's own procedures: "Trends" (needs `active` open) and "Change Dataset Units"
// (refused for a derived dataset).
void menu_trends();
void menu_change_units();

} // namespace zelk
