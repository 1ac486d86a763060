// The table engine's browse as a model: an editable grid over a DBF table, one row per visible
// record and one column per field, or the one-record edit form (one row per field of one
// record). The table is asked for anew on every access (a shared table may be closed or opened
// again while the browse is open; then the browse shows nothing), and its record pointer is
// put back after every read or edit, so a browse never moves the program's position.
//
// Edits are stored at once with the engine's replace and written with flush. A text that does
// not read as the field's type (a number, a date in the program's date format, T or F) is
// refused and the value stays. Memo and general fields are shown but not edited here.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>

#include <functional>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
class Value;
struct FieldDef;
} // namespace dbf

// The text a browse shows for a value of the field.
QString browse_text(const dbf::FieldDef& field, const dbf::Value& value);
// The value a typed text stands for; false when it does not read as the field's type.
bool browse_value(const dbf::FieldDef& field, const QString& text, dbf::Value& out);

class TableBrowseModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    using Source = std::function<dbf::Table*()>;
    // Every visible record of the table.
    explicit TableBrowseModel(Source table, QObject* parent = nullptr);
    // The one record `recno` as a form.
    TableBrowseModel(Source table, qint64 recno, QObject* parent = nullptr);

    // Takes the table's records afresh.
    void reload();
    bool one_record() const { return recno_ > 0; }
    // The record of a grid row (or of the form).
    qint64 record_of_row(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  private:
    // The record and field of a cell.
    std::pair<qint64, int> cell(const QModelIndex& index) const;

    Source source_;
    qint64 recno_ = 0;            // the form's record; 0 for a grid
    std::vector<qint64> records_; // the grid's records, in table order
    int fields_ = 0;
};

} // namespace zelk
