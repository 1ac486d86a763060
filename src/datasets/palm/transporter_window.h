// The Transporter Control window `zelk_transporter` ("Transporter Control "), thin over
// transporter_control.h: the transporter's record with its battery indicator, the loggers it
// holds, its serial port Comm1 to Comm4 with the port search, and the five buttons of the
// transporter commands, which do nothing: no such command exists.
#pragma once

#include <QWidget>

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zelk {

class ZelkTransporter final : public QWidget {
    Q_OBJECT
  public:
    // Opening opens the transporter's port (transporter_opening).
    explicit ZelkTransporter(QWidget* parent = nullptr);

    QLineEdit* firmware() const { return firmware_; }
    QLineEdit* serial_number() const { return serial_; }
    QLineEdit* transporter_id() const { return id_; }
    QWidget* batstat() const { return batstat_; }
    QTableWidget* grid() const { return grid_; }
    QRadioButton* port_option(int n) const { return ports_[size_t(n - 1)]; }
    // The port search's result text of port n (1-4).
    QLabel* port_result(int n) const { return results_[size_t(n - 1)]; }
    QPushButton* auto_seek() const { return seek_; }
    // "Clear Transporter Memory", "Download Data from ALL Loggers", "Download Data from
    // SELECTED Logger", "Refresh Transporter Date Time", "Write Transporter ID".
    const std::array<QPushButton*, 5>& inert_buttons() const { return inert_; }
    QPushButton* exit_button() const { return exit_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void fill_grid();
    void search();

    QLineEdit* firmware_ = nullptr;
    QLineEdit* serial_ = nullptr;
    QLineEdit* id_ = nullptr;
    QWidget* batstat_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QButtonGroup* port_group_ = nullptr;
    std::array<QRadioButton*, 4> ports_{};
    std::array<QLabel*, 4> results_{};
    QPushButton* seek_ = nullptr;
    std::array<QPushButton*, 5> inert_{};
    QPushButton* exit_ = nullptr;
    bool closed_ = false;
    bool searching_ = false;
    bool close_pending_ = false; // EXIT or the close box pressed during the search
};

ZelkTransporter* open_zelk_transporter();
ZelkTransporter* find_zelk_transporter();

} // namespace zelk
