// The active dataset as the windows that compute from it read it: one entry per value column
// (the converted columns of a logger dataset, D1 .. Dn of a derived one) with its name, units,
// decimals and probe code, and the rows held in memory.
//
// Both readers work on the registry record flagged active and the table open as `active`;
// without them they fail with errormessage set.
#pragma once

#include "datasets/dds_format.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// One value column of a dataset.
struct DatasetChannel {
    QByteArray long_name;  // a logger channel's `long` as stored; a derived channel's header name
    QByteArray short_name; // trimmed `short`; the derived short name
    QByteArray units;      // as stored, or the header's
    int dp = 0;
    QByteArray kind;  // "PNT", "AVE", "MAX", "MIN"; empty for a derived column without one
    int column = 0;   // 1-based column of the values in the data table
    qint64 probe = 0; // code of the `probes` catalogue (a recipe id for a computed channel)
    int channel = 0;  // the logger channel 1-30; 0 for a derived dataset
};

// What identifies the dataset read and how to find it again.
struct DatasetSource {
    qint64 recno = 0; // of the registry pair when it was read
    QByteArray sync;
    QByteArray filename; // trimmed
    bool is_dds = false;
    double period = 0; // `period` of the record, seconds
    QString table_path;
    std::vector<DatasetChannel> channels;
};

// Reads the active dataset's value columns. Refused with errormessage: no active record or
// table, a logger table whose columns do not pair with its record's modes, a derived table
// whose header does not match its columns.
std::optional<DatasetSource> read_active_dataset();

// True while the registry's active record is still the one `source` was read from (same pair
// key and name) and `active` is open on its table.
bool still_active(const DatasetSource& source);

// The rows of the table open as `active`: Sample, DateTime and, row after row, the values of
// `source`'s channels in their order. A blank value reads as the no-data value.
bool read_active_rows(const DatasetSource& source, DdsRows* rows);

// The header channels of `source` as a derived table names them: a logger reading is its long
// name (trimmed), ":" and its kind in capitals; a derived channel keeps its header entry.
std::vector<DdsChannel> dds_channels_of(const DatasetSource& source);

} // namespace zelk
