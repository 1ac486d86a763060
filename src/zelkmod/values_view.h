// The values view's logic: its scratch copy of the rows the work table's filter lets through,
// its information text, and the grid's model (sample, date and time, event type and one
// formatted column per reading). The copy is the view's own, so two views never share one, and
// it is deleted when the view goes; copies a crash left behind go at the viewer's next start.
#pragma once

#include "zelkmod/work_dataset.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>

namespace zelk {

class ValuesViewData {
  public:
    // Rebuilds the channel map, copies the work table's shown rows and opens the copy in
    // date-time order. Nothing, with the reason, when the copy cannot be made.
    static std::unique_ptr<ValuesViewData> open(QString* why);
    ~ValuesViewData(); // closes the copy and deletes its file

    QString filename() const { return name_; }
    QString path() const { return copy_.path(); }
    int numberofchannels() const { return channels_; }
    WorkDataset& copy() { return copy_; }
    // The header facts above the grid, each line ended by a carriage return.
    const QByteArray& info_text() const { return info_; }

  private:
    ValuesViewData() = default;
    void build_info();

    QString name_;
    WorkDataset copy_;
    int channels_ = 0;
    QByteArray info_;
};

// The heading ground of a reading kind: "PNT" light yellow, "AVG" light green, "MAX" light red,
// "MIN" light blue; invalid for another text.
QColor reading_kind_colour(const QByteArray& kind);

class ValuesViewModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kNoDataRole = Qt::UserRole + 1; // a no-reading value cell: bool
    static constexpr int kSampleWidth = 50, kDateTimeWidth = 150, kEventWidth = 150,
                         kValueWidth = 120;

    explicit ValuesViewModel(ValuesViewData& data, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Row r (0-based, date-time order), column c (0-based).
    QString cell_text(int row, int column) const;
    bool no_data(int row, int column) const;
    QString heading(int column) const;

  private:
    ValuesViewData& data_;
};

} // namespace zelk
