// The host window of the second viewer, zelk2_main ("Zelk2"): the logger and data button bars
// on the pages "Logger" and "Data", the dataset or location selector of the set chosen, the
// header status panel, a status line, and the download process object dl_process1. It offers
// the module what it requires of its host: change_connection_status, the page Data with
// databuttons1, dl_process1 beside the logger bar, and count_out_channels.
#pragma once

#include "app/status_display.h"
#include "zelkmod/zelk2_download.h"

#include <QMainWindow>

class QHBoxLayout;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace zelk {

class dl_process;
class databuttons;
class dataset_grid;
class location_grid;
class logger_status;
class loggerbuttons;

class zelk2_main final : public QMainWindow {
    Q_OBJECT
  public:
    explicit zelk2_main(QWidget* parent = nullptr);
    ~zelk2_main() override;

    // The display brought in line with the chosen set and row.
    void change_connection_status();
    // The host places no channel mode rows: every choice is acceptable.
    bool count_out_channels() const { return true; }
    void disp_line(const QByteArray& text);

    // The logger dataset `recno` listed and entered (after a download).
    void show_dataset(qint64 recno);

    QTabWidget* pages = nullptr; // "Logger", "Data"
    // The logger's link on the Logger page: RS232 on "Comm" port, or the USB cable.
    QRadioButton* link_serial = nullptr;
    QRadioButton* link_usb = nullptr;
    QSpinBox* link_port = nullptr;
    loggerbuttons* loggerbuttons1 = nullptr;
    databuttons* databuttons1 = nullptr;
    dl_process* dl_process1 = nullptr;
    QStackedWidget* selectors = nullptr;
    dataset_grid* dataset_grid1 = nullptr;
    location_grid* location_grid1 = nullptr;
    logger_status* logger_status1 = nullptr;

  private:
    QHBoxLayout* make_link_row(QWidget* page);
    void link_chosen(const Zelk2Link& link);
};

// The program's display: the host's status line and message boxes over the active window.
class Zelk2Display final : public StatusDisplay {
  public:
    void set_status_text(const QByteArray& text) override;
    void set_status_bar_visible(bool visible) override;
    void show_wait_window(const QByteArray& text, qint64 row, qint64 column) override;
    void clear_wait_window() override;
    void start_message_timer() override {}
    void start_timer1() override {}
    void message_box(const QByteArray& text, const QByteArray& title, MessageIcon icon) override;
};

} // namespace zelk
