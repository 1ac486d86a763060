/*
 * Shows a view's statistics as a read-only table, with the row labels in column 0 and the value
 * columns after it. StatsGrid owns the ViewStatistics that computes the sheet, and StatisticsModel
 * reads that sheet in place on each request, so no copy has to be kept in step. Control runs
 * through update(): ViewStatistics refreshes itself, then the model is either reset and its
 * columns refitted, or just repainted in the right colours. Right clicks leave as signals carrying
 * global positions.
 */
#include "views/layouts/statistics_grid_widget.h"

#include "platform/cp1252.h"
#include "views/layouts/values_grid_widget.h"
#include "views/statistics_table.h"
#include "views/view_data.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

namespace {
constexpr int kHelpTopic = 200;
constexpr int kMinColumnWidth = 120;
} // namespace

// Keeps references, so the view and the statistics must live as long as the model is asked for
// data. Grid column c stands for sheet column c - 1, as column 0 holds the labels.
class StatisticsModel final : public QAbstractTableModel {
  public:
    StatisticsModel(DatasetView& view, ViewStatistics& stats, QObject* parent)
        : QAbstractTableModel(parent), view_(view), stats_(stats) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kStatisticsRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        // At least 1 even when the sheet has no columns, so the labels remain and recolour() has a
        // valid last column.
        return parent.isValid() ? 0 : 1 + int(stats_.sheet().cells.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const bool block = view_.props().block_marked();
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignCenter);
        case Qt::FontRole:
            if (index.column() == 0) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        // The colours tell at a glance whether the figures cover a block or everything.
        case Qt::BackgroundRole:
            // The block state is read at each request, so recolour() is enough to switch the
            // colours.
            return QBrush(block ? QColor(0, 128, 128) : QColor(255, 255, 255));
        case Qt::ForegroundRole:
            return QBrush(block ? QColor(255, 255, 255) : QColor(0, 0, 0));
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal) return QAbstractTableModel::headerData(section, o, role);
        const StatisticsSheet& s = stats_.sheet();
        if (role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("Statistics")
                                : from_cp1252(s.headings.value(section - 1));
        if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
        if (role == Qt::FontRole && section == 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::BackgroundRole && section > 0)
            return reading_type_brush(QString::fromLatin1(s.kinds.value(section - 1)));
        return {};
    }
    // The sheet is stored column first: row 3 of grid column 2 is cells[1][3]. Rows and columns
    // out of range give an empty string, which also covers cell(), whose arguments come straight
    // from its caller.
    QString text(int row, int column) const {
        if (row < 0 || row >= kStatisticsRows) return {};
        if (column == 0) return QString::fromLatin1(statistics_labels()[size_t(row)]);
        const auto& cells = stats_.sheet().cells;
        if (column < 1 || size_t(column) > cells.size()) return {};
        return from_cp1252(cells[size_t(column - 1)][size_t(row)]);
    }
    // A full reset, as a new sheet can change the number of columns and the headings, which
    // dataChanged does not announce.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void recolour() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

  private:
    DatasetView& view_;
    ViewStatistics& stats_;
};

StatsGrid::StatsGrid(DatasetView& view, QWidget* parent)
    : QWidget(parent), view_(view), stats_(std::make_unique<ViewStatistics>(view)) {
    setObjectName("stats_grid");
    setProperty("help_context", kHelpTopic);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableView(this);
    grid_->setObjectName("grid");
    grid_->setProperty("help_context", kHelpTopic);
    model_ = new StatisticsModel(view_, *stats_, this);
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    grid_->horizontalHeader()->setSectionsMovable(false);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No selection highlight can then hide the colours that mark a block.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setWordWrap(false);
    grid_->setCornerButtonEnabled(false);
    box->addWidget(grid_);

    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { emit stat_popup(grid_->viewport()->mapToGlobal(at)); });
    QHeaderView* head = grid_->horizontalHeader();
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(head, &QWidget::customContextMenuRequested, this,
            [this, head](const QPoint& at) { emit view_popup(head->mapToGlobal(at)); });
}

// Defined here, where ViewStatistics is a complete type: the header just declares it, and
// unique_ptr must see the whole class to delete it.
StatsGrid::~StatsGrid() = default;

void StatsGrid::update() {
    if (stats_->update()) {
        model_->reset();
        // Measured after the reset, from the new cells. Value columns get their text width plus 12
        // but at least 120: 90 becomes 120, 130 becomes 142.
        grid_->resizeColumnsToContents();
        for (int c = 1; c < model_->columnCount(); ++c)
            grid_->setColumnWidth(c, std::max(kMinColumnWidth, grid_->columnWidth(c) + 12));
        grid_->setColumnWidth(0, grid_->columnWidth(0) + 12);
    } else {
        model_->recolour();
    }
}

QString StatsGrid::cell(int row, int column) const {
    return model_->text(row, column);
}

} // namespace zelk
