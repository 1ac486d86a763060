/*
 * Supplies station windows with caption escaping, a background colour and a grid model. The grid
 * copies the chosen fields into rows of text on reload, and the view reads only those copies.
 * Later changes to the table therefore show only after another reload.
 */
#include "production/station_window_parts_ui.h"

#include "platform/dbf/table.h"
#include "production/table_browse.h"

#include <QPalette>
#include <QWidget>

namespace zelk {

QString plain_caption(const QString& caption) {
    // Qt draws "&&" as one "&": "R&D" is stored as "R&&D". The copy is needed because replace
    // works in place.
    return QString(caption).replace('&', QStringLiteral("&&"));
}

QString shown_caption(const QString& text) {
    return QString(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void paint_station_colour(QWidget& window, Rgb colour) {
    // Starting from the window's own palette leaves its other colour roles as they were.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

StationGridModel::StationGridModel(std::function<dbf::Table*()> table, QList<GridColumn> columns,
                                   QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(table)), columns_(std::move(columns)) {
    reload();
}

// When the source gives no table the grid ends up with no rows but keeps its columns.
void StationGridModel::reload(std::optional<QList<qint64>> records) {
    beginResetModel();
    rows_.clear();
    if (dbf::Table* t = table_()) {
        // Both the scan and `add` work on the caller's table, so its position is noted here and
        // restored at the end.
        const qint64 at = t->recno();
        const auto add = [&](qint64 recno) {
            // A record that cannot be reached is skipped, so there may be fewer rows than
            // `records` has entries.
            if (!t->go(recno)) return;
            QList<QString> row;
            for (const GridColumn& c : columns_) {
                const int f = t->field_index(c.field);
                // An unknown field gives an empty cell, which keeps later columns under their
                // headings.
                row << (f < 0 ? QString() : browse_text(t->field(f), t->get(f)));
            }
            rows_ << row;
        };
        if (!records) {
            // The numbers are gathered first so that `add` does not move the record pointer in the
            // middle of the scan.
            QList<qint64> all;
            t->scan([&](const dbf::RecordView& r) {
                all << r.recno();
                return true;
            });
            for (qint64 r : all)
                add(r);
        } else {
            for (qint64 r : *records)
                add(r);
        }
        t->go(at);
    }
    endResetModel();
}

int StationGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int StationGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant StationGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return rows_.value(index.row()).value(index.column());
}

QVariant StationGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // This is the row's position counted from 1, not its record number.
    if (orientation == Qt::Vertical) return section + 1;
    return columns_.value(section).heading;
}

} // namespace zelk
