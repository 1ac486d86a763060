// The task editor window `zelk_task` ("Zelk Task Wizard "), a thin view over TaskEditor
// (tasks/task_editor.h): every control is named as the program names it (txtName, Combo1,
// Optiongroup2 ...). Each activation of the window refreshes it, then presses Next and
// Previous. The log grid of View Log is read-only.
#pragma once

#include "tasks/task_editor.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelk {

class TaskLogGrid;

class TaskEditorWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit TaskEditorWindow(QWidget* parent = nullptr);
    ~TaskEditorWindow() override;

    TaskEditor& editor() { return *editor_; }
    // Shows the editor's view in the controls.
    void load();
    TaskLogGrid* log_grid() const { return log_grid_; }

  protected:
    bool event(QEvent* e) override;

  private:
    QLineEdit* line(const char* name, const char* label_text, const char* field, int max_length);
    QPushButton* button(const char* name, const char* caption, const char* tip);
    void view_log();

    std::unique_ptr<TaskEditor> editor_;
    bool loading_ = false;
    QLineEdit *id_ = nullptr, *name_ = nullptr, *every_ = nullptr, *number_ = nullptr,
              *node_ = nullptr, *email_ = nullptr, *ftpto_ = nullptr, *ftpuser_ = nullptr,
              *ftppass_ = nullptr, *ftpfile_ = nullptr, *dataset_ = nullptr;
    QComboBox *kind_ = nullptr, *units_ = nullptr, *ports_ = nullptr, *period_ = nullptr,
              *format_ = nullptr;
    QDateTimeEdit *at_from_ = nullptr, *to_ = nullptr;
    QButtonGroup *once_ = nullptr, *connection_ = nullptr, *active_ = nullptr;
    QLabel *from_label_ = nullptr, *every_label_ = nullptr, *to_label_ = nullptr,
           *number_label_ = nullptr, *node_label_ = nullptr, *period_label_ = nullptr,
           *format_label_ = nullptr;
    QList<QRadioButton*> once_buttons_, connection_buttons_, active_buttons_;
    QPointer<TaskLogGrid> log_grid_;
};

// The run log `task_log`, read-only, newest row last.
class TaskLogGrid final : public QDialog {
    Q_OBJECT
  public:
    explicit TaskLogGrid(QWidget* parent = nullptr);
};

// Opens the editor (the one open brought to the front).
TaskEditorWindow* open_zelk_task();

} // namespace zelk
