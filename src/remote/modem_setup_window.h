// The windows of the answering and GSM modem set-up, thin over modem_setup.h:
// `zelk_remote_modem_setup` ("Remote Modem Setup") and `wavecomsetup` ("Wavecom Initial
// Setup").
#pragma once

#include "remote/deferred_close_ui.h"
#include "remote/modem_setup.h"

#include <QWidget>

#include <array>

// Declares the two set-up windows. RemoteModemSetupWindow owns its logic object, passes the user's
// input to it and repaints when it reports a change; WavecomSetupWindow has no such object and
// relies on free functions. The public accessors hand out the widgets, so that code can work the
// same controls as the user.
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace zelk {

class PortChoice;

// Matches the longest row list: 11 for the GSM kinds and D-Link, against 9 for Hayes.
inline constexpr int kSetupRowsShown = 11;

class RemoteModemSetupWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit RemoteModemSetupWindow(QWidget* parent = nullptr);
    ~RemoteModemSetupWindow() override;

    RemoteModemSetup& setup() { return setup_; }
    PortChoice* port_choice() const { return ports_; }
    QRadioButton* kind_option(ModemKind kind) const;
    // Rows count from 0 here and are not checked, while seek_label() takes a port counted from 1.
    QLabel* row_label(int row) const { return labels_[size_t(row)]; }
    QLineEdit* row_box(int row) const { return boxes_[size_t(row)]; }
    QPushButton* send_button() const { return send_; }
    QPushButton* seek_button() const { return seek_; }
    QPushButton* reset_button() const { return reset_; }
    QPushButton* return_button() const { return return_; }
    QLabel* seek_label(int port) const { return seek_labels_[size_t(port - 1)]; }
    QStatusBar* status() const { return status_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();
    void fill_rows();
    void after_action();

    // Held by value, so it lives as long as the window. The widgets below belong to their Qt
    // parents and are not deleted by this class.
    RemoteModemSetup setup_;
    PortChoice* ports_ = nullptr;
    QButtonGroup* kinds_ = nullptr;
    std::array<QLabel*, kSetupRowsShown> labels_{};
    std::array<QLineEdit*, kSetupRowsShown> boxes_{};
    QPushButton* send_ = nullptr;
    QPushButton* seek_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* return_ = nullptr;
    std::array<QLabel*, kSetupPorts> seek_labels_{};
    QStatusBar* status_ = nullptr;
    // Asked in closeEvent() and again after each action, so that a close during a send can wait
    // for its end.
    DeferredClose close_;
};

RemoteModemSetupWindow* open_zelk_remote_modem_setup();

class WavecomSetupWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit WavecomSetupWindow(QWidget* parent = nullptr);

    QRadioButton* speed_19200() const { return slow_; }
    QRadioButton* speed_115200() const { return fast_; }
    // The command buttons in the order of wavecom_buttons().
    const QList<QPushButton*>& buttons() const { return buttons_; }

  private:
    QRadioButton* slow_ = nullptr;
    QRadioButton* fast_ = nullptr;
    QList<QPushButton*> buttons_;
};

WavecomSetupWindow* open_wavecomsetup();

} // namespace zelk
