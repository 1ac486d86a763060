/*
 * Builds a table over a view's values and keeps the grid's current row and the view's current row
 * the same. update() does the work once: it makes the model, sets the widths and connects the
 * signals. After that, a row picked in the grid goes to the view through set_current_row, and
 * show_current_row() brings a row set elsewhere back into the grid. ColouredValues turns the
 * shades and reading types of ValuesModel into brushes, and reading_type_brush also serves the
 * statistics headings.
 */
#include "views/layouts/values_grid_widget.h"

#include "views/values_model.h"
#include "views/view_data.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpTopic = 203;
constexpr int kHeaderHeight = 19;
constexpr int kTextMargin = 12;

// The colours that carry a meaning.
QColor shade_background(CellShade shade) {
    switch (shade) {
    case CellShade::Block:
        return QColor(0, 128, 128);
    case CellShade::NoData:
        return QColor(192, 192, 192);
    default:
        return QColor(255, 255, 255);
    }
}

QColor shade_text(CellShade shade) {
    switch (shade) {
    case CellShade::Block:
        return QColor(255, 255, 255);
    // The same grey as the background, so the text of a no-data cell cannot be seen.
    case CellShade::NoData:
        return QColor(192, 192, 192);
    default:
        return QColor(0, 0, 0);
    }
}

} // namespace

// The match is exact and case-sensitive; other kinds give an invalid QVariant, which leaves the
// heading in its default background.
QVariant reading_type_brush(const QString& kind) {
    if (kind == "PNT") return QBrush(QColor(230, 230, 230));
    if (kind == "AVE") return QBrush(QColor(200, 255, 200));
    if (kind == "MAX") return QBrush(QColor(255, 200, 200));
    if (kind == "MIN") return QBrush(QColor(200, 200, 255));
    return {};
}

namespace {

class ColouredValues final : public ValuesModel {
  public:
    using ValuesModel::ValuesModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
            const auto shade = CellShade(ValuesModel::data(index, kShadeRole).toInt());
            return QBrush(role == Qt::BackgroundRole ? shade_background(shade) : shade_text(shade));
        }
        return ValuesModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role == Qt::BackgroundRole && o == Qt::Horizontal)
            return reading_type_brush(
                ValuesModel::headerData(section, o, kReadingTypeRole).toString());
        return ValuesModel::headerData(section, o, role);
    }
};

} // namespace

ValueGrid::ValueGrid(DatasetView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("value_grid");
    setProperty("help_context", kHelpTopic);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableView(this);
    grid_->setObjectName("grid");
    grid_->setProperty("help_context", kHelpTopic);
    box->addWidget(grid_);
}

void ValueGrid::update() {
    // A second run would make another model and double the connections below.
    if (!firstupdate_) return;
    ++builds_;
    model_ = new ColouredValues(view_, this);
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    grid_->setCornerButtonEnabled(false);
    QHeaderView* rows = grid_->verticalHeader();
    rows->hide();
    // Fixed row heights keep a grid of millions of rows as quick as a short one.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    QHeaderView* head = grid_->horizontalHeader();
    head->setFixedHeight(std::max(kHeaderHeight, head->fontMetrics().height() + 2));
    head->setSectionsMovable(false);
    head->setHighlightSections(false);
    head->setDefaultAlignment(Qt::AlignCenter);
    // The widths of old, widened where a long sample number, a 12-hour time or a long heading
    // would otherwise be cut.
    const QFontMetrics cells = grid_->fontMetrics(), heads = head->fontMetrics();
    // Takes the larger of the standard width and the longest text plus 12: a text of 95 in a
    // column of 80 gives 107. Cells and headings are measured in their own fonts.
    const auto fit = [&](int column, int width, const QString& widest) {
        const int text = std::max(cells.horizontalAdvance(widest),
                                  heads.horizontalAdvance(model_->heading(column)));
        grid_->setColumnWidth(column, std::max(width, text + kTextMargin));
    };
    const ViewProperties& p = view_.props();
    // The end with the larger absolute value has the most digits: samples 1 to 125000 are measured
    // as 125000.
    fit(0, ValuesModel::kSampleWidth,
        QString::number(std::max(std::abs(p.firstsamplenum), std::abs(p.lastsamplenum))));
    fit(1, ValuesModel::kDateTimeWidth, model_->cell_text(1, 1));
    for (int c = 2; c < model_->columnCount(); ++c)
        fit(c, ValuesModel::kValueWidth, QString());

    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (menus) emit view_popup(grid_->viewport()->mapToGlobal(at));
    });
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(head, &QWidget::customContextMenuRequested, this, [this, head](const QPoint& at) {
        if (menus) emit view_popup(head->mapToGlobal(at));
    });
    // setModel replaces the selection model, so this connection has to come after it. Grid rows
    // count from 0 and view rows from 1.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid()) view_.set_current_row(qint64(now.row()) + 1);
            });
    firstupdate_ = false;
    show_current_row();
}

// Does nothing before update() has built the grid or when the view's row is below 1. View row 5
// becomes index row 4; the column stays where it was, or is 0 when no cell was current, as
// column() is then -1. A change of row fires currentRowChanged, which writes the same row back to
// the view.
void ValueGrid::show_current_row() {
    if (!model_) return;
    const qint64 row = view_.current_row();
    if (row < 1) return;
    const int column = std::max(0, grid_->currentIndex().column());
    const QModelIndex at = model_->index(int(row - 1), column);
    grid_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    grid_->scrollTo(at);
}

// May be called before the grid is built, as ViewWindow does when the values part has not been
// shown yet.
void ValueGrid::block_changed() {
    if (model_) model_->block_changed();
    grid_->viewport()->update();
}

} // namespace zelk
