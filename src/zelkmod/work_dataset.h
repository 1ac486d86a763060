// The second viewer's work table `dataset`: the rows of the chosen dataset (sam_num, sam_type,
// sam_dt, typename, ch1 .. chN, timediff), with the order and the filter its readers share.
//
// - The table engine keeps no index, so the `DT` order (by sam_dt, ties in record order) is a
//   sorted list of rows kept here; until a reader asks for it the order is the record order.
// - A filter limits every reader to the rows whose sam_dt lies from `from` to `to`, both
//   included (the block selector, the graph's zoom, the export range) until it is removed.
// - Times, kinds and sample numbers are read once at loading; a value column is read whole the
//   first time it is asked for, so a graph over two million rows redraws without the disk.
//
// Rows are 0-based positions in the table (record number - 1) throughout.
#pragma once

#include "platform/dbf/table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <span>
#include <vector>

namespace zelk {

inline constexpr int kPeriodicSample = 1; // sam_type of a periodic sample

class WorkDataset {
  public:
    // The table at `path` becomes the work table: emptied, or made with the plain structure
    // (sam_num, sam_type, sam_dt, typename, timediff) when it does not exist.
    bool open_empty(const QString& path, QString* why = nullptr);
    // Every visible row of the sample table at `source` replaces the rows (the work table takes
    // the sample table's structure); no filter, record order. False, with the reason, when the
    // source cannot be read or the copy written: the work table is then empty.
    bool load(const QString& source, QString* why = nullptr);
    // The table at `path` as it is (a copy made by copy_visible_to); no filter, record order.
    bool open(const QString& path, QString* why = nullptr);
    // Writes the rows the filter lets through, in record order, to a new table at `path`.
    bool copy_visible_to(const QString& path, QString* why = nullptr);
    // Empties the rows (structure kept); no filter.
    bool clear(QString* why = nullptr);
    void close();

    dbf::Table* table() { return table_.get(); }
    QString path() const { return path_; }
    bool is_open() const { return table_ != nullptr; }

    // Every row, whatever the filter.
    qint64 row_count() const { return qint64(msecs_.size()); }
    // Value columns ch1 .. chN in field order.
    int value_columns() const { return int(value_fields_.size()); }

    // --- Order and filter --------------------------------------------------------------------
    void set_dt_order(bool on) { dt_order_ = on; }
    bool dt_order() const { return dt_order_; }
    void set_filter(const QDateTime& from, const QDateTime& to);
    void set_filter_msecs(qint64 from, qint64 to);
    void clear_filter() { filter_.reset(); }
    bool filtered() const { return filter_.has_value(); }
    qint64 filter_from() const { return filter_ ? filter_->first : 0; }
    qint64 filter_to() const { return filter_ ? filter_->second : 0; }

    // The rows the filter lets through, in the current order.
    std::span<const qint64> visible();
    // The same in DT order, whatever the current order.
    std::span<const qint64> visible_by_time();
    // Every row in DT order.
    std::span<const qint64> by_time();

    // --- One row -----------------------------------------------------------------------------
    qint64 msecs(qint64 row) const { return msecs_[size_t(row)]; }
    QDateTime sam_dt(qint64 row) const;
    int sam_type(qint64 row) const { return types_[size_t(row)]; }
    bool is_sample(qint64 row) const { return types_[size_t(row)] == kPeriodicSample; }
    qint64 sam_num(qint64 row) const { return sam_nums_[size_t(row)]; }
    // As stored, trailing blanks trimmed.
    const QByteArray& type_name(qint64 row) const { return names_[name_of_[size_t(row)]]; }
    // Read from the table (the table's current record moves); NaN for a blank field.
    double timediff(qint64 row);
    // Value column k (1-based: ch1 is 1); NaN for a blank or a column the table lacks.
    double value(int k, qint64 row);
    std::span<const double> column(int k);

    // --- Over the visible rows ---------------------------------------------------------------
    // Periodic samples the filter lets through.
    qint64 sample_count();
    // First and last visible row in the current order (any kind).
    std::optional<qint64> first_visible();
    std::optional<qint64> last_visible();
    // The same for periodic samples only.
    std::optional<qint64> first_visible_sample();
    std::optional<qint64> last_visible_sample();
    // Earliest and latest time of the periodic samples of the whole table, filter or not.
    std::optional<std::pair<qint64, qint64>> sample_time_range() const;

  private:
    bool take_table(std::unique_ptr<dbf::Table> table, QString* why);
    void read_rows();
    void sort_by_time();
    bool passes(qint64 row) const;
    void forget_columns();

    std::unique_ptr<dbf::Table> table_;
    QString path_;
    int type_field_ = -1, dt_field_ = -1, num_field_ = -1, name_field_ = -1, diff_field_ = -1;
    std::vector<int> value_fields_;

    std::vector<qint64> msecs_, sam_nums_;
    std::vector<int> types_;
    std::vector<quint16> name_of_; // into names_: the few distinct typenames, kept once
    std::vector<QByteArray> names_ = {QByteArray()};
    std::vector<qint64> time_order_; // rows by time
    bool in_time_order_ = true;      // record order is time order already
    std::map<int, std::vector<double>> columns_;

    bool dt_order_ = false;
    std::optional<std::pair<qint64, qint64>> filter_;
    // The visible rows of an unsorted table in record order, kept for the filter it was made for.
    std::vector<qint64> visible_cache_;
    std::optional<std::pair<qint64, qint64>> cache_filter_;
    std::vector<qint64> all_rows_;
};

} // namespace zelk
