// The datasets a join or a splice reads: a registered dataset found by its whole name, the
// header entries of its channels, and the columns of its table read into memory.
//
// Columns are read whole into memory: a join or a splice visits every source row several times,
// and the sources are bounded by what a logger holds or by the row limit below.
#pragma once

#include "logger_model/channel_maps.h"
#include "logger_model/no_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <limits>
#include <optional>
#include <vector>

namespace zelk {

// A blank date-time cell.
inline constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();

// The most rows a join or splice writes for `channels` value columns: two million, and fewer
// for wide tables, so that the values held while the table is built stay near 128 MB.
qint64 join_row_limit(int channels);
// A derived table carries Sample, Datetime and the memo besides its value columns, within the
// table engine's 255 fields.
inline constexpr int kMaxJoinChannels = 252;

// A registered dataset as the join and the splice see it.
struct SourceDataset {
    qint64 recno = 0;
    QByteArray name; // registry filename, trimmed
    bool is_dds = false;
    QString table_path; // empty when its table was not found
    qint64 totsamples = 0;
    qint64 start = 0;   // seconds from programming to sample 1 (0 for a derived dataset)
    double period = 0;  // seconds
    QDateTime lastprog; // invalid when blank
    // Its channels in column order: a derived dataset's header entries, or one entry per
    // stored reading of a logger dataset (the reading's column title, and its channel's
    // decimal places, units and probe code).
    std::vector<DdsChannel> channels;
    // Stored readings of a logger dataset (R); channel count of a derived one.
    int readings = 0;
};

// The dataset whose registry name is exactly `name` (trailing blanks aside). For a logger
// dataset the channel maps are rebuilt for it (makeoutchmap, makecolumnmap); a derived
// dataset's entries come from its table's header. master is left on the record. Nothing when
// no record has that name or the registry is not open.
std::optional<SourceDataset> find_source_dataset(const QByteArray& name);

// The 0-based table field of a dataset's value column a (1-based): D<a> of a derived table,
// the a-th converted (Si) column of a logger table with `readings` stored readings.
int value_field(bool is_dds, int readings, int a);

// A dataset table's sample numbers, times (milliseconds since 1970 on the wall clock, kNoTime
// when blank) and chosen value columns, in record order. A value column beyond the table's
// fields, and a blank value, read as kNoData.
struct SourceColumns {
    std::vector<qint64> sample;
    std::vector<qint64> msecs;
    std::vector<std::vector<double>> values; // one per requested field
    int field_count = 0;
    QByteArray header; // the memo `dds` of record 1; empty without one
};
// False, with the reason naming the file in *why, when the table cannot be read or has no
// Sample and date-time columns.
bool read_source_columns(const QString& path, const QList<int>& value_fields, SourceColumns* out,
                         QString* why);

// Times of the date-time columns as milliseconds, and back.
qint64 to_msecs(const QDateTime& t);
QDateTime from_msecs(qint64 msecs);

} // namespace zelk
