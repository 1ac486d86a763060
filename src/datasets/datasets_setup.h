// Puts the dataset store to work in an App (after the link and the shell's logic are installed):
// the connection hooks and the entries the menu, the toolbar and other subsystems run by name.
#pragma once

namespace zelk {

class App;

// - AppHooks::ConnectionMade / ConnectionLost (and the link's ConnectionMade when nothing set
//   it yet) run ConnectionMade and ConnectionLost.
// - Entries (shell/openers.h): "saveas" (one argument, not used), "new_zelk7_save",
//   "get_zelk7ds_and_open", "loaddata", "setactive", "newtable" (optional table name),
//   "save_dataset" (optional path; returns the path written), "open_dataset" (path; bool),
//   "register_derived_dataset" (path; bool), "make_datafile_name" (text), "ConnectionMade",
//   "ConnectionLost", "CommsOn" (bool).
void install_datasets(App& app);

} // namespace zelk
