/*
 * Presents a view's rows as a read-only table for Qt, without storing any cell itself. data and
 * headerData turn Qt's indexes and roles into calls to cell_text, cell_shade and heading, which
 * read the view's rows and properties on demand. Rows count from 1 in the view and from 0 in Qt,
 * and the first two columns precede the readings, so reading i is in column i + 2.
 */
#include "views/values_model.h"

#include "app/app.h"
#include "platform/cp1252.h"
#include "views/statistics.h"
#include "views/view_data.h"

namespace zelk {

ValuesModel::ValuesModel(DatasetView& view, QObject* parent)
    : QAbstractTableModel(parent), view_(view) {}

int ValuesModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows. The 64-bit sample total is held at the largest int, since Qt
    // counts rows in int.
    if (parent.isValid()) return 0;
    return int(std::min<qint64>(view_.props().totalsamples, std::numeric_limits<int>::max()));
}

int ValuesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2 + view_.props().numberofchannels();
}

QByteArray value_cell_text(double value, int decimals, const QByteArray& units) {
    // The text 12.5 gets 16 blanks before it. A number longer than 20 characters is kept whole and
    // not cut.
    return fixed_text(value, decimals).rightJustified(20, ' ') + ' ' + units;
}

QString ValuesModel::cell_text(qint64 row, int column) const {
    ViewRows& rows = view_.rows();
    if (column == 0) return QString::number(rows.sample(row));
    if (column == 1) return app().environment.date_time.datetime_text(rows.datetime(row));
    const ViewReading& r = view_.props().readings[size_t(column - 2)];
    const double v = rows.value(row, column - 2);
    // A NaN gives an empty cell without units.
    if (std::isnan(v)) return {};
    return from_cp1252(value_cell_text(v, r.decimalplace, r.units));
}

CellShade ValuesModel::cell_shade(qint64 row, int column) const {
    ViewRows& rows = view_.rows();
    // No data wins over the block, so such a cell keeps its grey box inside a marked block. The
    // block test takes the sample number, not the row.
    if (column >= 2 && rows.value(row, column - 2) == kNoDataValue) return CellShade::NoData;
    return view_.in_block(rows.sample(row)) ? CellShade::Block : CellShade::Plain;
}

QString ValuesModel::heading(int column) const {
    if (column == 0) return QStringLiteral("Sample");
    if (column == 1) return QStringLiteral("Date and Time");
    const ViewProperties& p = view_.props();
    const ViewReading& r = p.readings[size_t(column - 2)];
    const QByteArray name = r.long_name.trimmed();
    return from_cp1252(p.is_dds ? name : name + ":" + r.readingtype);
}

QVariant ValuesModel::data(const QModelIndex& index, int role) const {
    // Qt asks for roles not handled here as well, and those get an empty value so that the
    // defaults apply.
    if (!index.isValid() || index.column() >= columnCount()) return {};
    const qint64 row = qint64(index.row()) + 1;
    switch (role) {
    case Qt::DisplayRole:
        // The padding only right-aligns the numbers; drawn in a proportional font it would
        // crowd the value out of its 120 pixels, so the cell aligns them itself.
        return index.column() >= 2 ? cell_text(row, index.column()).trimmed()
                                   : cell_text(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() >= 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case kShadeRole:
        return int(cell_shade(row, index.column()));
    default:
        return {};
    }
}

QVariant ValuesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headings and sections out of range go to the base class, so the readings are never
    // indexed outside their columns.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return heading(section);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
    case kReadingTypeRole:
        return section >= 2
                   ? QString::fromLatin1(view_.props().readings[size_t(section - 2)].readingtype)
                   : QString();
    default:
        return {};
    }
}

void ValuesModel::block_changed() {
    // An empty model has no corner cells to name. Passing only the shade role tells the grid that
    // the texts are unchanged.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {kShadeRole});
}

} // namespace zelk
