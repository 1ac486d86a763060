/*
 * Looks up a registered dataset with its channels and reads table columns into memory.
 * find_source_dataset works on the shared registry, moving master, and for a logger dataset also
 * rebuilds the channel maps in the application's publics, which logger_entries reads straight
 * afterwards. Derived datasets get their channels from the header memo in their own table.
 * read_source_columns uses its own read-only table handle and hands over its result only when the
 * whole read succeeds.
 */
#include "datasets/join/join_sources.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "datasets/dds_format.h"
#include "datasets/registry.h"
#include "platform/dbf/table.h"

#include <algorithm>

namespace zelk {

namespace {

bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

bool is_time_field(const dbf::FieldDef& f) {
    return f.type == dbf::FieldType::DateTime || f.type == dbf::FieldType::Date;
}

// The header memo of record 1 of a derived table; empty when it cannot be read.
QByteArray header_of(const QString& path) {
    // The tests run in order, each relying on the one before: the table must open, have the memo
    // field and hold a record before the memo is read.
    dbf::Table t;
    if (path.isEmpty() || !t.open(path, dbf::OpenMode::ReadOnly) || t.field_index("dds") < 0 ||
        t.reccount() < 1 || !t.go(1))
        return {};
    return t.get("dds").text();
}

// One entry per stored reading of a logger dataset, from the channel maps just built for it.
std::vector<DdsChannel> logger_entries(const RegistryRecord& record) {
    const Publics& p = app().publics;
    std::vector<DdsChannel> entries;
    // columnmap: "Samples", "Date Time", then one title per reading; outchprams: one row per
    // reading, then an end row.
    const size_t readings = p.columnmap.size() >= 2 ? p.columnmap.size() - 2 : 0;
    // Both lists bound the loop: 5 column titles mean 3 readings, so the end row of outchprams is
    // not taken for a channel.
    for (size_t r = 0; r < readings && r < p.outchprams.size(); ++r) {
        const VariantRow& row = p.outchprams[r];
        // Cell 0 is the channel number used to look up units and probe, and cell 8 the decimal
        // places; a short row gives 0 for either.
        const int channel = row.empty() ? 0 : row[0].toInt();
        DdsChannel c;
        c.name = p.columnmap[r + 2].trimmed();
        c.dp = row.size() > 8 ? row[8].toInt() : 0;
        c.units = record.channel_text(channel, "units").trimmed();
        c.probe = int(record.channel_integer(channel, "probe"));
        entries.push_back(std::move(c));
    }
    return entries;
}

} // namespace

qint64 join_row_limit(int channels) {
    constexpr qint64 kMaxRows = 2'000'000;
    constexpr qint64 kMaxCells = 16'000'000;
    // Up to 8 channels the row limit of 2000000 holds; 16 channels allow 1000000 rows and 252
    // allow 63492. Raising channels to at least 1 avoids a division by zero.
    return std::min(kMaxRows, kMaxCells / std::max(channels, 1));
}

std::optional<SourceDataset> find_source_dataset(const QByteArray& name) {
    auto reg = registry();
    if (!reg) return std::nullopt;
    const QByteArray wanted = name.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    const qint64 rec = find_named(reg->master, wanted);
    if (rec <= 0 || !reg->go(rec)) return std::nullopt;
    dbf::Table& m = reg->master;
    SourceDataset d;
    d.recno = rec;
    d.name = wanted;
    d.is_dds = m.get("is_dds").logical();
    d.table_path = record_table_path(m);
    d.totsamples = m.get("totsamples").integer();
    d.start = m.get("start").integer();
    d.period = m.get("period").number();
    d.lastprog = m.get("lastprog").datetime();
    if (d.is_dds) {
        for (const DdsHeaderChannel& c : read_dds_header(header_of(d.table_path)).channels)
            d.channels.push_back({c.name.trimmed(), c.dp, c.units.trimmed(), c.probe});
        d.readings = int(d.channels.size());
    } else {
        RegistryRecord record = reg->record();
        // Both maps are rebuilt for this record before logger_entries reads them; otherwise it
        // would describe whichever dataset they were last built for.
        if (dbf::Table* probes = reg->tables.table("probes")) makeoutchmap(record, *probes);
        makecolumnmap(record);
        d.channels = logger_entries(record);
        d.readings = int(d.channels.size());
    }
    // Puts master on the found record again, whatever the steps above did to its position.
    reg->go(rec);
    return d;
}

int value_field(bool is_dds, int readings, int a) {
    // Column 1 of a derived table is field 2. With 4 stored readings in fields 2 to 5, column 1 of
    // a logger table is field 6.
    return is_dds ? a + 1 : a + 1 + readings;
}

bool read_source_columns(const QString& path, const QList<int>& value_fields, SourceColumns* out,
                         QString* why) {
    if (path.isEmpty()) return fail(why, "The data table was not found");
    dbf::Table t;
    if (!t.open(path, dbf::OpenMode::ReadOnly)) return fail(why, t.error());
    // The second field must be a date or date-time; the first is taken as the sample number
    // without a check of its type.
    if (t.field_count() < 2 || !is_time_field(t.field(1)))
        return fail(why, path + ": this is not a dataset table (no Sample and date-time columns)");
    SourceColumns c;
    c.field_count = t.field_count();
    const qint64 rows = t.count();
    c.sample.reserve(size_t(rows));
    c.msecs.reserve(size_t(rows));
    // One list per requested field, even for a field the table lacks, so results keep the order of
    // the request.
    c.values.assign(size_t(value_fields.size()), {});
    for (auto& v : c.values)
        v.reserve(size_t(rows));
    // One pass fills all the lists, each gaining one item per record, so an index means the same
    // record in all of them.
    const bool ok = t.scan([&](const dbf::RecordView& r) {
        c.sample.push_back(r.value(0).integer());
        const dbf::Value time = r.value(1);
        c.msecs.push_back(time.is_null() ? kNoTime : time.msecs());
        for (qsizetype k = 0; k < value_fields.size(); ++k) {
            const int f = value_fields[k];
            c.values[size_t(k)].push_back(f >= 2 && f < c.field_count ? r.number(f, kNoData)
                                                                      : kNoData);
        }
        return true;
    });
    if (!ok) return fail(why, t.error());
    // The header is optional: a logger table or an empty one leaves it empty and the read still
    // succeeds.
    if (t.field_index("dds") >= 0 && t.go_top() && !t.eof()) c.header = t.get("dds").text();
    *out = std::move(c);
    return true;
}

qint64 to_msecs(const QDateTime& t) {
    // An invalid time becomes kNoTime, and from_msecs turns that back into an invalid time.
    return t.isValid() ? dbf::Value(t).msecs() : kNoTime;
}

QDateTime from_msecs(qint64 msecs) {
    return msecs == kNoTime ? QDateTime() : dbf::Value::from_msecs(msecs).datetime();
}

} // namespace zelk
