// The window zelk_reset, "Reset Logger to Factory Default", over FactoryReset
// (factory_reset.h): modeless and on top of the others, one at a time. Opened with an argument
// it runs the reset by itself at its first activation.
#pragma once

#include "setup/factory_reset.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace zelk {

class FactoryResetWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit FactoryResetWindow(bool automatic);

    FactoryReset& logic() { return reset_; }
    QPushButton* id_button() const { return id_; }
    QPushButton* reset_button() const { return reset_button_; }
    QComboBox* choice_list() const { return list_; }
    QPushButton* exit_button() const { return exit_; }

    // Each activation: the automatic reset the first time.
    void activated();
    // The buttons' actions, as a click runs them.
    void press_logger_id();
    void press_reset();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void show_state();

    FactoryReset reset_;
    QPushButton* id_ = nullptr;
    QPushButton* reset_button_ = nullptr;
    QComboBox* list_ = nullptr;
    QPushButton* exit_ = nullptr;
    // A reset lets events through while it talks to the logger: the window closes only after.
    bool busy_ = false;
    bool close_asked_ = false;
};

// Opens the window (the one open is brought to the front); `automatic` when opened with an
// argument. The window returned may already have closed itself after an automatic reset.
FactoryResetWindow* open_zelk_reset(bool automatic);
FactoryResetWindow* find_zelk_reset();

} // namespace zelk
