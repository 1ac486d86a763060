// The TCP window `zelk_tcp_control` ("TCP/IP Network Control"), a thin window over TcpControl
// (tcp_control.h). The TCP tasks fill its two boxes and press Command1 in code.
#pragma once

#include "link/tcp_control.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace zelk {

class TcpWindow final : public QWidget {
    Q_OBJECT
  public:
    // Runs the opening (the TCP transport becomes current).
    explicit TcpWindow(QWidget* parent = nullptr);
    ~TcpWindow() override;

    TcpControl& control() { return control_; }
    QLineEdit* address_box() const { return text1_; } // Text1, "TCP/IP Address"
    QLineEdit* port_box() const { return text2_; }    // Text2, "Port"
    QPushButton* command1() const { return command1_; }

    // Command1 pressed (by the user or in code); returns when the connect ended.
    TcpControl::Outcome press();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();

    TcpControl control_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPushButton* command1_ = nullptr;
};

// Opens the window, or shows the open one again.
TcpWindow* open_zelk_tcp_control();
// Closes the window when it is open (its closing runs).
void release_zelk_tcp_control();

} // namespace zelk
