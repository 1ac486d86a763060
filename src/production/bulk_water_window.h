// "Bulk Water" (`bulkwater`), thin over bulk_water.h: the passes' buttons, the height choice,
// the report and the history; its colour and label follow the station. "Bulk Water History"
// (`bulkwaterhistory`) shows bulkwater_backup in one read-only grid.
#pragma once

#include "production/bulk_water.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QLabel;
class QTableView;

namespace zelk {

class StationGridModel;

class BulkWaterWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit BulkWaterWindow(QWidget* parent = nullptr);
    ~BulkWaterWindow() override;

    BulkWater& station() { return *station_; }
    QLabel* serial_label() const { return label_; }
    QButtonGroup* heights() const { return heights_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();

    std::unique_ptr<BulkWater> station_;
    QLabel* label_ = nullptr;
    QButtonGroup* heights_ = nullptr;
};

class BulkWaterHistory final : public QWidget {
    Q_OBJECT
  public:
    // Over bulkwater_backup of `folder`.
    explicit BulkWaterHistory(const QString& folder, QWidget* parent = nullptr);
    ~BulkWaterHistory() override;
    QTableView* grid() const { return grid_; }

  private:
    std::unique_ptr<dbf::Table> table_;
    QTableView* grid_ = nullptr;
};

BulkWaterWindow* open_bulkwater();
BulkWaterHistory* open_bulkwaterhistory(const QString& folder = {});

} // namespace zelk
