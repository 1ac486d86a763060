/*
 * Shows statistics, worked out by a Zelk2StatsGrid, in a read-only table. Each update computes the
 * figures first and then rebuilds headers, labels and cells from nothing, so no item outlives an
 * update that succeeds. The colouring of a marked block comes last, because it relies on every
 * cell having an item.
 */
#include "zelkmod/stats_grid_widget.h"

#include "platform/cp1252.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The match is exact and case-sensitive. Any other kind, an empty one included, gets the grey.
QColor header_colour(const QByteArray& kind) {
    if (kind == "AVE" || kind == "AVG") return QColor(200, 255, 200);
    if (kind == "MAX") return QColor(255, 200, 200);
    if (kind == "MIN") return QColor(200, 200, 255);
    return QColor(230, 230, 230);
}

} // namespace

stats_grid::stats_grid(QWidget* parent) : QWidget(parent) {
    setObjectName("stats_grid");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(this);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    // Right clicks open nothing here.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(grid_),
                       static_cast<QWidget*>(grid_->horizontalHeader()), grid_->viewport()})
        w->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(grid_);
}

bool stats_grid::update(const StatsGridHost& host, QString* why) {
    // Leaving before clear() is what keeps the earlier table on screen when the figures fail.
    if (!figures_.update(host, why)) return false;
    const auto& cells = figures_.cells();
    const auto& labels = statistics_labels();
    grid_->clear();
    // One column more than there are channels, for the labels: three channels make four columns.
    grid_->setColumnCount(int(cells.size()) + 1);
    grid_->setRowCount(kStatisticsRows);
    auto* first = new QTableWidgetItem("Statistics");
    QFont bold = first->font();
    bold.setBold(true);
    first->setFont(bold);
    grid_->setHorizontalHeaderItem(0, first);
    grid_->setColumnWidth(0, 200);
    // Channel k goes to column k + 1. host.channels must have the same order as cells and be at
    // least as long, since it is indexed without a check.
    for (size_t k = 0; k < cells.size(); ++k) {
        auto* h = new QTableWidgetItem(from_cp1252(figures_.headings().value(int(k))));
        h->setBackground(header_colour(host.channels[k].readingtype));
        grid_->setHorizontalHeaderItem(int(k) + 1, h);
        grid_->setColumnWidth(int(k) + 1, 120);
    }
    for (int row = 0; row < kStatisticsRows; ++row) {
        auto* label = new QTableWidgetItem(from_cp1252(labels[size_t(row)]));
        label->setFont(bold);
        grid_->setItem(row, 0, label);
        // The figures are held by channel first and statistic second, while the table is filled
        // row by row.
        for (size_t k = 0; k < cells.size(); ++k)
            grid_->setItem(row, int(k) + 1,
                           new QTableWidgetItem(from_cp1252(cells[k][size_t(row)])));
    }
    if (figures_.block())
        for (int row = 0; row < grid_->rowCount(); ++row)
            for (int col = 0; col < grid_->columnCount(); ++col) {
                // item() returns null for a cell that was never set, so this must follow the loops
                // above. The label column is coloured too; the headers keep their own colours.
                grid_->item(row, col)->setBackground(QColor(0, 128, 128));
                grid_->item(row, col)->setForeground(Qt::white);
            }
    return true;
}

} // namespace zelk
