// bar_guage and id_bar of the second viewer. The gauge is the shared gauge drawn from
// zelk2_gauge_setup and zelk2_gauge_reading over RT_CH; the header strip has the eight
// captioned boxes of the shared one and fills none of them (update_id_bar does nothing).
#pragma once

#include <QWidget>

#include <array>

class QLineEdit;

namespace zelk {

class BarGuage;

class bar_guage final : public QWidget {
    Q_OBJECT
  public:
    explicit bar_guage(QWidget* parent = nullptr);
    int channel = 0; // set before setup
    void setup();
    void Refresh();
    void update() {}
    void Init() {}
    BarGuage* gauge() const { return gauge_; }

  private:
    BarGuage* gauge_ = nullptr;
};

class id_bar final : public QWidget {
    Q_OBJECT
  public:
    explicit id_bar(QWidget* parent = nullptr);
    void update_id_bar() {}
    // "Logger Type:" .. "Total Time", in order.
    std::array<QLineEdit*, 8> boxes{};
};

} // namespace zelk
