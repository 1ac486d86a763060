/*
 * Turns a dataset's record into lists of reading columns kept in app().publics. for_each_column is
 * the shared walk: it decodes the mode and probe strings, reads a channel's fields once and passes
 * its selected readings to a visitor, so lists built through it line up index by index. For
 * derived datasets makeoutchmap, makecolumnmap and makecolumn_units_map take the columns from a
 * comma-separated header memo instead. make_out_ch_map stands apart: it works from the numeric
 * channel fields, not the strings, and makeoutchmap ends with it on both of its paths.
 */
#include "logger_model/channel_maps.h"

#include "app/app.h"
#include "app/path_lookup.h"
#include "app/publics.h"
#include "logger_model/catalogues.h"
#include "platform/cp1252.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <map>

namespace zelk {

namespace {

// These three tables are indexed by the mode bit number 0-3, so their order has to match the
// Reading enum.
const char* const kUpper[] = {"PNT", "AVG", "MAX", "MIN"};
const char* const kShortTail[] = {"_P", "_A", "_Mx", "_Mn"};
const char* const kKindName[] = {"Point:", "Average:", "Maximum:", "Minimum:"};

// A null field becomes an invalid QVariant, which keeps "not set" distinct from a stored 0.
QVariant or_empty(const dbf::Value& v) {
    if (v.is_null()) return {};
    return v.number();
}

// The per-channel fields a map needs, read once per channel.
struct ChannelFields {
    // Handed in by the caller, not read from the record: the walk passes the code byte,
    // make_out_ch_map passes 0 and gets the code from find_probe.
    int probe = 0;
    QVariant caloff, calgain, comp1, comp2, dp, scloff, sclgain;
    QByteArray long_name, short_name, units; // trimmed
};

ChannelFields channel_fields(const RegistryRecord& r, int n, int probe) {
    ChannelFields f;
    f.probe = probe;
    f.caloff = or_empty(r.channel(n, "caloff"));
    f.calgain = or_empty(r.channel(n, "calgain"));
    f.comp1 = or_empty(r.channel(n, "comp1"));
    f.comp2 = or_empty(r.channel(n, "comp2"));
    f.dp = or_empty(r.channel(n, "dp"));
    f.scloff = or_empty(r.channel(n, "scloff"));
    f.sclgain = or_empty(r.channel(n, "sclgain"));
    f.long_name = r.channel_text(n, "long").trimmed();
    f.short_name = r.channel_text(n, "short").trimmed();
    f.units = r.channel_text(n, "units").trimmed();
    return f;
}

// An index past the end counts as 0, so a short mode string simply means channels without
// readings. The quint8 cast keeps bytes from 0x80 up positive; bit 7 is a flag here.
int code_byte(const QByteArray& codes, int index) {
    return index < codes.size() ? quint8(codes[index]) : 0;
}

// Walks the column order, calling visit(column, channel fields) for each reading column.
template <class Visit> void for_each_column(const RegistryRecord& r, Visit visit) {
    const QByteArray probes = r.bytes("probes"), modes = r.bytes("modes");
    const QByteArray rprobes = r.bytes("rprobes"), rmodes = r.bytes("rmodes");
    const int last = r.logical("hasremote") ? 30 : 15;
    for (int n = 1; n <= last; ++n) {
        // Channel 16 is byte 0 of the remote strings, hence n - 16.
        const int mode = n <= 15 ? code_byte(modes, n - 1) : code_byte(rmodes, n - 16);
        // Bits 0-3 select the readings. With none set the channel has no column, and its fields
        // are not read at all.
        if (!(mode & 0x0f)) continue;
        const int probe = n <= 15 ? code_byte(probes, n - 1) : code_byte(rprobes, n - 16);
        const ChannelFields f = channel_fields(r, n, probe);
        // Mode 0x85 on channel 3 gives two visits, Point (bit 0) and Maximum (bit 2), both with
        // two_bytes set by bit 7.
        for (int k = 0; k < 4; ++k)
            if (mode & (1 << k)) visit(ReadingColumn{n, Reading(k), bool(mode & 0x80)}, f);
    }
}

// The 1-based position of the first row up to `last` whose channel is `channel`.
QVariant position_of(const std::vector<VariantRow>& rows, const QVariant& channel) {
    // An unset or zero compensation channel means no compensation and gives an empty position.
    if (!channel.isValid() || channel.toInt() == 0) return {};
    // The first match wins, so a channel with several readings is represented by its earliest
    // column.
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k][0].toInt() == channel.toInt()) return qint64(k + 1);
    return {};
}

} // namespace

const char* reading_suffix(Reading reading) {
    static const char* const suffix[] = {"Pnt", "Ave", "Max", "Min"};
    // The enum value is the index, so a new Reading needs an entry here too.
    return suffix[int(reading)];
}

std::vector<ReadingColumn> reading_columns(const RegistryRecord& record) {
    std::vector<ReadingColumn> columns;
    for_each_column(record,
                    [&](const ReadingColumn& c, const ChannelFields&) { columns.push_back(c); });
    return columns;
}

qint64 sample_length(const std::vector<int>& outchmap) {
    qint64 length = 0;
    // Writing k + 1 < size() leaves out the end entry and also copes with an empty map, where
    // size() - 1 would wrap around. {12, 8, 12, 0} gives 2 + 1 + 2 = 5.
    for (size_t k = 0; k + 1 < outchmap.size(); ++k)
        length += outchmap[k] == 12 ? 2 : 1;
    return length;
}

bool makeoutchmap(RegistryRecord& record, dbf::Table& probes) {
    Publics& p = app().publics;
    bool ok = true;
    if (record.logical("is_dds")) {
        const auto header = read_dds_header(record);
        // Cleared before the header is checked, so an unreadable header leaves no rows of the
        // previous dataset behind.
        p.outchprams.clear();
        if (!header) ok = false;
        for (const DdsChannel& c : header.value_or(std::vector<DdsChannel>{})) {
            // Columns not assigned below stay invalid: a derived channel has no calibration,
            // equations or compensation here.
            VariantRow row(13);
            row[0] = c.name;
            row[1] = c.probe;
            row[8] = c.dp;
            p.outchprams.push_back(std::move(row));
        }
        make_out_ch_map(record, probes);
        return ok;
    }

    std::vector<int> map;
    std::vector<VariantRow> prams;
    // -1 stands for "none missing", because 0 can itself be a code that was not found.
    int missing = -1;
    // Failed lookups are stored as well, so an unknown code is also searched just once.
    std::map<int, std::optional<ProbeEntry>> looked_up; // a probe per code, once per build
    for_each_column(record, [&](const ReadingColumn& c, const ChannelFields& f) {
        map.push_back(c.two_bytes ? 12 : 8);
        VariantRow row(13);
        row[0] = c.channel;
        row[1] = f.probe;
        row[2] = f.caloff;
        row[3] = f.calgain;
        row[4] = f.comp1;
        row[5] = f.comp2;
        auto found = looked_up.find(f.probe);
        if (found == looked_up.end())
            found = looked_up.emplace(f.probe, probe_by_record(probes, f.probe)).first;
        const std::optional<ProbeEntry>& probe = found->second;
        if (probe) {
            row[6] = probe->firsteq;
            row[7] = probe->secondeq;
        } else if (missing < 0) {
            missing = f.probe;
        }
        row[8] = f.dp;
        row[9] = f.scloff;
        row[10] = f.sclgain;
        prams.push_back(std::move(row));
        // The row is appended before the search, so a column can find its own channel. Rows still
        // to come are not seen: if channel 1 has Point and Average, a channel 2 column with comp1
        // = 1 gets position 1, while comp1 = 3 gives an empty value.
        prams.back()[11] = position_of(prams, f.comp1);
        prams.back()[12] = position_of(prams, f.comp2);
    });
    // Both lists get an end entry, so they keep equal length; sample_length relies on this one
    // being there.
    map.push_back(0);
    prams.emplace_back(13);
    p.outchmap = std::move(map);
    p.outchprams = std::move(prams);
    if (missing >= 0) {
        p.errormessage = "Probe type " + QByteArray::number(missing) + " is not in the probe list";
        ok = false;
    }
    make_out_ch_map(record, probes);
    return ok;
}

qint64 find_probe(const RegistryRecord& record, int n) {
    return record.channel_integer(n, "probe");
}

// The caller keeps the result per code, including the invalid value for an unknown one.
QVariant find_allow_sum(dbf::Table& probes, qint64 code) {
    const auto probe = probe_by_id(probes, code);
    if (!probe) return {};
    return probe->allowsum;
}

void make_out_ch_map(RegistryRecord& record, dbf::Table& probes) {
    std::vector<VariantRow> rows;
    std::map<qint64, QVariant> allowsum_of;
    // A count of zero or less gives no rows.
    const int last = std::min(int(record.integer("numofch")), 15);
    for (int n = 1; n <= last; ++n) {
        const int mode = int(record.channel_integer(n, "modes"));
        if (!(mode & 0x0f)) continue;
        const ChannelFields f = channel_fields(record, n, 0);
        const qint64 probe = find_probe(record, n);
        // Channels sharing a probe code share one catalogue search.
        if (!allowsum_of.count(probe)) allowsum_of[probe] = find_allow_sum(probes, probe);
        const QVariant allowsum = allowsum_of[probe];
        for (int k = 0; k < 4; ++k) {
            if (!(mode & (1 << k))) continue;
            const QByteArray upper = kUpper[k];
            VariantRow row(11);
            // Channel 3 with long name "Inlet", short name "In" and mode bit 1 gives "Ch3 Inlet
            // AVG", "In_A", "Inlet AVG", "AVG", "In:AVG" and "Average:" in columns 0, 1, 4, 5, 6
            // and 10.
            row[0] = "Ch" + QByteArray::number(n) + " " + f.long_name + " " + upper;
            row[1] = f.short_name + kShortTail[k];
            row[2] = f.units;
            row[3] = f.dp;
            row[4] = f.long_name + " " + upper;
            row[5] = upper;
            row[6] = f.short_name + ":" + upper;
            row[7] = probe;
            row[8] = allowsum;
            row[9] = f.long_name;
            row[10] = QByteArray(kKindName[k]);
            rows.push_back(std::move(row));
        }
    }
    app().publics.out_ch_map = std::move(rows);
}

bool makecolumnmap(RegistryRecord& record) {
    std::vector<QByteArray> map = {"Samples", "Date Time"};
    if (record.logical("is_dds")) {
        const auto header = read_dds_header(record);
        // Returning before the assignment below is what keeps the previous columnmap intact.
        if (!header) return false;
        for (const DdsChannel& c : *header)
            map.push_back(c.name);
    } else {
        for_each_column(record, [&](const ReadingColumn& c, const ChannelFields& f) {
            map.push_back(f.long_name + ":" + reading_suffix(c.reading));
        });
    }
    app().publics.columnmap = std::move(map);
    return true;
}

bool makecolumn_units_map(RegistryRecord& record) {
    std::vector<QByteArray> map = {"Samples", "Date Time"};
    if (record.logical("is_dds")) {
        const auto header = read_dds_header(record);
        if (!header) return false;
        for (const DdsChannel& c : *header)
            map.push_back(c.units);
    } else {
        // Same walk as makecolumnmap, so entry i here is the unit of entry i there.
        for_each_column(
            record, [&](const ReadingColumn&, const ChannelFields& f) { map.push_back(f.units); });
    }
    app().publics.column_units_map = std::move(map);
    return true;
}

void makeexportcolumnnames(RegistryRecord& record) {
    // The two leading columns have no decimal places, hence the empty second values.
    std::vector<VariantRow> map = {{QByteArray("Samples"), {}}, {QByteArray("DateTime"), {}}};
    for_each_column(record, [&](const ReadingColumn& c, const ChannelFields& f) {
        map.push_back({f.short_name + "_" + reading_suffix(c.reading), f.dp});
    });
    app().publics.exportcolumnmap = std::move(map);
}

std::vector<DdsChannel> parse_dds_header(const QByteArray& text) {
    const QList<QByteArray> parts = text.split(',');
    bool ok = false;
    // Empty text or a count that is not a number leaves ok false and gives no channels.
    const qint64 count = parts.value(0).trimmed().toLongLong(&ok);
    std::vector<DdsChannel> channels;
    if (!ok || count <= 0) return channels;
    // Channel k uses parts 1 + 4k to 4 + 4k, so at least 1 + 4(k + 1) parts must exist.
    // "2,Flow,1,l/s,5," splits into 6 parts: k = 0 needs 5 and is read, k = 1 needs 9 and ends the
    // loop.
    for (qint64 k = 0; k < count && 1 + 4 * (k + 1) <= parts.size(); ++k) {
        const qsizetype at = 1 + 4 * k;
        DdsChannel c;
        c.name = parts[at].trimmed();
        c.dp = parts[at + 1].trimmed().toInt();
        c.units = parts[at + 2].trimmed();
        c.probe = parts[at + 3].trimmed().toInt();
        channels.push_back(std::move(c));
    }
    return channels;
}

std::optional<std::vector<DdsChannel>> read_dds_header(const RegistryRecord& record) {
    const QByteArray filename = record.text("filename").trimmed();
    // The filename of a derived dataset is its path under the dbf folder.
    const QString path =
        resolve_path_nocase(app().publics.folder_dbf, from_cp1252(filename) + ".dds");
    dbf::Table dds;
    // The order of the tests matters: the path is checked before opening, and eof after go_top
    // tells a table without records.
    if (path.isEmpty() || !dds.open(path, dbf::OpenMode::ReadOnly) || !dds.go_top() || dds.eof()) {
        app().publics.errormessage = "The derived dataset header could not be read: " +
                                     (path.isEmpty() ? filename + ".dds" : path.toLocal8Bit());
        return std::nullopt;
    }
    // A memo that does not parse comes back as an empty list, not as nullopt, so callers treat it
    // as a dataset without channels.
    return parse_dds_header(dds.get("dds").text());
}

} // namespace zelk
