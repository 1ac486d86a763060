// The entry to the module windows and two of them: the toolbox `zelk_remote_module_toolbox`
// ("Remote Module Toolbox"), the status window `zelk_remote_status` ("Remote Module Status")
// over ModuleScan, and the address change `zelk_change_remote_address` ("Remote Module
// Address"), all thin over remote_bus.h.
#pragma once

#include "remote/module_window.h"
#include "remote/remote_bus.h"

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

class RemoteToolboxWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit RemoteToolboxWindow(QWidget* parent = nullptr);
    // The buttons in their order: the four windows, then "Quit".
    QPushButton* button(int index) const { return buttons_[size_t(index)]; }

  private:
    std::array<QPushButton*, 5> buttons_{};
};

class RemoteStatusWindow final : public ModuleWindow {
    Q_OBJECT
  public:
    explicit RemoteStatusWindow(QWidget* parent = nullptr);
    QPlainTextEdit* text() const { return text_; }
    QPushButton* refresh_button() const { return refresh_; }
    QPushButton* stop_button() const { return stop_; }
    QPushButton* ok_button() const { return ok_; }
    // The scan and its list.
    void look_for_modules();

  protected:
    void activated() override { look_for_modules(); }
    void interrupt() override { scan_.stop_scan(); }

  private:
    ModuleScan scan_;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class RemoteAddressWindow final : public ModuleWindow {
    Q_OBJECT
  public:
    explicit RemoteAddressWindow(QWidget* parent = nullptr);
    QSpinBox* current_field() const { return current_; }
    QSpinBox* new_field() const { return new_; }
    QPushButton* send_button() const { return send_; }

  private:
    QSpinBox* current_ = nullptr;
    QSpinBox* new_ = nullptr;
    QPushButton* send_ = nullptr;
};

// The read-only text box of a module list, and the list (lines ended by CR) shown in it.
QPlainTextEdit* module_list_box(QWidget* parent);
void show_module_text(QPlainTextEdit& box, const QByteArray& text);

RemoteToolboxWindow* open_zelk_remote_module_toolbox();
RemoteStatusWindow* open_zelk_remote_status();
RemoteAddressWindow* open_zelk_change_remote_address();

} // namespace zelk
