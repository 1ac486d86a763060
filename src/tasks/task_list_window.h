// The task list window `zelk_manual_task` ("Task List"), a thin view over TaskList
// (tasks/task_list.h): List1 with the tasks' names, "Perform Selected Task" (Command1) and
// "Close Task List" (Command2). The window stays open after a run.
#pragma once

#include "tasks/task_list.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace zelk {

class TaskListWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit TaskListWindow(QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    QPushButton* perform_button() const { return perform_; }
    TaskList& tasks() { return tasks_; }

  private:
    void fill();
    TaskList tasks_;
    QListWidget* list_ = nullptr;
    QPushButton* perform_ = nullptr;
};

TaskListWindow* open_zelk_manual_task();

} // namespace zelk
