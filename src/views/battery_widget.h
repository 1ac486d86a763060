// The battery indicator batstat: a battery picture captioned "Battery" with a level bar and
// "OK", "Marginal" or "Replace". A click shows the voltages behind the verdict, a right-click
// reads the battery count straight from the device on the link.
#pragma once

#include "views/battery_status.h"

#include <QWidget>

namespace zelk {

class Batstat final : public QWidget {
    Q_OBJECT
  public:
    explicit Batstat(QWidget* parent = nullptr);

    // Set from the placing window's name when first shown, unless set before.
    void set_devicetype(BatteryDevice device);
    BatteryDevice devicetype() const { return device_; }
    BatteryStatus batterystatus() const { return status_; }

    // Recomputes the verdict and redraws.
    void Refresh();
    // The two message boxes, as a click and a right-click on the level bar show them.
    void show_voltages();
    void show_battery_count();

    // Whether a right-click reads the battery count (the second viewer's indicator does not).
    bool reads_battery_count = true;
    // The right-click's page-0 read; the link's getpage0_with_U unless a test sets its own.
    std::function<std::optional<QByteArray>()> read_page0;

    QSize sizeHint() const override { return {70, 140}; }
    // The battery outline, where clicks count.
    static QRect outline();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    BatteryDevice device_ = BatteryDevice::Other;
    bool device_set_ = false;
    BatteryStatus status_ = BatteryStatus::Ok;
};

} // namespace zelk
