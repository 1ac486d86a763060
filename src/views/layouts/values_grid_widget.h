// The values grid value_grid: a panel holding one grid over the view's copy (ValuesModel), with
// the block and no-data colours, header colours by reading type, and the view's shortcut menu
// on its cells and headings. The grid's current row is the copy's current row.
#pragma once

#include <QWidget>

class QTableView;

namespace zelk {

// The heading background of a reading type ("PNT", "AVE", "MAX", "MIN"); none for other kinds.
QVariant reading_type_brush(const QString& kind);

class DatasetView;
class ValuesModel;

class ValueGrid final : public QWidget {
    Q_OBJECT
  public:
    explicit ValueGrid(DatasetView& view, QWidget* parent = nullptr);

    // Builds the grid on its first call in the view; later calls return at once.
    void update();
    bool firstupdate() const { return firstupdate_; }
    int builds() const { return builds_; }

    QTableView* grid() const { return grid_; }
    // Whether right clicks ask for the view's shortcut menu (the second viewer's grid: never).
    bool menus = true;
    ValuesModel* model() const { return model_; }

    // Shows the copy's current row as the grid's current row.
    void show_current_row();
    // The block changed: repaint with its colours.
    void block_changed();

  signals:
    // A right click at `global` asks for the view's shortcut menu.
    void view_popup(const QPoint& global);

  private:
    DatasetView& view_;
    QTableView* grid_ = nullptr;
    ValuesModel* model_ = nullptr;
    bool firstupdate_ = true;
    int builds_ = 0;
};

} // namespace zelk
