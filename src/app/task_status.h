// The task status public revo_module_status: the outcome a task step or a window it drives
// leaves for the step that waits and for the dispatcher's log. Typed, so that a status
// misspelt cannot compile and leave a task that never passes.
#pragma once

#include <QByteArray>

#include <array>
#include <iosfwd>

namespace zelk {

enum class TaskStatus {
    Ready,    // the run goes on; every step starts only in it and leaves it on success
    Waiting,  // a step waits for a driven window or the logger; a run ending so timed out
    Pass,     // a driven window's success, turned into Ready by the step that waited
    Fail,     // a step or a driven window failed
    CommFail, // the direct connect step could not open the serial port
};

inline constexpr std::array kTaskStatuses{TaskStatus::Ready, TaskStatus::Waiting, TaskStatus::Pass,
                                          TaskStatus::Fail, TaskStatus::CommFail};

// The status as the program shows and logs it: "Ready", "Waiting", "Pass", "Fail", "Comm Fail".
QByteArray task_status_text(TaskStatus status);

// The same text, for test and debug output.
std::ostream& operator<<(std::ostream& os, TaskStatus status);

} // namespace zelk
