// The start-up steps before the shared tables open: zelk_checkmaster and zelk_set (folders,
// environment, the options' date and time formats, "diagnostic.on", "custom.txt").
//
// Start order (main.cpp): App, folder paths, first-start installer, zelk_checkmaster,
// zelk_set, zelk_public, zelk_use, the caption main_caption(getversion()), the error hook,
// the main window, the event loop.
#pragma once

#include <QByteArray>
#include <QString>

namespace zelk {

struct Publics;

// Does nothing: a second running copy of the program is not looked for.
void zelk_checkmaster();

// Sets the folder publics, makes the program folder current, fixes the environment (four-digit
// years, deleted records hidden), opens `options` from the system folder (selected) and takes
// its dateformat and timeformat into the App's date and time format, records whether
// "diagnostic.on" lies in the program folder, and reads the custom equations of "custom.txt".
// Every problem is told to the user (App::dialogs) and the program goes on with defaults.
void zelk_set();

// Opens `options` from the system folder under its alias. When it cannot be opened the user
// is told once per run and a scratch copy of the shipped settings (in the temp folder, `new`
// cleared) is opened instead, so that the run works with defaults and nothing is written over
// the damaged table. False only when not even that could be opened.
bool open_options();
// True when `options` is the scratch copy of the shipped settings.
bool options_are_defaults();

// "custom.txt": a line whose first seven characters, upper-cased, are "CUSTOM1" .. "CUSTOM8"
// sets that equation to the line from its ninth character on, untrimmed (the eighth is a
// separator; seven characters alone give an empty text). Other lines are ignored; lines are
// read in pieces of at most 254 characters; a later line for the same number wins.
// Sets only the equations the text defines.
void apply_custom_lines(const QByteArray& contents, Publics& publics);

// Sets custeq1 .. custeq8 to "x", then reads `path` when it exists. False, with the reason in
// *why, when the file exists but cannot be read or is not a text file (it holds NUL bytes or
// is larger than 1 MB); the equations then all stay "x".
bool read_custom_equations(const QString& path, Publics& publics, QString* why = nullptr);

} // namespace zelk
