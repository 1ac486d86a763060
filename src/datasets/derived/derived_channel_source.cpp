/*
 * Describes the active dataset as a list of value columns and loads its rows into memory.
 * read_active_dataset finds the active record and fills the channels in one of two ways: from the
 * registry record for a logger table, from the table's header for a derived one. The 1-based
 * column kept in each channel is what read_active_rows later uses to fetch values, so both ways
 * must set it. The registry and the open "active" table are shared, and still_active tells whether
 * they still belong to a source read earlier.
 */
#include "datasets/derived/derived_channel_source.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "datasets/registry.h"
#include "logger_model/channel_maps.h"
#include "logger_model/realtime.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QFileInfo>

#include <cmath>

namespace zelk {

namespace {

bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

// A logger table has Sample, DateTime, n columns that are passed over and then the n value
// columns. With 8 fields n is 3, and the values lie in columns 6, 7 and 8.
bool read_logger_channels(Registry& reg, dbf::Table& active, DatasetSource& s) {
    const int n = std::max(0, (active.field_count() - 2) / 2);
    RegistryRecord record = reg.record();
    // The channel maps the other readers of the dataset take.
    if (dbf::Table* probes = reg.tables.table("probes")) makeoutchmap(record, *probes);
    const std::vector<ReadingColumn> readings = reading_columns(record);
    // The division that gives n drops a remainder, so the field count is checked again: 9 fields
    // also give n = 3, but 2 + 2 * 3 is 8 and the table is refused.
    if (int(readings.size()) != n || active.field_count() != 2 + 2 * n)
        return fail("The data table of " + s.filename +
                    " does not match the channels of its registry record");
    for (int k = 1; k <= n; ++k) {
        // The logger channel number comes from the reading, not from the column's place k.
        const int c = readings[size_t(k - 1)].channel;
        DatasetChannel ch;
        ch.channel = c;
        ch.long_name = record.channel_text(c, "long");
        ch.short_name = record.channel_text(c, "short").trimmed();
        ch.units = record.channel_text(c, "units");
        ch.dp = int(record.channel_integer(c, "dp"));
        ch.probe = record.channel_integer(c, "probe");
        ch.column = 2 + n + k;
        // Fields are numbered from 0 here while column counts from 1. The last three letters of
        // the field name are the kind.
        ch.kind = active.field(ch.column - 1).name.right(3).toUpper();
        s.channels.push_back(std::move(ch));
    }
    return true;
}

// Works from the file at table_path rather than the open table. The logger channel number stays 0.
bool read_derived_channels(DatasetSource& s) {
    DdsTableFacts facts;
    QString why;
    if (!check_dds_table(s.table_path, &facts, &why)) return fail(to_cp1252(why));
    for (const DdsHeaderChannel& h : facts.header.channels) {
        DatasetChannel ch;
        ch.long_name = h.name;
        ch.short_name = h.short_name;
        ch.units = h.units;
        ch.dp = h.dp;
        ch.kind = h.kind;
        ch.column = h.column;
        ch.probe = h.probe;
        s.channels.push_back(std::move(ch));
    }
    return true;
}

} // namespace

std::optional<DatasetSource> read_active_dataset() {
    auto reg = registry();
    if (!reg) return std::nullopt;
    dbf::Table* active = reg->tables.table("active");
    const qint64 rec = active_recno(reg->master);
    if (!active || !rec) {
        fail("No Active Data Set");
        return std::nullopt;
    }
    // The fields below are read from the current record, so the registry must first go to the
    // active one.
    reg->go(rec);
    DatasetSource s;
    s.recno = rec;
    s.sync = reg->master.get("sync").text();
    s.filename = reg->master.get("filename").text().trimmed();
    s.is_dds = reg->master.get("is_dds").logical();
    s.period = reg->master.get("period").number();
    s.table_path = active->path();
    // Pending changes must reach the disk first, because a derived table is checked through its
    // path.
    if (!active->flush()) {
        fail(to_cp1252(active->error()));
        return std::nullopt;
    }
    const bool read = s.is_dds ? read_derived_channels(s) : read_logger_channels(*reg, *active, s);
    if (!read) return std::nullopt;
    return s;
}

bool still_active(const DatasetSource& source) {
    auto reg = registry();
    if (!reg) return false;
    const dbf::Table* active = reg->tables.table("active");
    const qint64 rec = active_recno(reg->master);
    if (!active || !rec) return false;
    reg->go(rec);
    // The record number is not compared; the pair key, the name and the table's resolved path
    // decide. No message is set here, so the caller supplies its own.
    return reg->master.get("sync").text() == source.sync &&
           reg->master.get("filename").text().trimmed() == source.filename &&
           QFileInfo(active->path()).canonicalFilePath() ==
               QFileInfo(source.table_path).canonicalFilePath();
}

bool read_active_rows(const DatasetSource& source, DdsRows* rows) {
    Tables* t = shared_tables();
    dbf::Table* active = t ? t->table("active") : nullptr;
    if (!active) return fail("No Active Data Set");
    QList<int> fields;
    for (const DatasetChannel& c : source.channels)
        fields << c.column - 1;
    const QList<dbf::Value> samples = active->column(0);
    const QList<dbf::Value> times = active->column(1);
    const std::vector<std::vector<double>> values = active->columns_numbers(fields);
    // A column shorter than the record count means that reading failed, and the table's own error
    // is reported.
    if (samples.size() != active->count() || times.size() != samples.size())
        return fail(to_cp1252(active->error()));
    const size_t n = source.channels.size();
    const size_t count = size_t(samples.size());
    DdsRows r;
    r.sample.reserve(count);
    r.time.reserve(count);
    r.values.reserve(count * n);
    for (size_t i = 0; i < count; ++i) {
        r.sample.push_back(samples[qsizetype(i)].integer());
        r.time.push_back(times.value(qsizetype(i)).datetime());
        for (size_t k = 0; k < n; ++k) {
            // A value column that ends early is filled up with no-data, and NaN is replaced too,
            // so each row holds exactly n values.
            const double v = i < values[k].size() ? values[k][i] : kNoData;
            r.values.push_back(std::isnan(v) ? kNoData : v);
        }
    }
    *rows = std::move(r);
    return true;
}

std::vector<DdsChannel> dds_channels_of(const DatasetSource& source) {
    std::vector<DdsChannel> out;
    for (const DatasetChannel& c : source.channels) {
        DdsChannel d;
        // A logger channel "Flow " of kind "AVE" becomes "Flow:AVE". A derived channel's name is
        // passed on unchanged, so nothing is appended to it a second time.
        d.name = source.is_dds ? c.long_name : c.long_name.trimmed() + ":" + c.kind;
        d.dp = c.dp;
        d.units = c.units.trimmed();
        d.probe = int(c.probe);
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace zelk
