// The statistics of one value column of a dataset view and their 23 display texts: mean,
// extremes, range, spread, total, and the samples above, below, outside and inside the limits of
// the column's measured quantity. Pure functions: the statistics table (statistics_table.h)
// feeds them the values and the catalogue facts.
#pragma once

#include "logger_model/no_data.h"
#include <QByteArray>

#include <array>
#include <span>

namespace zelk {

// The value that stands for no reading; it never enters a statistic.
inline constexpr double kNoDataValue = kNoData;
// True for the no-data value and for a blank (NaN) cell.
inline bool is_no_data(double value) {
    return value != value || value == kNoDataValue;
}

inline constexpr int kStatisticsRows = 23;

// Facts of the samples considered for one column.
struct ColumnStatistics {
    qint64 considered = 0; // T: every sample considered, missing readings included
    qint64 valid = 0;      // values that are not no-data
    double mean = 0, maximum = 0, minimum = 0, sum = 0;
    double variance = 0; // population variance (divisor: valid)
    double stddev = 0;   // its square root: the spread of the values as they are
    qint64 above = 0;    // valid values strictly above the upper limit
    qint64 below = 0;    // valid values strictly below the lower limit
};

// Streams the considered samples of one column in order. The valid values are taken a block at
// a time: each block's mean and squared deviations from it are merged into the running figures
// (Chan's update), which keeps the variance exact enough over millions of values without a
// division per value.
class StatisticsAccumulator {
  public:
    StatisticsAccumulator(double upper_limit, double lower_limit)
        : upper_(upper_limit), lower_(lower_limit) {}
    void add(double value) { add(std::span<const double>(&value, 1)); }
    void add(std::span<const double> values);
    ColumnStatistics result() const;

  private:
    void merge_block();
    static constexpr int kBlock = 256;
    double upper_, lower_;
    ColumnStatistics s_;
    double m2_ = 0; // sum of squared deviations from the mean of the blocks merged
    std::array<double, kBlock> block_{};
    int in_block_ = 0;
};

ColumnStatistics column_statistics(std::span<const double> values, double upper_limit,
                                   double lower_limit);

// What the texts need to know of the column besides its figures.
struct StatisticsColumn {
    int decimals = 0; // d: the reading's decimal places
    QByteArray units; // u: trimmed here
    qint64 probe = 0; // probe code; 50 is a flow rate, whose total is an amount
    bool allowsum = false;
    double upper_limit = 0, lower_limit = 0;
};

// The labels of the 23 rows, in order ("Mean" .. "    Time Inside").
const std::array<QByteArray, kStatisticsRows>& statistics_labels();

// The 23 cells of a column. `period` is in seconds. A column without any valid value shows "No
// Data" in place of its figures; with no sample considered the percentages read 0%.
std::array<QByteArray, kStatisticsRows>
statistics_cells(const ColumnStatistics& s, const StatisticsColumn& column, double period);

// v rounded to `decimals` places as every view rounds (dbf::decimal_text: the decimal text it
// stands for, half away from zero), without blanks; never "-0"; "No Data" when not finite.
QByteArray fixed_text(double value, int decimals);

} // namespace zelk
