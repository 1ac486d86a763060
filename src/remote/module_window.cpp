/*
 * A window activation goes from event to activate, which asks whether the modules are reachable
 * and then either runs the window's own step or sets off a close. Button work passes through act,
 * which keeps a count of running actions. Activation leaves out its own step while that count is
 * above zero, and the close handler passes the count's state to the deferred close, which act
 * consults again when its action has ended.
 */
#include "remote/module_window.h"

#include "remote/remote_bus.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

namespace zelk {

ModuleWindow::ModuleWindow(const char* name, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
}

bool ModuleWindow::activate() {
    if (refused_) return false;
    if (activating_) return true; // the precondition's box gave the focus back
    activating_ = true;
    const bool reachable = remote_modules_reachable();
    activating_ = false;
    if (!reachable) {
        refused_ = true;
        // The close waits for the event loop, so that it does not run inside the activation event
        // still being handled.
        QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    if (!busy()) activated();
    return true;
}

bool ModuleWindow::act(const std::function<void()>& action) {
    if (busy()) return false; // one action at a time: its waits let the buttons through
    // The count falls when the guard leaves its block, also on an exception, so after_action below
    // sees the action as ended.
    struct Busy {
        int& n;
        explicit Busy(int& count) : n(count) { ++n; }
        ~Busy() { --n; }
    };
    {
        const Busy busy(busy_);
        action();
    }
    close_.after_action(this, busy());
    return true;
}

bool ModuleWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) activate();
    return QWidget::event(event);
}

void ModuleWindow::closeEvent(QCloseEvent* event) {
    if (busy()) interrupt();
    if (close_.closing(event, busy())) closing();
}

QLabel* heading_label(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    return heading;
}

QSpinBox* module_number_field(const QString& caption, QWidget* parent, QBoxLayout* layout) {
    auto* field = new QSpinBox(parent);
    field->setRange(1, kLastModuleNumber);
    field->setValue(1);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field);
    row->addStretch();
    layout->addLayout(row);
    return field;
}

} // namespace zelk
