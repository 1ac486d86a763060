// The statistics part stats_grid of a view: a grid of the 23 statistics rows, one column per
// value column after the bold "Statistics" labels, white on teal while a block is marked. Thin
// over ViewStatistics (statistics_table.h).
#pragma once

#include <QWidget>

#include <memory>

class QTableView;

namespace zelk {

class DatasetView;
class ViewStatistics;
class StatisticsModel;

class StatsGrid final : public QWidget {
    Q_OBJECT
  public:
    StatsGrid(DatasetView& view, QWidget* parent = nullptr);
    ~StatsGrid() override;

    // Brings the statistics up to the view's block (computed only for a new block) and shows
    // them.
    void update();
    ViewStatistics& statistics() { return *stats_; }
    QTableView* grid() const { return grid_; }
    // The cell text at statistics row (0-22) and grid column (0 the labels).
    QString cell(int row, int column) const;

  signals:
    void view_popup(const QPoint& global); // headings of the columns
    void stat_popup(const QPoint& global); // the grid and its cells

  private:
    DatasetView& view_;
    std::unique_ptr<ViewStatistics> stats_;
    QTableView* grid_ = nullptr;
    StatisticsModel* model_ = nullptr;
};

} // namespace zelk
