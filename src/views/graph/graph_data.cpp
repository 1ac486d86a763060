/*
 * Reads a view copy's columns on first demand and answers row searches over the samples. attach
 * only notes the path and the field numbers; the first call that needs a column opens a local
 * table, copies the column out and lets the table go. Each loaded flag is set before its read, so
 * a failed read is not tried again until the next attach. Searches are binary while the samples
 * never fall and otherwise scan from row 1 or take in the whole column.
 */
#include "views/graph/graph_data.h"

#include "platform/dbf/table.h"

#include <algorithm>
#include <cmath>

namespace zelk {

void GraphData::attach(const QString& path, const QList<int>& fields) {
    path_ = path;
    fields_ = fields;
    samples_loaded_ = false;
    samples_.clear();
    values_.assign(size_t(fields.size()), {});
    loaded_.assign(size_t(fields.size()), false);
    // The old samples' order says nothing about the new ones, so the next search works it out
    // again.
    ascending_ = -1;
}

void GraphData::assign(std::vector<qint64> samples, std::vector<std::vector<double>> values) {
    path_.clear();
    fields_.clear();
    samples_ = std::move(samples);
    samples_loaded_ = true;
    values_ = std::move(values);
    loaded_.assign(values_.size(), true);
    ascending_ = -1;
}

bool GraphData::load_samples() {
    if (samples_loaded_) return true;
    samples_loaded_ = true;
    dbf::Table table;
    if (!table.open(path_, dbf::OpenMode::ReadOnly)) {
        error_ = table.error();
        return false;
    }
    const std::vector<double> column = table.column_numbers(0, 0.0);
    samples_.resize(column.size());
    // The table gives doubles; rounding to the nearest whole number keeps a 6.9999999 as 7, where
    // a plain cast would cut it to 6.
    std::transform(column.begin(), column.end(), samples_.begin(),
                   [](double s) { return qint64(std::llround(s)); });
    return true;
}

qint64 GraphData::rows() {
    load_samples();
    return qint64(samples_.size());
}

std::span<const qint64> GraphData::samples() {
    load_samples();
    return samples_;
}

bool GraphData::loaded(int reading) const {
    return reading >= 0 && size_t(reading) < loaded_.size() && loaded_[size_t(reading)];
}

// The span points into the held column, so a later attach or assign leaves it stale.
std::span<const double> GraphData::values(int reading) {
    if (reading < 0 || size_t(reading) >= values_.size()) return {};
    std::vector<double>& column = values_[size_t(reading)];
    if (!loaded_[size_t(reading)]) {
        loaded_[size_t(reading)] = true;
        dbf::Table table;
        if (table.open(path_, dbf::OpenMode::ReadOnly))
            column = table.column_numbers(fields_[reading]); // a blank reads NaN: no reading
        else
            error_ = table.error();
    }
    return column;
}

// Checked once and kept. Equal neighbours count as ascending, and so does an empty column.
bool GraphData::ascending() {
    if (ascending_ < 0) {
        load_samples();
        ascending_ = std::is_sorted(samples_.begin(), samples_.end()) ? 1 : 0;
    }
    return ascending_ == 1;
}

std::pair<size_t, size_t> GraphData::window_rows(qint64 first, qint64 last) {
    load_samples();
    if (!ascending()) return {0, samples_.size()};
    const auto from = std::lower_bound(samples_.begin(), samples_.end(), first);
    // Starting at `from` gives an empty range, not a reversed one, when `last` lies below `first`.
    // Samples 10, 20, 20, 30 asked for 15 to 20 give {1, 3}.
    const auto to = std::upper_bound(from, samples_.end(), last);
    return {size_t(from - samples_.begin()), size_t(to - samples_.begin())};
}

// Where several rows carry the sample, both branches give the first of them.
qint64 GraphData::row_of_sample(qint64 sample) {
    load_samples();
    if (ascending()) {
        const auto it = std::lower_bound(samples_.begin(), samples_.end(), sample);
        return it != samples_.end() && *it == sample ? qint64(it - samples_.begin()) + 1 : 0;
    }
    const auto it = std::find(samples_.begin(), samples_.end(), sample);
    return it != samples_.end() ? qint64(it - samples_.begin()) + 1 : 0;
}

// With samples 10, 20, 30, asking for 15 gives row 2 and asking for 35 gives row 3, the last.
qint64 GraphData::row_reaching(qint64 sample) {
    load_samples();
    if (samples_.empty()) return 0;
    if (ascending()) {
        const auto it = std::lower_bound(samples_.begin(), samples_.end(), sample);
        return it != samples_.end() ? qint64(it - samples_.begin()) + 1 : qint64(samples_.size());
    }
    const auto it =
        std::find_if(samples_.begin(), samples_.end(), [sample](qint64 s) { return s >= sample; });
    return it != samples_.end() ? qint64(it - samples_.begin()) + 1 : qint64(samples_.size());
}

} // namespace zelk
