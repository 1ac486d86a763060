// The technicians' window `remote_test` ("Remote Module Test"), thin over remote_bus.h: the
// module list of a bus scan on every activation and refresh, four number fields shown and
// relabelled by the chosen command, and "Send".
#pragma once

#include "remote/module_window.h"
#include "remote/remote_bus.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

class RemoteTestWindow final : public ModuleWindow {
    Q_OBJECT
  public:
    explicit RemoteTestWindow(QWidget* parent = nullptr);

    QPlainTextEdit* text() const { return text_; }
    QComboBox* command_choice() const { return choice_; }
    QSpinBox* field(int index) const { return fields_[size_t(index)]; }
    QLabel* field_label(int index) const { return labels_[size_t(index)]; }
    QPushButton* send_button() const { return send_; }
    QPushButton* refresh_button() const { return refresh_; }

    // "Refresh Remote Module Status": the precondition, the scan and its list, then the
    // fields of the chosen command.
    void refresh();
    // "Send": the chosen command with the fields' values.
    RemoteBox send();

  protected:
    void activated() override { refresh(); }
    void interrupt() override { scan_.stop_scan(); }

  private:
    TestCommand command() const;
    void set_up_fields();

    ModuleScan scan_;
    QPlainTextEdit* text_ = nullptr;
    QComboBox* choice_ = nullptr;
    std::array<QSpinBox*, 4> fields_{};
    std::array<QLabel*, 4> labels_{};
    QPushButton* send_ = nullptr;
    QPushButton* refresh_ = nullptr;
};

RemoteTestWindow* open_remote_test();

} // namespace zelk
