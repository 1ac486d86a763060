// The window `start_on_connect` ("Start on Connect"), thin over StartOnConnect: the two
// auto-start buttons, Stop, the serial-number label and the window's colour.
#pragma once

#include "production/start_on_connect.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace zelk {

class StartOnConnectWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit StartOnConnectWindow(QWidget* parent = nullptr);

    StartOnConnect& logic() { return station_; }
    QPushButton* second_button() const { return second_; }
    QPushButton* minute_button() const { return minute_; }
    QPushButton* stop_button() const { return stop_; }
    QLabel* serial_label() const { return serial_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void run(qint64 period);
    void show_state();

    StartOnConnect station_;
    QPushButton* second_ = nullptr;
    QPushButton* minute_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* serial_ = nullptr;
    bool close_asked_ = false;
};

StartOnConnectWindow* open_start_on_connect();

} // namespace zelk
