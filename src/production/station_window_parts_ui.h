// Pieces the station windows share: the window colour a station shows and a read-only grid of
// a station table with chosen columns.
#pragma once

#include "views/gauge_colours.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zelk {

namespace dbf {
class Table;
}

// The window's background in the station's colour.
void paint_station_colour(QWidget& window, Rgb colour);

// A caption shown as written: its "&" is no keyboard shortcut (Alt+Z and Alt+C are the
// diagnostic hot keys). shown_caption reads a button's text back as the user sees it.
QString plain_caption(const QString& caption);
QString shown_caption(const QString& text);

// A read-only grid over a table: the records for which `keep` holds (all when unset), the
// fields under the given headings.
struct GridColumn {
    QString heading;
    QByteArray field;
};
class StationGridModel final : public QAbstractTableModel {
  public:
    StationGridModel(std::function<dbf::Table*()> table, QList<GridColumn> columns,
                     QObject* parent = nullptr);
    // Every visible record, or only `records`.
    void reload(std::optional<QList<qint64>> records = std::nullopt);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::function<dbf::Table*()> table_;
    QList<GridColumn> columns_;
    QList<QList<QString>> rows_;
};

} // namespace zelk
