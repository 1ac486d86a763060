/*
 * Gathers the figures of a column in one pass and turns them into display texts. The accumulator
 * counts each sample it is given, drops those without a reading, and buffers the rest in a block
 * that is folded into the running figures when full. result() folds in what is left and derives
 * variance and spread; statistics_cells() then lays the figures out in the row order that
 * statistics_labels() names, so the two must change together.
 */
#include "views/statistics.h"

#include "logger_model/config_checks.h"
#include "logger_model/logger_texts.h"
#include "platform/dbf/number_text.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr char kNoDataText[] = "No Data";
constexpr qint64 kFlowRateProbe = 50;

QByteArray with_units(const QByteArray& number, const QByteArray& units) {
    return number + ' ' + units;
}

QByteArray count_text(qint64 count) {
    return QByteArray::number(count) + " Samples";
}

QByteArray percent_text(double percent) {
    return fixed_text(percent, 0) + '%';
}

// A count of zero gives an empty cell, not a text for a duration of zero.
QByteArray duration_text(qint64 count, double period) {
    return count == 0 ? QByteArray() : longtimetotext(double(count) * period);
}

} // namespace

void StatisticsAccumulator::add(std::span<const double> values) {
    s_.considered += qint64(values.size());
    for (double v : values) {
        if (is_no_data(v)) continue;
        // The block is merged as soon as it is full, so there is room for the next value here.
        block_[size_t(in_block_++)] = v;
        if (in_block_ == kBlock) merge_block();
    }
}

void StatisticsAccumulator::merge_block() {
    const int n = in_block_;
    if (n == 0) return;
    in_block_ = 0;
    const double* v = block_.data();
    double sum = 0, maximum = v[0], minimum = v[0];
    qint64 above = 0, below = 0;
    for (int i = 0; i < n; ++i) {
        sum += v[i];
        maximum = v[i] > maximum ? v[i] : maximum;
        minimum = v[i] < minimum ? v[i] : minimum;
        above += v[i] > upper_;
        below += v[i] < lower_;
    }
    // The mean has to be known before the squared deviations can be summed, hence two passes over
    // the block.
    const double mean = sum / n;
    double m2 = 0;
    for (int i = 0; i < n; ++i)
        m2 += (v[i] - mean) * (v[i] - mean);
    // The first block sets the extremes directly; merging with the initial zeros would give a
    // wrong minimum for a column of positive readings.
    if (s_.valid == 0) {
        s_.maximum = maximum;
        s_.minimum = minimum;
        s_.mean = mean;
        m2_ = m2;
    } else {
        s_.maximum = std::max(s_.maximum, maximum);
        s_.minimum = std::min(s_.minimum, minimum);
        // Uses the valid count from before this block, which is why s_.valid is raised only after
        // the merge. Merging 5 into 1 and 3 (mean 2, m2 2): delta is 3, the mean becomes 2 + 3 *
        // 1/3 = 3, and m2 becomes 2 + 0 + 9 * (2 * 1 / 3) = 8.
        const double total = double(s_.valid + n);
        const double delta = mean - s_.mean;
        s_.mean += delta * (n / total);
        m2_ += m2 + delta * delta * (double(s_.valid) * n / total);
    }
    s_.valid += n;
    s_.sum += sum;
    s_.above += above;
    s_.below += below;
}

ColumnStatistics StatisticsAccumulator::result() const {
    // The unfinished block is merged in a copy, so this accumulator is unchanged and can take more
    // values after a result was read.
    StatisticsAccumulator all = *this;
    all.merge_block();
    ColumnStatistics r = all.s_;
    if (r.valid > 0) {
        r.variance = std::max(0.0, all.m2_ / double(r.valid));
        // Of the values themselves: rounded to one decimal first, small readings would all be
        // 0.0 and their spread would vanish.
        r.stddev = std::sqrt(r.variance);
    }
    return r;
}

ColumnStatistics column_statistics(std::span<const double> values, double upper_limit,
                                   double lower_limit) {
    StatisticsAccumulator acc(upper_limit, lower_limit);
    for (double v : values)
        acc.add(v);
    return acc.result();
}

const std::array<QByteArray, kStatisticsRows>& statistics_labels() {
    static const std::array<QByteArray, kStatisticsRows> labels = {
        "Mean",
        "Maximum",
        "Minimum",
        "Range",
        "Std Dev",
        "Variance",
        "Total",
        "Upper Limit",
        "    Samples Above",
        "    Percent Above",
        "    Time Above",
        "Lower Limit",
        "    Samples Below",
        "    Percent Below",
        "    Time Below",
        "Outside Limits",
        "    Samples Outside",
        "    Percent Outside",
        "    Time Outside",
        "Inside Limits",
        "    Samples Inside",
        "    Percent Inside",
        "    Time Inside",
    };
    return labels;
}

QByteArray fixed_text(double value, int decimals) {
    if (!std::isfinite(value)) return kNoDataText;
    return dbf::decimal_text(value, std::clamp(decimals, 0, 15));
}

std::array<QByteArray, kStatisticsRows> statistics_cells(const ColumnStatistics& s,
                                                         const StatisticsColumn& c, double period) {
    std::array<QByteArray, kStatisticsRows> cells;
    const QByteArray u = c.units.trimmed();
    const int d = c.decimals;
    const bool any = s.valid > 0;
    const QByteArray none = kNoDataText;

    cells[0] = any ? with_units(fixed_text(s.mean, d + 1), u) : none;
    cells[1] = any ? with_units(fixed_text(s.maximum, d), u) : none;
    cells[2] = any ? with_units(fixed_text(s.minimum, d), u) : none;
    cells[3] = any ? with_units(fixed_text(s.maximum - s.minimum, d), u) : none;
    cells[4] = any ? fixed_text(s.stddev, 3) : none;
    cells[5] = any ? fixed_text(s.variance, 3) : none;
    // The cell stays empty where the catalogue allows no total. For a flow rate the mean is taken
    // over the time of all samples considered, so samples without a reading count as flowing at
    // the mean rate; other totals add up the valid values only.
    if (c.allowsum) {
        if (!any)
            cells[6] = none;
        else if (c.probe == kFlowRateProbe)
            cells[6] =
                with_units(fixed_text(rate_to_amount(s.mean, u) * period * double(s.considered), d),
                           rateunits_to_amountunits(u));
        else
            cells[6] = with_units(fixed_text(s.sum, d), u);
    }

    const qint64 t = s.considered;
    const qint64 outside = s.above + s.below;
    // A sample without a reading is neither inside nor outside the limits.
    const qint64 inside = s.valid - outside;
    // Shares of T; with nothing considered every share is 0.
    const auto share = [t](qint64 n) { return t > 0 ? double(n) / double(t) * 100.0 : 0.0; };
    const double pa = share(s.above), pb = share(s.below);
    const double po = pa + pb;
    // Samples without a reading are taken off too. With 10 considered, 8 valid, 2 above and 1
    // below: 100 - 30 - 20 = 50%, which matches the 5 samples inside.
    const double pi = t > 0 ? 100.0 - po - (t > s.valid ? share(t - s.valid) : 0.0) : 0.0;

    cells[7] = with_units(fixed_text(c.upper_limit, d), u);
    cells[8] = count_text(s.above);
    cells[9] = percent_text(pa);
    cells[10] = duration_text(s.above, period);
    cells[11] = with_units(fixed_text(c.lower_limit, d), u);
    cells[12] = count_text(s.below);
    cells[13] = percent_text(pb);
    cells[14] = duration_text(s.below, period);
    // Row 16, "Outside Limits", is a group label with empty cells; so is row 20.
    cells[16] = count_text(outside);
    cells[17] = percent_text(po);
    cells[18] = duration_text(outside, period);
    cells[20] = count_text(inside);
    cells[21] = percent_text(pi);
    cells[22] = duration_text(inside, period);
    return cells;
}

} // namespace zelk
