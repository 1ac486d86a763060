// The radio module programmer `radioprg` ("Radio Module Programmer"), thin over
// RadioProgrammer (radio_programmer.h): module kind, port, destination, the grid of the 76
// set-up bytes (values typed in place, 0 to 255) and the buttons.
#pragma once

#include "remote/radio_programmer.h"

#include <QWidget>

class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zelk {

class PortChoice;

class RadioProgrammerWindow final : public QWidget {
    Q_OBJECT
  public:
    // Opens over radiomemmap (reloaded first when there is none).
    explicit RadioProgrammerWindow(QWidget* parent = nullptr);

    RadioProgrammer& programmer() { return programmer_; }
    QRadioButton* rs232() const { return rs232_; }
    QRadioButton* rs485() const { return rs485_; }
    PortChoice* commportoptiongroup() const { return ports_; }
    QSpinBox* destination() const { return destination_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* change_button() const { return change_; }
    QPushButton* read_button() const { return read_; }
    QPushButton* write_button() const { return write_; }
    QPushButton* finish_button() const { return finish_; }

    // Refreshes the grid from the table, from the first row.
    void fill_grid();

  private:
    void value_typed(int row, int column);

    RadioProgrammer programmer_;
    QRadioButton* rs232_ = nullptr;
    QRadioButton* rs485_ = nullptr;
    PortChoice* ports_ = nullptr;
    QSpinBox* destination_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* finish_ = nullptr;
    bool filling_ = false;
};

RadioProgrammerWindow* open_radioprg();

} // namespace zelk
