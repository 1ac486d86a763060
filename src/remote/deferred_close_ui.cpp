/*
 * Refuses and remembers a close asked for during an action, then repeats it from the event loop
 * after the action, while closed_ lets the closing steps run only once.
 */
#include "remote/deferred_close_ui.h"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

namespace zelk {

bool DeferredClose::closing(QCloseEvent* event, bool busy) {
    if (busy) {
        pending_ = true;
        event->ignore();
        return false;
    }
    event->accept();
    if (closed_) return false;
    closed_ = true;
    return true;
}

void DeferredClose::after_action(QWidget* window, bool busy) const {
    if (pending_ && !busy && !closed_) QTimer::singleShot(0, window, &QWidget::close);
}

} // namespace zelk
