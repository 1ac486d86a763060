// The trends' work table `trend`: one row per bin of the chosen period, with the columns of
// `active` (so a value column has the same number in both), the bin's start in the date-time
// column and each value column's average over the bin. Built anew in the current folder on
// every drawing and open under the alias "trend" until the trends window closes.
//
// A bin without a reading holds the no-data value (-999999999), not 0: an empty bin is no
// measurement, so the tiles neither draw it nor let it pull their scale. Readings that are
// no-data themselves (or blank) never enter an average.
#pragma once

#include "views/trends/trend_period.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <span>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

// The value columns of a dataset table of `column_count` columns: for a logger dataset the
// converted half, N = (C - 2) / 2 columns N + 3 .. C; for a derived dataset N = C - 3 columns
// 3 .. C - 1 (the header memo is last). Column numbers are 1-based.
struct TrendFields {
    int num_of_fields = 0;
    int firstfield = 0, lastfield = 0; // 0 when there is none
    std::vector<int> fieldnumber;
};
TrendFields trend_fields(int column_count, bool is_dds);

// What the samples of a dataset table give a period: the first and last sample's date-times
// (table order), the seconds between them, and the trend's start, the first sample in table
// order at or after the last one less the period's span. Invalid times for a table without a
// dated sample.
struct TrendSpan {
    QDateTime first, last, start;
    double data_span = 0;
};
TrendSpan trend_span(dbf::Table& table, TrendPeriod period);

// The averages of the period's bins from `start_msecs` (wall-clock milliseconds): bin k runs
// from start + k x width to start + (k + 1) x width, both ends included, so a sample on a border
// counts in both bins. `msecs` and `values` are one sample each; no-data and NaN values are left
// out. An empty bin gives the no-data value.
std::vector<double> trend_bin_averages(std::span<const qint64> msecs,
                                       std::span<const double> values, qint64 start_msecs,
                                       TrendPeriod period);

struct TrendTable {
    bool ok = false;
    QString error;        // why the table could not be made
    QString path;         // the table's file
    QByteArray from_text; // "From " and 16 characters of the start's date-time text
    QByteArray to_text;   // "To " and 16 characters of the end's (start + span)
    TrendFields fields;
    std::vector<QDateTime> bin_start;
};

// build_trends_table: builds `trend` in `folder` (empty: the current folder) from `active` of
// the shared tables and the active registry record's is_dds, for `period` from `start`. The
// date-time texts follow the user's date and time format.
TrendTable build_trends_table(TrendPeriod period, const QDateTime& start,
                              const QString& folder = {});

// The same on a given table, into the table file `path`, opened under the alias "trend" of the
// shared tables.
TrendTable build_trends_table(dbf::Table& active, bool is_dds, TrendPeriod period,
                              const QDateTime& start, const QString& path);

// One value column of the open `trend`, row after row (no-data for an empty bin); empty when
// `trend` is not open or has no such column.
std::vector<double> trend_column_values(int fieldnumber);

// Closes `trend` when it is open; its file stays.
void close_trend_table();

} // namespace zelk
