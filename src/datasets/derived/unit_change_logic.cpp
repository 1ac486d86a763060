/*
 * Converts one channel of the active dataset in two stages, with a snapshot between them.
 * read_unit_change_source copies the channels and their scales out of the registry; probe_quantity
 * and unit_names then lead from a channel's probe to the units it may take. change_units checks
 * that the snapshot still fits the active dataset, works out the new values, writes them to the
 * data table and last of all updates the registry record. The refusals worded here leave their
 * reason in the public errormessage through fail.
 */
#include "datasets/derived/unit_change_logic.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "datasets/registry.h"
#include "logger_model/catalogues.h"
#include "logger_model/decimal_places.h"
#include "logger_model/realtime.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <cmath>

namespace zelk {

namespace {

constexpr char kDerivedRefused[] = "Change Units function not available for Derived Datasets";

// Returns false so that a refusal can be written as a single return statement.
bool fail(const QByteArray& why) {
    app().publics.errormessage = why;
    return false;
}

// Null when the shared tables or the alias are not there; the callers test for it and answer with
// an empty result.
dbf::Table* shared(const char* alias) {
    Tables* t = shared_tables();
    return t ? t->table(alias) : nullptr;
}

// The converted columns of channel c: "Si" + c + a reading kind, letters in any case.
QList<int> converted_columns(const dbf::Table& table, int c) {
    QList<int> list;
    // The whole field name is compared, so for channel 1 the name SI1AVE matches while SI10AVE,
    // which belongs to channel 10, does not.
    const QByteArray stem = "SI" + QByteArray::number(c);
    for (int f = 0; f < table.field_count(); ++f) {
        const QByteArray name = table.field(f).name.toUpper();
        for (const char* kind : {"PNT", "AVE", "MAX", "MIN"})
            if (name == stem + kind) list << f;
    }
    return list;
}

} // namespace

std::optional<UnitChangeSource> read_unit_change_source() {
    auto reg = registry();
    if (!reg) return std::nullopt;
    const qint64 rec = active_recno(reg->master);
    if (!rec || !reg->tables.table("active")) {
        fail("No Active Data Set");
        return std::nullopt;
    }
    // The master table must stand on the active record before is_dds and the channel fields are
    // read from it.
    reg->go(rec);
    if (reg->master.get("is_dds").logical()) {
        fail(kDerivedRefused);
        return std::nullopt;
    }
    RegistryRecord record = reg->record();
    UnitChangeSource s;
    s.recno = rec;
    s.sync = record.text("sync");
    s.filename = record.text("filename").trimmed();
    const int last = record.logical("hasremote") ? 30 : 15;
    for (int c = 1; c <= last; ++c) {
        const qint64 probe = record.channel_integer(c, "probe");
        // Channels without a probe are left out, so a position in the list is not a channel
        // number. With probes on channels 1 and 3 only, index 1 is channel 3; the number to use is
        // UnitChannel::channel.
        if (probe == 0) continue;
        UnitChannel ch;
        ch.channel = c;
        ch.probe = probe;
        ch.long_name = record.channel_text(c, "long");
        ch.units = record.channel_text(c, "units");
        ch.scale_offset = record.channel_number(c, "scloff");
        ch.scale_gain = record.channel_number(c, "sclgain");
        s.channels.push_back(std::move(ch));
    }
    return s;
}

// An unknown probe gives an empty quantity, for which unit_names in turn gives an empty list.
QByteArray probe_quantity(qint64 probe) {
    dbf::Table* probes = shared("probes");
    if (!probes) return {};
    const std::optional<ProbeEntry> p = probe_by_id(*probes, probe);
    return p ? p->quantity.trimmed() : QByteArray();
}

QByteArrayList unit_names(const QByteArray& quantity) {
    QByteArrayList names;
    dbf::Table* units = shared("units");
    if (!units || quantity.isEmpty()) return names;
    units->scan([&](const dbf::RecordView& r) {
        if (r.value("qname").text().trimmed() == quantity) {
            const QByteArray name = r.value("unitname").text().trimmed();
            if (!names.contains(name)) names << name;
        }
        // Returning true keeps the scan going to the end of the table; find_unit returns false to
        // stop at its first match.
        return true;
    });
    return names;
}

std::optional<UnitDefinition> find_unit(const QByteArray& unitname) {
    dbf::Table* units = shared("units");
    if (!units) return std::nullopt;
    std::optional<UnitDefinition> found;
    const QByteArray wanted = unitname.trimmed();
    units->scan([&](const dbf::RecordView& r) {
        if (r.value("unitname").text().trimmed() != wanted) return true;
        found = UnitDefinition{r.value("unit").text(), r.value("offset").number(),
                               r.value("gain").number()};
        return false;
    });
    return found;
}

// Undoes the old scale to get back to the raw value, then applies the new one. With old offset 0
// and gain 13, a stored 1300 is raw 100; new offset 32 and gain 1.8 make it 212. The caller must
// make sure that g1 is not 0. The no-data marker is tested first, since rescaling would turn it
// into an ordinary number.
double convert_value(double v, double o1, double g1, double o2, double g2) {
    if (v == kNoData) return v;
    return ((v - o1) / g1) * g2 + o2;
}

bool change_units(const UnitChangeSource& source, int index, const QByteArray& unitname) {
    auto reg = registry();
    if (!reg) return false;
    dbf::Table* active = reg->tables.table("active");
    const qint64 rec = active_recno(reg->master);
    if (!active || !rec) return fail("No Active Data Set");
    reg->go(rec);
    // The dataset is recognised by its sync key and file name, not by its record number. The old
    // scale in the snapshot belongs to that dataset, and using it on another one would spoil the
    // values.
    if (reg->master.get("sync").text() != source.sync ||
        reg->master.get("filename").text().trimmed() != source.filename)
        return fail("The active dataset has changed since the window opened; open it again");
    if (index < 0 || index >= int(source.channels.size())) return fail("No channel is chosen");
    const UnitChannel& ch = source.channels[size_t(index)];
    if (ch.scale_gain == 0)
        return fail("Channel " + QByteArray::number(ch.channel) +
                    " has a scale gain of 0: its values cannot be converted");
    const std::optional<UnitDefinition> unit = find_unit(unitname);
    if (!unit) return fail("The unit " + unitname + " is not in the units table");

    // Every new value first, so that a value that cannot be had changes nothing.
    const QList<int> columns = converted_columns(*active, ch.channel);
    // A new value waiting to be written, with the record and field it belongs to.
    struct Change {
        qint64 recno;
        int field;
        double value;
    };
    std::vector<Change> changes;
    // Record numbers start at 1. A channel without converted columns yields no changes here, yet
    // its new scale and units are still recorded below.
    for (qint64 r = 1; r <= active->reccount(); ++r) {
        if (!active->go(r)) return fail(to_cp1252(active->error()));
        for (int f : columns) {
            const dbf::Value v = active->get(f);
            // A null field stays null instead of being converted as a number.
            if (v.is_null()) continue;
            const double to =
                convert_value(v.number(), ch.scale_offset, ch.scale_gain, unit->offset, unit->gain);
            if (!std::isfinite(to))
                return fail("A value of channel " + QByteArray::number(ch.channel) +
                            " cannot be converted to " + unitname);
            changes.push_back({r, f, to});
        }
    }
    // replace works on the current record, so the table is moved to the right one before each
    // write.
    for (const Change& c : changes)
        if (!active->go(c.recno) || !active->replace(c.field, dbf::Value(c.value)))
            return fail(to_cp1252(active->error()));
    // The table is flushed before the registry learns the new scale, so a failure here leaves the
    // registry record with its old offset, gain and units.
    if (!active->flush()) return fail(to_cp1252(active->error()));

    reg->go(rec);
    RegistryRecord record = reg->record();
    record.set_channel(ch.channel, "scloff", dbf::Value(unit->offset));
    record.set_channel(ch.channel, "sclgain", dbf::Value(unit->gain));
    record.set_channel(ch.channel, "units", dbf::Value(unit->unit));
    // One check after the three writes covers them together.
    if (!record.failure().isEmpty()) return fail(to_cp1252(record.failure()));
    CalculateDecimalPlaces();
    return true;
}

} // namespace zelk
