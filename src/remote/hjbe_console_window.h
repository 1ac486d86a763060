// The console `zelk_cal_hj-be` ("Calibrate HJ-BE Water Height") for the HJ-BE water-level
// sensor, thin over HjbeConsole (hjbe_console.h): the panel, the port choice, the reference
// and span boxes, the command buttons and, with "diagnostic.on", "Log" and its minute timer.
#pragma once

#include "remote/deferred_close_ui.h"
#include "remote/hjbe_console.h"

#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zelk {

class HjbeConsoleWindow final : public QWidget {
    Q_OBJECT
  public:
    // Opening prepares the serial port.
    explicit HjbeConsoleWindow(QWidget* parent = nullptr);

    HjbeConsole& console() { return *console_; }
    QLabel* panel() const { return panel_; }
    QComboBox* port_choice() const { return ports_; }
    QSpinBox* reference_box() const { return reference_; }
    QSpinBox* span_box() const { return span_; }
    QPushButton* button(HjbeCommand command) const { return buttons_.at(command); }
    QTimer& log_timer() { return log_timer_; }

    // A command button.
    void press(HjbeCommand command);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();

    std::unique_ptr<HjbeConsole> console_;
    QLabel* panel_ = nullptr;
    QComboBox* ports_ = nullptr;
    QSpinBox* reference_ = nullptr;
    QSpinBox* span_ = nullptr;
    std::map<HjbeCommand, QPushButton*> buttons_;
    QTimer log_timer_;
    DeferredClose close_;
};

HjbeConsoleWindow* open_zelk_cal_hjbe();

} // namespace zelk
