/*
 * Gathers what the trends window needs to know about the active dataset from the registry and the
 * shared tables. Fetching newer samples is a separate step, meant to run before the reading.
 * Reading picks the value columns by position and describes them from the registry record for a
 * logger dataset, or from the stored header for a derived one. Colours come last.
 */
#include "views/trends/trend_setup.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/dds_format.h"
#include "datasets/registry.h"
#include "logger_model/channel_maps.h"
#include "platform/dbf/table.h"
#include "views/gauge_model.h"

namespace zelk {

namespace {

std::optional<TrendDataset> fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return std::nullopt;
}

// Columns and readings are paired by position. A column beyond the readings is still added, with
// only its field number and reading type, so that d.columns keeps one entry for each field number.
void read_logger_columns(TrendDataset& d, dbf::Table& active, RegistryRecord record,
                         dbf::Table* probes) {
    if (probes) makeoutchmap(record, *probes);
    const std::vector<ReadingColumn> readings = reading_columns(record);
    for (size_t i = 0; i < d.fields.fieldnumber.size(); ++i) {
        TrendColumn c;
        c.fieldnumber = d.fields.fieldnumber[i];
        // Field numbers count from 1 but the table's fields from 0; a name ending in "ave" gives
        // "AVE".
        c.readingtype = active.field(c.fieldnumber - 1).name.right(3).toUpper();
        if (i < readings.size()) {
            const int ch = readings[i].channel;
            c.long_name = record.channel_text(ch, "long");
            c.short_name = record.channel_text(ch, "short").trimmed();
            c.units = record.channel_text(ch, "units");
            c.decimalplace = int(record.channel_integer(ch, "dp"));
            c.probe = record.channel_integer(ch, "probe");
        }
        d.columns.push_back(c);
    }
}

// The descriptions come from the header memo of the table's first row, paired with the columns by
// position; a column beyond the header's channels keeps the defaults.
void read_derived_columns(TrendDataset& d, dbf::Table& active) {
    DdsHeader header;
    const int memo = active.field_index("dds");
    if (memo >= 0 && active.reccount() > 0) {
        // Reading the memo moves the table to its first row, so the caller's row is noted and
        // restored; a position outside 1 to reccount is not restored.
        const qint64 keep = active.recno();
        active.go_top();
        header = read_dds_header(active.get(memo).text());
        if (keep >= 1 && keep <= active.reccount()) active.go(keep);
    }
    for (size_t i = 0; i < d.fields.fieldnumber.size(); ++i) {
        TrendColumn c;
        c.fieldnumber = d.fields.fieldnumber[i];
        if (i < header.channels.size()) {
            const DdsHeaderChannel& h = header.channels[i];
            c.long_name = h.name;
            c.short_name = h.short_name;
            c.units = h.units;
            c.decimalplace = h.dp;
            c.probe = h.probe;
            c.readingtype = h.kind;
        }
        d.columns.push_back(c);
    }
}

} // namespace

bool trend_samples_stale(dbf::Table& active, double period, const QDateTime& now) {
    if (active.field_count() < 2) return true;
    const qint64 keep = active.recno();
    active.go_bottom();
    const dbf::Value last = active.eof() ? dbf::Value() : active.get(1);
    if (keep >= 1 && keep <= active.reccount()) active.go(keep);
    if (last.is_null()) return true;
    // With a period of 60 s and a last sample at 12:00:00, the data turn stale just after
    // 12:01:00; at exactly 12:01:00 they are not.
    const qint64 due = last.msecs() + qint64(period * 1000.0);
    return due < dbf::Value(now).msecs();
}

bool fetch_newer_trend_samples() {
    std::optional<Registry> reg = registry();
    Tables* tables = shared_tables();
    dbf::Table* active = tables ? tables->table("active") : nullptr;
    if (!reg || !active) return false;
    const qint64 rec = active_recno(reg->master);
    // The move to the record must precede the name test, which reads the record the registry then
    // stands on.
    if (!rec || !reg->go(rec) || !is_named(reg->master, kConnectedLogger)) return false;
    if (!trend_samples_stale(*active, reg->master.get("period").number(), app().clock().now()))
        return false;
    press_toolbar(ToolbarMember::acquire);
    return true;
}

std::optional<TrendDataset> read_trend_dataset() {
    Tables* tables = shared_tables();
    dbf::Table* active = tables ? tables->table("active") : nullptr;
    if (!active) return fail(kNoActiveDataSet);
    std::optional<Registry> reg = registry();
    if (!reg) return std::nullopt;
    const qint64 rec = active_recno(reg->master);
    if (!rec) return fail(kNoActiveDataSet);
    reg->go(rec);

    TrendDataset d;
    d.filename = reg->master.get("filename").text().trimmed();
    d.connected = is_named(reg->master, kConnectedLogger);
    d.caption = (d.connected ? "Current Trends for " : "Historic Trends for ") + d.filename;
    d.is_dds = reg->master.get("is_dds").logical();
    d.period = reg->master.get("period").number();
    d.preselected = preselected_trend_period(d.period);
    d.fields = trend_fields(active->field_count(), d.is_dds);

    dbf::Table* probes = tables->table("probes");
    if (d.is_dds)
        read_derived_columns(d, *active);
    else
        read_logger_columns(d, *active, reg->record(), probes);
    // This needs the probe numbers filled in above; without the probes table the columns keep blue
    // on white.
    if (probes)
        for (TrendColumn& c : d.columns)
            c.colours =
                gauge_colours(gauge_probe(*probes, c.probe).gaugecol, kDesignedTrendColours);
    // Leaves the registry on the active record, wherever the reading above has put it.
    reg->go(rec);
    return d;
}

QByteArray trend_tile_caption(const TrendColumn& column) {
    return column.long_name.trimmed() + ":" + column.readingtype.trimmed();
}

} // namespace zelk
