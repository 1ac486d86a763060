// The statistics part of a view (stats_grid's logic): the 23 statistics of every value column
// over the view's marked block (every sample when none is marked), written as finished text into
// the statistics table beside the view's copy, which the print window prints.
//
// The figures are computed once per block: a resize or a change of layout with the same block
// reuses them.
#pragma once

#include "views/statistics.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>
#include <vector>

namespace zelk {

class DatasetView;
struct ViewReading;

namespace dbf {
class Table;
}

// The samples considered: those whose number lies from `first` to `last`, both included, or all.
struct SampleRange {
    bool all = true;
    qint64 first = 0, last = 0;
    friend bool operator==(const SampleRange&, const SampleRange&) = default;
};

// The statistics of the value columns (0-based fields) of `table` in one pass over its visible
// rows; field 0 holds the sample number, and the rows are in sample order, so a range reads
// only its own rows. Limits per column: upper[k], lower[k].
std::vector<ColumnStatistics> table_statistics(dbf::Table& table, const QList<int>& fields,
                                               const std::vector<double>& upper,
                                               const std::vector<double>& lower,
                                               const SampleRange& range);

// The catalogue facts of a reading: `allowsum` and `quantity` of the probe whose idnumber is its
// probe code, and `ulimit` / `llimit` of that quantity. A probe or quantity the catalogue lacks
// gives no total and limits of 0, as blank fields read.
StatisticsColumn statistics_column(const ViewReading& reading, dbf::Table* probes,
                                   dbf::Table* quanity);

struct StatisticsSheet {
    QByteArrayList columns;  // names of the value columns of the statistics table
    QByteArrayList headings; // "long:PNT" (a derived dataset: the long name alone)
    QByteArrayList kinds;    // reading types, for the headings' colours
    std::vector<std::array<QByteArray, kStatisticsRows>> cells; // one per value column
    bool block = false;                                         // the figures cover a marked block
};

class ViewStatistics {
  public:
    explicit ViewStatistics(DatasetView& view) : view_(view) {}

    // `update`: the statistics of the view's current block, computed only for a block not seen
    // lately, and written into the statistics table when the block differs from the last
    // update's. True when the sheet changed.
    bool update();
    const StatisticsSheet& sheet() const { return sheet_; }
    int computations() const { return computations_; }
    // The width of the statistics table's text columns: 20, or more where a text needs it.
    int column_width() const { return width_; }

  private:
    bool write_table();

    DatasetView& view_;
    StatisticsSheet sheet_;
    // A sheet is made for its samples under the columns' limits and totals of the time.
    struct SheetKey {
        SampleRange range;
        std::vector<double> limits; // per column: upper, lower, allowsum
        bool operator==(const SheetKey&) const = default;
    };
    std::optional<SheetKey> done_; // the sheet shown
    // Sheets of recent blocks, so going back to a block (or to no block) computes nothing.
    std::vector<std::pair<SheetKey, StatisticsSheet>> recent_;
    bool firstupdate_ = true;
    int computations_ = 0;
    int width_ = 20;
};

} // namespace zelk
