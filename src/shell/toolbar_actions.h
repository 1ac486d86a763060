// What the main toolbar's members and its dataset list do, apart from the window: the window,
// the function keys, the menu, the timers and other subsystems all press members through
// toolbar_press, so a disabled member does nothing whoever presses it.
//
// The actions run the entries of other subsystems by name (shell/openers.h): "command",
// "FirstSampleNumber", "PagesToDownload", "downloadgetblocks", "processdata", "TrimIfLooping",
// "updatelive", "saveas" (the download and save); "view" (top, left, caption, layout; returns
// the view as a QObject*), "zelk_print" (its eight arguments), "zelk_export", "zelk_report",
// "zelk_trend", "zelk_realtime", "zelk_control", "zelk_diagnostic", "get_zelk7ds_and_open",
// "new_zelk7_save", "new_zelk_join", "zelk_change_units", "setactive".
#pragma once

#include "shell/toolbar_state.h"

#include <QByteArray>

#include <functional>

class QObject;

namespace zelk {

// `update`: rebuilds the dataset list from `master` (one short name per record, in record
// order) and shows the active record's entry; leaves `master` on the active record.
void toolbar_update();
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

// setactive: the dataset store's, when registered; else the registry's active record has its
// table opened as `active` (the "Connected Logger" table for "Disconnected Logger"; a blank
// name only closes `active`), with the program folder current afterwards.
void run_setactive();

// The menu's own procedures: "Trends" (needs `active` open) and "Change Dataset Units"
// (refused for a derived dataset).
void menu_trends();
void menu_change_units();

// Texts of the boxes.
inline constexpr char kNoActiveDataSet[] = "No Active Data Set";

} // namespace zelk
