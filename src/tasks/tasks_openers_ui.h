// The task engine's entries that the main window and other subsystems run by name:
// "revo_engine" (the task timer's pass), "revo_do_task" (the current task row once; bool),
// and the senders "zelk_email" (mail host, from, to, subject, message), "zelk_mime" (the same,
// type, file name) and "zelk_ftp" (host, user, password, remote name, local file), each with
// a bool result.
#pragma once

namespace zelk {

class Openers;

void register_tasks_openers(Openers& openers);

} // namespace zelk
