// "Humidity Calibration" (`bulkhumidity`), thin over bulk_humidity.h: the three passes, the two
// requests, the report, the number boxes "%RH @ 54", "Batch" and "Group", and the connected
// logger's serial number; its colour follows the station.
#pragma once

#include "production/bulk_humidity.h"

#include <QWidget>

#include <memory>

class QDoubleSpinBox;
class QLabel;

namespace zelk {

class BulkHumidityWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit BulkHumidityWindow(QWidget* parent = nullptr);
    ~BulkHumidityWindow() override;

    BulkHumidity& station() { return *station_; }
    QDoubleSpinBox* rh54_box() const { return rh54_; }
    QDoubleSpinBox* batch_box() const { return batch_; }
    QDoubleSpinBox* group_box() const { return group_; }
    QLabel* serial_label() const { return label_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();
    void take_boxes();

    std::unique_ptr<BulkHumidity> station_;
    QDoubleSpinBox* rh54_ = nullptr;
    QDoubleSpinBox* batch_ = nullptr;
    QDoubleSpinBox* group_ = nullptr;
    QLabel* label_ = nullptr;
};

BulkHumidityWindow* open_bulkhumidity();

} // namespace zelk
