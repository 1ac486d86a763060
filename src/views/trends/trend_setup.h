// What the trends window reads when it opens: the active dataset (the table open as `active`
// and the registry record flagged active), its logging period, its value columns with their
// names, units, decimals and probes, and each column's two colours from its probe's gaugecol.
// For the connected logger it first fetches newer samples through the toolbar's download.
#pragma once

#include "views/gauge_colours.h"
#include "views/trends/trend_period.h"
#include "views/trends/trend_table.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

// Tile colours before a scheme: blue bars on white.
inline constexpr GaugeColours kDesignedTrendColours{{0, 0, 255}, {255, 255, 255}};

// One value column, as the dataset view reads it.
struct TrendColumn {
    QByteArray long_name; // as stored
    QByteArray short_name;
    QByteArray units;
    int decimalplace = 0;
    QByteArray readingtype; // "PNT", "AVE", "MAX", "MIN", or empty
    int fieldnumber = 0;    // 1-based column in `active` and in `trend`
    qint64 probe = 0;
    GaugeColours colours = kDesignedTrendColours; // forecol (bar) and backcol (plot)
};

struct TrendDataset {
    QByteArray filename; // the registry record's, trimmed
    bool connected = false;
    bool is_dds = false;
    double period = 0; // seconds, the registry record's
    TrendFields fields;
    std::vector<TrendColumn> columns; // one per value column, in column order
    QByteArray caption;               // "Current Trends for " / "Historic Trends for " + name
    TrendPeriod preselected = TrendPeriod::Hour;
};

// Whether the last sample of `active` (table order) plus `period` seconds lies before `now`
// (wall clock); also for a table without a dated sample.
bool trend_samples_stale(dbf::Table& active, double period, const QDateTime& now);

// Before the window opens: for the connected logger's dataset whose stored samples are older
// than one logging period, presses the toolbar's download (which fetches and saves). True when
// pressed.
bool fetch_newer_trend_samples();

// The dataset as the window opens on it (caption, period, columns, colours); nothing, with
// errormessage, when `active` or the registry is not open.
std::optional<TrendDataset> read_trend_dataset();

// The tile caption of a column: long name, ":" and reading kind, each trimmed.
QByteArray trend_tile_caption(const TrendColumn& column);

} // namespace zelk
