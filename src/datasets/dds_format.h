// Derived datasets: tables with the extension ".dds" whose columns are Sample, Datetime, one
// value column per channel (D1 .. Dn, numeric 20 with 10 decimals, -999999999 for no reading)
// and last the memo `dds`, whose first record holds the header text: the channel count and a
// comma, then per channel its name, decimal places, units and probe code, each followed by a
// comma ("2,Temp:Pnt,1,C,3,Level:Ave,2,m,12,").
//
// The registry's side of derived datasets (where their tables lie, registration): dds_table.h.
#pragma once

#include "logger_model/channel_maps.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

namespace zelk {

namespace dbf {
struct FieldDef;
}

// One channel of a parsed header.
struct DdsHeaderChannel {
    QByteArray name;
    int dp = 0;
    QByteArray units;
    int probe = 0;
    QByteArray kind;       // "PNT", "AVE", "MAX", "MIN" from the name's end, or empty
    QByteArray short_name; // e.g. "Temperatu:Pnt"; 12 characters of the name without a kind
    int column = 0;        // 1-based column of the channel's values: k + 2
};

struct DdsHeader {
    int count = 0; // the count the text states
    // The channels the text really holds (at most `count`; a group cut short is left out).
    std::vector<DdsHeaderChannel> channels;
};

// The one parse of a header text. The probe code of the last channel may run to the end of
// the text without a closing comma. A text that does not start with a count gives no channels.
DdsHeader read_dds_header(const QByteArray& text);

// Builds a header text. A comma inside a name or units text would shift every later item, so
// it is written as ";"; texts are trimmed.
QByteArray build_dds_header(const std::vector<DdsChannel>& channels);

// The value column of channel k (1-based): "D" + k.
QByteArray dds_value_column(int k);
// The columns of a derived table of n channels (Sample numeric 10, Datetime, D1 .. Dn, dds).
QList<dbf::FieldDef> dds_fields(int n);

// Rows of a derived table: `values` holds rows x channels numbers, row after row.
struct DdsRows {
    std::vector<qint64> sample;
    std::vector<QDateTime> time;
    std::vector<double> values;
};
// Writes a derived table (replacing a file of that name through a file beside it) with the
// header in the memo of record 1. False, with the reason in *why, when it could not be written
// or a value does not fit its column.
bool write_dds_table(const QString& path, const std::vector<DdsChannel>& channels,
                     const DdsRows& rows, QString* why = nullptr);

// What a sound derived table tells: its rows, its header and the times of records 1 and 2
// (the same time twice for a table of one record).
struct DdsTableFacts {
    qint64 rows = 0;
    DdsHeader header;
    QDateTime first, second;
};
// Checks a table before it is registered: Sample, Datetime, the value columns and the memo
// `dds` last, at least one record, and a header whose channel count is the number of value
// columns. False, with the reason naming the file in *why.
bool check_dds_table(const QString& path, DdsTableFacts* facts, QString* why);

} // namespace zelk
