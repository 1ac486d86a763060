// The serial port scanner window `comm_port_scanner` ("Zelk Comm Port Scanner"), a thin
// window over port_scanner.h: opening scans ports 1 to 255 and lists those that open; "Auto
// Seek Logger" shows per port 1 to 8 whether a logger answers.
#pragma once

#include <QList>
#include <QWidget>

#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace zelk {

class PortScannerWindow final : public QWidget {
    Q_OBJECT
  public:
    // Runs the scan.
    explicit PortScannerWindow(QWidget* parent = nullptr);
    ~PortScannerWindow() override;

    // One button per available port, captioned "Comm N", in ascending order.
    QList<QRadioButton*> port_buttons() const;
    // The checked port button, or nullptr.
    QRadioButton* selected_button() const;
    // The status text of port 1 to 8.
    QLabel* status_label(qint64 port) const;
    QPushButton* command1() const { return command1_; }

    // "Auto Seek Logger"; returns the port where a logger was found, or 0.
    qint64 auto_seek();

  private:
    QVBoxLayout* group_layout_ = nullptr;
    QButtonGroup* buttons_ = nullptr;
    std::array<QLabel*, 8> status_{};
    QPushButton* command1_ = nullptr;
};

PortScannerWindow* open_comm_port_scanner();

} // namespace zelk
