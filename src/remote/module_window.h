// What the windows over modules of the connected logger's bus share: each activation applies
// the connected-logger precondition (a failure closes the window) and then the window's own
// step; a button's action runs with the window busy, and a close asked for meanwhile (its
// waits let events through) comes once the action has ended.
#pragma once

#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "remote/deferred_close_ui.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QSpinBox;

namespace zelk {

class ModuleWindow : public QWidget {
    Q_OBJECT
  public:
    // An activation as the window system makes it (tests call it); false when the
    // precondition failed and the window is closing.
    bool activate();
    bool busy() const { return busy_ > 0; }

  protected:
    ModuleWindow(const char* name, const QString& caption, QWidget* parent = nullptr);

    // The window's own step on every activation that passed the precondition.
    virtual void activated() {}
    // The window's closing steps, run once.
    virtual void closing() {}
    // A close asked for while an action runs: the action may end early (the close follows).
    virtual void interrupt() {}
    // Runs a button's action with the window busy; false (nothing run) while another runs.
    bool act(const std::function<void()>& action);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    int busy_ = 0;
    bool activating_ = false;
    bool refused_ = false;
    DeferredClose close_;
};

// A window's heading: its text in bold, a little larger.
QLabel* heading_label(const QString& text, QWidget* parent);

// A number field for a module number (1-16, default 1) with its label as buddy, added to
// `layout` as one row.
QSpinBox* module_number_field(const QString& caption, QWidget* parent, QBoxLayout* layout);

} // namespace zelk
