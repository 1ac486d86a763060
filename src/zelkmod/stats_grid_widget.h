// stats_grid of the second viewer: one grid of the 23 statistics, a bold first column
// "Statistics" and a column per channel under a header coloured by reading type, every cell
// white on teal while a block is marked. No shortcut menu opens anywhere on it.
#pragma once

#include "zelkmod/zelk2_statistics.h"

#include <QWidget>

class QTableWidget;

namespace zelk {

class stats_grid final : public QWidget {
    Q_OBJECT
  public:
    explicit stats_grid(QWidget* parent = nullptr);
    // Works the statistics out for the host and shows them; false (the grid as it was) when
    // they cannot be made.
    bool update(const StatsGridHost& host, QString* why = nullptr);
    QTableWidget* grid() const { return grid_; }
    const Zelk2StatsGrid& figures() const { return figures_; }

  private:
    QTableWidget* grid_ = nullptr;
    Zelk2StatsGrid figures_;
};

} // namespace zelk
