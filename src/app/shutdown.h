// The one way the program ends.
#pragma once

namespace zelk {

// Closes the USB connection window when it is open (which drops the connection). On its first
// call it sets shutdownflag, lets a task run under way end its log row (AppHooks::end_task_run),
// closes every table, writes the ".last" copies of options, master,
// submaster, task and phonebook (app/last_copies.h; a copy that cannot be written is told
// and the previous one kept), and ends the event loop (AppHooks::end_program). A later call
// only ends the event loop, with no second backup. Returns to its caller, which should return
// to the event loop at once.
void zelk_shutdown();

} // namespace zelk
