// The window `log_setup` ("Boot Load Set and Test"), thin over BootLoadStation: the model list,
// "DO IT", the four check boxes, the two serial-number boxes, the two KV-ZN-UJ buttons, the log
// and the record label, and the auto-detect timer of 500 ms.
#pragma once

#include "production/bootload_station.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace zelk {

class BootLoadStationWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit BootLoadStationWindow(QWidget* parent = nullptr);

    BootLoadStation& logic() { return station_; }
    QListWidget* model_list() const { return list_; }
    QPushButton* do_it_button() const { return do_it_; }
    QCheckBox* check_box(const QString& caption) const;
    QLineEdit* serial_box(SerialFamily family) const { return serial_[int(family)]; }
    QPlainTextEdit* log_box() const { return log_; }
    QLabel* record_label() const { return record_; }
    QTimer* auto_detect_timer() const { return timer_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void run(const std::function<void()>& action);
    void show_state();
    void take_boxes();

    BootLoadStation station_;
    QListWidget* list_ = nullptr;
    QPushButton* do_it_ = nullptr;
    QList<QCheckBox*> checks_;
    QLineEdit* serial_[2] = {};
    QPlainTextEdit* log_ = nullptr;
    QLabel* record_ = nullptr;
    QTimer* timer_ = nullptr;
    bool close_asked_ = false;
};

BootLoadStationWindow* open_log_setup();

} // namespace zelk
