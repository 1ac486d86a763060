// The console `progff` ("FF Setup") for a dodez ivuvuza on a serial port, thin over FfConsole
// (ff_console.h): the four slot boxes, the current temperature, Read, Write, Auto and Quit.
#pragma once

#include "remote/deferred_close_ui.h"
#include "remote/ff_console.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class QDoubleSpinBox;
class QPushButton;

namespace zelk {

class FfConsoleWindow final : public QWidget {
    Q_OBJECT
  public:
    // Opening sets up the serial port.
    explicit FfConsoleWindow(QWidget* parent = nullptr);

    FfConsole& console() { return *console_; }
    QDoubleSpinBox* slot_box(int slot) const { return slots_[size_t(slot - 1)]; }
    QDoubleSpinBox* current_box() const { return current_; }
    QPushButton* read_button() const { return read_; }
    QPushButton* write_button() const { return write_; }
    QPushButton* auto_button() const { return auto_; }
    QTimer& timer() { return timer_; }

    void press_read();
    void press_write();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void show_values();
    void after_action();

    std::unique_ptr<FfConsole> console_;
    std::array<QDoubleSpinBox*, kFfSlots> slots_{};
    QDoubleSpinBox* current_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* auto_ = nullptr;
    QTimer timer_;
    bool showing_ = false;
    DeferredClose close_;
};

FfConsoleWindow* open_progff();

} // namespace zelk
