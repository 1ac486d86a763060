/*
 * Shows the task names in a list and runs the selected one when the button is clicked. The list
 * rows follow the order of TaskList's names, so a row number serves directly as the position given
 * to perform().
 */
#include "tasks/task_list_window.h"

#include "app/window_entry.h"
#include "platform/cp1252.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {
// The window deletes itself on close; the QPointer then turns null instead of dangling.
QPointer<TaskListWindow> g_list;
}

TaskListWindow::TaskListWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_manual_task");
    setWindowTitle(QString::fromLatin1(kTaskListCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    list_ = new QListWidget(this);
    list_->setObjectName("List1");
    auto* label = new QLabel("Tasks", this);
    label->setBuddy(list_);
    perform_ = new QPushButton("Perform Selected Task", this);
    perform_->setObjectName("Command1");
    auto* close_button = new QPushButton("Close Task List", this);
    close_button->setObjectName("Command2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(perform_);
    layout->addWidget(close_button);
    fill();
    if (list_->count() > 0) list_->setCurrentRow(0);
    connect(perform_, &QPushButton::clicked, this, [this] {
        const int row = list_->currentRow();
        if (row < 0) return;
        // Recipes can handle window events while they run, so the button is disabled to keep a
        // second click out.
        perform_->setEnabled(false);
        const bool ran = tasks_.perform(row);
        perform_->setEnabled(true);
        if (!ran && !tasks_.refusal().isEmpty()) fill(); // the list was rebuilt
        // A rebuilt list may be shorter, so the old row is selected again only if it still exists.
        if (!ran && row < list_->count()) list_->setCurrentRow(row);
    });
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    resize(360, 300);
}

void TaskListWindow::fill() {
    list_->clear();
    for (const QByteArray& name : tasks_.names())
        list_->addItem(from_cp1252(name));
}

TaskListWindow* open_zelk_manual_task() {
    return open_single_window(g_list);
}

} // namespace zelk
