// Rows of a view's copy read on demand: sample number, date-time and the value columns, a block
// of rows at a time through a read-only table of its own, so painting and searching never move
// the copy's current row and a copy of any length costs only the blocks looked at.
#pragma once

#include "platform/dbf/table.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace zelk {

class ViewRows {
  public:
    static constexpr qint64 kBlockRows = 256;

    // `value_fields`: 0-based columns of the values, in reading order. False, with the reason in
    // *why, when the table cannot be opened.
    bool open(const QString& path, const QList<int>& value_fields, QString* why = nullptr);
    void close();

    qint64 count() const { return count_; }
    int value_count() const { return int(fields_.size()); }

    // Rows are 1 .. count(); outside that every reader gives a blank (0, invalid, NaN).
    qint64 sample(qint64 row);
    QDateTime datetime(qint64 row);
    qint64 msecs(qint64 row);
    // A blank cell reads NaN; the no-data value reads as stored.
    double value(qint64 row, int reading);

    // Whether sample numbers, and date-times, never fall from row to row (read once, on first
    // asking, in one pass).
    bool samples_ascending();
    bool datetimes_ascending();

  private:
    struct Block {
        qint64 first = 0; // first row, 0 when unused
        qint64 rows = 0;
        std::vector<qint64> sample, msecs;
        std::vector<double> values; // rows x value_count
        quint64 used = 0;
    };
    Block* block_of(qint64 row);
    void check_order();

    std::unique_ptr<dbf::Table> table_;
    QList<int> fields_;
    qint64 count_ = 0;
    std::array<Block, 4> blocks_;
    quint64 clock_ = 0;
    bool order_known_ = false, samples_up_ = true, times_up_ = true;
};

} // namespace zelk
