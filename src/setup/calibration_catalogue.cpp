/*
 * Answers the calibration editor's questions about probes, units and channel types from the shared
 * catalogue tables. Most look-ups go through first_row(), which scans a table until a row fits and
 * copies it into a plain struct, so that results do not depend on the table afterwards. A table
 * that is not available gives an empty result, the same as a row that is not found, and callers
 * cannot tell the two apart.
 */
#include "setup/calibration_catalogue.h"

#include "app/tables.h"
#include "logger_model/catalogues.h"
#include "platform/dbf/table.h"

#include <functional>

namespace zelk {

namespace {

// Null both when there are no shared tables and when the alias is not among them, so callers test
// only once.
dbf::Table* shared(const char* alias) {
    Tables* tables = shared_tables();
    return tables ? tables->table(alias) : nullptr;
}

// Only the quantity is trimmed; the other texts are passed on as the field gives them, so
// comparing names needs a trim.
CatalogueProbe probe_of(const dbf::RecordView& r) {
    CatalogueProbe p;
    p.idnumber = r.value("idnumber").integer();
    p.name = r.value("name").text();
    p.quantity = r.value("quantity").text().trimmed();
    p.calunits = r.value("calunits").text();
    p.longdname = r.value("longdname").text();
    p.shortdname = r.value("shortdname").text();
    p.caltype = int(r.value("caltype").integer());
    p.helpidnum = int(r.value("helpidnum").integer());
    p.dispdplace = int(r.value("dispdplace").integer());
    p.intcal = r.value("intcal").logical();
    p.allowcomp = r.value("allowcomp").logical();
    p.intref = r.value("intref").logical();
    p.negco = r.value("negco").logical();
    p.offset = r.value("offset").number();
    p.gain = r.value("gain").number();
    return p;
}

// The first row of a shared table for which `is` holds, made into a T by `make`.
template <typename T>
std::optional<T> first_row(const char* alias, const std::function<bool(const dbf::RecordView&)>& is,
                           T (*make)(const dbf::RecordView&)) {
    dbf::Table* table = shared(alias);
    std::optional<T> found;
    if (!table) return found;
    // The callback returns true to go on and false to stop, so the scan ends at the first fitting
    // row and later duplicates are not seen.
    table->scan([&](const dbf::RecordView& r) {
        if (is(r)) found = make(r);
        return !found;
    });
    return found;
}

std::optional<CatalogueProbe> first_probe(const std::function<bool(const dbf::RecordView&)>& is) {
    return first_row<CatalogueProbe>("probes", is, probe_of);
}

// The values are matched by position, so they must keep the order of UnitDefinition's members:
// unit, offset, gain.
UnitDefinition unit_of(const dbf::RecordView& r) {
    return {r.value("unit").text(), r.value("offset").number(), r.value("gain").number()};
}

} // namespace

std::optional<CatalogueProbe> catalogue_probe(qint64 code) {
    return first_probe(
        [code](const dbf::RecordView& r) { return r.value("idnumber").integer() == code; });
}

std::optional<CatalogueProbe> catalogue_probe_named(const QByteArray& name) {
    // Both sides are trimmed, so padding in the field or in the list entry does not prevent a
    // match.
    const QByteArray wanted = name.trimmed();
    return first_probe(
        [&wanted](const dbf::RecordView& r) { return r.value("name").text().trimmed() == wanted; });
}

std::optional<UnitDefinition> selected_unit(const QByteArray& quantity) {
    const QByteArray q = quantity.trimmed();
    return first_row<UnitDefinition>(
        "units",
        [&q](const dbf::RecordView& r) {
            return r.value("qname").text().trimmed() == q && r.value("selected").logical();
        },
        unit_of);
}

QByteArray channel_type(qint64 logtype, int channel) {
    dbf::Table* types = shared("logtype");
    QByteArray type;
    // The range check keeps the field name built below within ch1 to ch30; channel 7 reads `ch7`.
    if (!types || channel < 1 || channel > 30) return type;
    const QByteArray field = "ch" + QByteArray::number(channel);
    types->scan([&](const dbf::RecordView& r) {
        if (r.value("logtypenum").integer() != logtype) return true;
        type = r.value(field).text().trimmed();
        return false;
    });
    return type;
}

QList<qint64> channel_type_probes(const QByteArray& type) {
    QList<qint64> codes;
    dbf::Table* table = shared("channeltype");
    // An empty type, as channel_type() returns for an unknown logger, would match rows with a
    // blank name, so it gives no probes.
    if (!table || type.isEmpty()) return codes;
    // Returns true for every row because a type may have many rows, one probe code in each.
    table->scan([&](const dbf::RecordView& r) {
        if (r.value("name").text().trimmed() == type) codes << r.value("probes").integer();
        return true;
    });
    return codes;
}

bool is_vr4_logger() {
    dbf::Table* master = shared("master");
    dbf::Table* logtype = shared("logtype");
    // Unlike the scans, this reads the current record of `master`, so the connected logger's
    // record must be current.
    return master && logtype && IsVr4(master->get("logtype").integer(), *logtype);
}

} // namespace zelk
