/*
 * Turns a task status into its display text, which the stream operator prints as well; a value
 * outside the enum gives an empty text.
 */
#include "app/task_status.h"

#include <ostream>

namespace zelk {

QByteArray task_status_text(TaskStatus status) {
    switch (status) {
    case TaskStatus::Ready:
        return "Ready";
    case TaskStatus::Waiting:
        return "Waiting";
    case TaskStatus::Pass:
        return "Pass";
    case TaskStatus::Fail:
        return "Fail";
    case TaskStatus::CommFail:
        return "Comm Fail";
    }
    return {};
}

std::ostream& operator<<(std::ostream& os, TaskStatus status) {
    return os << task_status_text(status).constData();
}

} // namespace zelk
