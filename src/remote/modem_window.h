// The modem window `zelk_modem` ("Modem Control"), thin over ModemControl (modem_control.h).
// The task steps set `commportoptiongroup` and `text1` and press `connect` and `disconnect` in
// code (press_connect, press_disconnect); a press returns when the dial or the hang-up ended.
#pragma once

#include "remote/deferred_close_ui.h"
#include "remote/modem_control.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace zelk {

class PortChoice;

class ModemWindow final : public QWidget {
    Q_OBJECT
  public:
    // Runs the opening (the port goes back to the logger's settings unless a call is up).
    explicit ModemWindow(QWidget* parent = nullptr);
    ~ModemWindow() override;

    ModemControl& control() { return control_; }
    PortChoice* commportoptiongroup() const { return ports_; }
    QLineEdit* text1() const { return text1_; }
    QPushButton* connect_button() const { return connect_; }
    QPushButton* disconnect_button() const { return disconnect_; }
    QPushButton* seek_button() const { return seek_; }
    QPushButton* phone_book_button() const { return phone_book_; }
    QStatusBar* status() const { return status_; }
    QLabel* seek_label(int port) const { return seek_labels_[size_t(port - 1)]; }

    // The buttons pressed in code (by a task step) or by the user.
    bool press_connect();
    bool press_disconnect();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();
    void close_when_idle();

    ModemControl control_;
    PortChoice* ports_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    QPushButton* seek_ = nullptr;
    QPushButton* phone_book_ = nullptr;
    QStatusBar* status_ = nullptr;
    std::array<QLabel*, kModemPorts> seek_labels_{};
    DeferredClose close_;
};

// Opens the window, or brings the open one forward.
ModemWindow* open_zelk_modem();
ModemWindow* find_zelk_modem();
// The real-time display lost the modem's carrier: the open window comes forward with Connect
// on, Disconnect off and "Remote Modem Connection Lost" (the real-time test window: without it).
void modem_connection_lost(bool show_status = true);

} // namespace zelk
