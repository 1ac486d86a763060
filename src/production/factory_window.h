// The window `zelk_factory` ("Factory"), thin over factory_station.h: the bench's buttons and
// the status line refreshed every second. Every press of the Diagnostic window's "Factory
// Form" opens one more.
#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QTimer;

namespace zelk {

class FactoryWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit FactoryWindow(QWidget* parent = nullptr);

    QPushButton* button(const QString& caption) const;
    QLabel* status_line() const { return status_; }
    QTimer* status_timer() const { return timer_; }
    // The timer's tick.
    void show_status();

  private:
    std::vector<QPushButton*> buttons_;
    QLabel* status_ = nullptr;
    QTimer* timer_ = nullptr;
};

FactoryWindow* open_zelk_factory();

} // namespace zelk
