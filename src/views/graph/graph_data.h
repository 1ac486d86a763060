// The columns a graph draws, held in memory: the copy's Sample column and, once a reading is
// first drawn, that reading's converted values. Read once from the view's copy through a
// read-only table of their own, so drawing never moves the copy's current row; a redraw then
// costs no file access however long the copy is.
#pragma once

#include <QList>
#include <QString>

#include <span>
#include <utility>
#include <vector>

namespace zelk {

class GraphData {
  public:
    // The copy at `path`; `fields` are the 0-based columns of the readings, in reading order.
    void attach(const QString& path, const QList<int>& fields);
    // Columns given outright (tests, benchmarks): every reading's values already loaded.
    void assign(std::vector<qint64> samples, std::vector<std::vector<double>> values);

    int readings() const { return int(values_.size()); }
    qint64 rows();
    // Loaded on first asking; an unreadable copy gives empty columns (nothing is drawn), with
    // the reason in error().
    std::span<const qint64> samples();
    std::span<const double> values(int reading);
    bool loaded(int reading) const;
    bool samples_loaded() const { return samples_loaded_; }
    QString error() const { return error_; }

    // Rows (0-based, end excluded) that can hold samples from `first` to `last`: just those
    // rows while sample numbers never fall, else every row (the trace passes over the rest).
    std::pair<size_t, size_t> window_rows(qint64 first, qint64 last);
    // The 1-based row whose Sample is `sample`; 0 when no row carries it.
    qint64 row_of_sample(qint64 sample);
    // The first 1-based row whose Sample reaches `sample`, else the last row; 0 without rows.
    qint64 row_reaching(qint64 sample);

  private:
    bool load_samples();
    bool ascending();

    QString path_;
    QList<int> fields_;
    bool samples_loaded_ = false;
    std::vector<qint64> samples_;
    std::vector<std::vector<double>> values_;
    std::vector<bool> loaded_;
    int ascending_ = -1; // unknown
    QString error_;
};

} // namespace zelk
