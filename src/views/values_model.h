// The values grid's model (value_grid's logic): one row per row of the view's copy, the sample
// number, its date and time and the converted value of every reading. Cells are worked out when
// asked, from rows read a block at a time, so a dataset of any length opens at once, and the
// block's shading follows the view's block at the next repaint without any rebuild.
//
// Qt Core only: the window maps the shade role to colours (values_grid_widget.h).
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>

namespace zelk {

class DatasetView;

// How a cell is shaded: white, the marked block (white on teal) or no data (a grey box).
enum class CellShade { Plain = 0, Block = 1, NoData = 2 };

class ValuesModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The cell's CellShade as an int.
    static constexpr int kShadeRole = Qt::UserRole + 1;
    // A heading's reading type ("PNT", "AVE", "MAX", "MIN" or empty), for its colour.
    static constexpr int kReadingTypeRole = Qt::UserRole + 2;

    // Column widths in pixels: sample, date and time, each reading.
    static constexpr int kSampleWidth = 50;
    static constexpr int kDateTimeWidth = 150;
    static constexpr int kValueWidth = 120;

    explicit ValuesModel(DatasetView& view, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The cell text of row (1-based) and column (0-based); a value as value_cell_text gives
    // it. The grid draws a value without its leading blanks, right-aligned in the cell.
    QString cell_text(qint64 row, int column) const;
    CellShade cell_shade(qint64 row, int column) const;
    // Headings: "Sample", "Date and Time", then long name trimmed + ":" + reading type (a
    // derived dataset: the long name alone).
    QString heading(int column) const;

    // The block changed: every cell's shade may have.
    void block_changed();

  private:
    DatasetView& view_;
};

// A value as the grid shows it: right-aligned in 20 characters with `decimals` places, a blank
// and the units as stored.
QByteArray value_cell_text(double value, int decimals, const QByteArray& units);

} // namespace zelk
