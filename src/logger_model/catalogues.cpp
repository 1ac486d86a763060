/*
 * Finds logger types, probes and units in the catalogue tables and copies the matching record into
 * plain structs. The locate helpers position a table, and the fields are then read from wherever
 * its pointer stands, so the positioning must succeed before any read. current_unit chains three
 * such look-ups from probe to unit, or decodes the older configuration image for two probe codes.
 * The results are copies, but the tables stay on the record last found.
 */
#include "logger_model/catalogues.h"

#include "logger_model/codecs.h"

#include <cmath>

namespace zelk {

namespace {

// Positions on the first visible record whose field equals `value` (numbers).
bool locate_number(dbf::Table& table, QByteArrayView field, double value) {
    const int index = table.field_index(field);
    if (index < 0) return false;
    return table.locate([index, value](const dbf::RecordView& r) {
        // NaN compares unequal to everything, so a field that falls back to it matches no value,
        // not even 0.
        return r.number(index, std::nan("")) == value;
    });
}

// Positions on the first visible record whose trimmed text field equals `value` exactly.
bool locate_text(dbf::Table& table, QByteArrayView field, const QByteArray& value) {
    const int index = table.field_index(field);
    // An empty key would match the first record with a blank field, so it counts as not found.
    // Only the field is trimmed below; callers must pass a key already trimmed.
    if (index < 0 || value.isEmpty()) return false;
    return table.locate([index, &value](const dbf::RecordView& r) {
        return r.value(index).text().trimmed() == value;
    });
}

// Reads the record the table stands on, so the caller must have positioned it. The quantity is
// trimmed because current_unit uses it as a look-up key.
ProbeEntry probe_here(const dbf::Table& probes) {
    ProbeEntry p;
    p.idnumber = probes.get("idnumber").integer();
    p.name = probes.get("name").text();
    p.quantity = probes.get("quantity").text().trimmed();
    p.firsteq = probes.get("firsteq").text();
    p.secondeq = probes.get("secondeq").text();
    p.dispdplace = int(probes.get("dispdplace").integer());
    p.negco = probes.get("negco").logical();
    p.intref = probes.get("intref").logical();
    p.allowsum = probes.get("allowsum").logical();
    p.intcal = probes.get("intcal").logical();
    p.caltype = int(probes.get("caltype").integer());
    p.prt = int(probes.get("prt").integer());
    return p;
}

} // namespace

std::optional<LoggerType> find_logger_type(dbf::Table& logtype, qint64 code) {
    if (!locate_number(logtype, "logtypenum", double(code))) return std::nullopt;
    LoggerType t;
    t.logtypenum = code;
    t.logtypestr = logtype.get("logtypestr").text();
    t.setuppages = int(logtype.get("setuppages").integer());
    t.numofch = int(logtype.get("numofch").integer());
    t.vrefch = int(logtype.get("vrefch").integer());
    t.vrefok = logtype.get("vrefok").number();
    t.vrefdead = logtype.get("vrefdead").number();
    t.trendsize = int(logtype.get("trendsize").integer());
    t.hasremote = logtype.get("hasremote").logical();
    t.hastrigger = logtype.get("hastrigger").logical();
    t.haswdinc = logtype.get("haswdinc").logical();
    t.hasavesub = logtype.get("hasavesub").logical();
    t.hast1ave = logtype.get("hast1ave").logical();
    t.has_areset = logtype.get("has_areset").logical();
    t.dualsms = logtype.get("dualsms").logical();
    t.alarm1name = logtype.get("alarm1name").text();
    t.alarm2name = logtype.get("alarm2name").text();
    return t;
}

bool IsVr4(qint64 code, dbf::Table& logtype) {
    const auto t = find_logger_type(logtype, code);
    return t && t->setuppages == 16;
}

std::optional<ProbeEntry> probe_by_record(dbf::Table& probes, qint64 code) {
    // Code 0 is record 1, so a table of 100 records accepts codes 0 to 99.
    if (code < 0 || code + 1 > probes.reccount() || !probes.go(code + 1)) return std::nullopt;
    return probe_here(probes);
}

std::optional<ProbeEntry> probe_by_id(dbf::Table& probes, qint64 code) {
    if (!locate_number(probes, "idnumber", double(code))) return std::nullopt;
    return probe_here(probes);
}

double older_scale_field(const QByteArray& image, int first) {
    const QByteArray bytes = image.mid(first - 1, 3).leftJustified(3, '\0');
    const qint64 f = Vr2StringToInt(bytes);
    if (f == 4194304) return 0; // e = 20.97152 marks an unused field
    // Values above 8388608 hold a negative exponent: f = 200000 gives e = 1 and the result 10, f =
    // 8588608 gives e = -1 and 0.1. Exponents beyond 10.48576 stand for negative results: f =
    // 2297152 gives e = 11.48576 and so -10. Three missing bytes make f = 0, which yields 1, not
    // 0.
    const double v = f <= 8388608 ? double(f) : -double(f - 8388608);
    const double e = v / 200000;
    if (e > 10.48576) return -std::pow(10.0, e - 10.48576);
    return std::pow(10.0, e);
}

CurrentUnit current_unit(qint64 probe_code, Catalogues& catalogues, const QByteArray& older_image) {
    CurrentUnit u;
    if (probe_code == 20 || probe_code == 22) {
        u.found = true;
        u.unit = older_image.mid(91, 6);
        // The field positions count from 1 but mid counts from 0: the text above is bytes 92 to
        // 97, the offset 98 to 100 and the gain 101 to 103.
        u.offset = older_scale_field(older_image, 98);
        u.gain = older_scale_field(older_image, 101);
        return u;
    }
    const auto probe = probe_by_id(catalogues.probes, probe_code);
    // Each early return leaves found false and the values blank. A blank curunits also ends the
    // chain here, since locate_text refuses an empty key.
    if (!probe || !locate_text(catalogues.quanity, "name", probe->quantity)) return u;
    const QByteArray curunits = catalogues.quanity.get("curunits").text().trimmed();
    if (!locate_text(catalogues.units, "unitname", curunits)) return u;
    u.found = true;
    u.unit = catalogues.units.get("unit").text();
    u.offset = catalogues.units.get("offset").number();
    u.gain = catalogues.units.get("gain").number();
    return u;
}

QByteArray getcurrentunits(qint64 probe_code, Catalogues& catalogues,
                           const QByteArray& older_image) {
    return current_unit(probe_code, catalogues, older_image).unit;
}

double getcurrentscaleoff(qint64 probe_code, Catalogues& catalogues,
                          const QByteArray& older_image) {
    return current_unit(probe_code, catalogues, older_image).offset;
}

// Runs the whole look-up again and drops found, so a gain of 0 may mean a broken chain. A caller
// that divides by it, or needs several values, is better served by current_unit.
double getcurrentscalegain(qint64 probe_code, Catalogues& catalogues,
                           const QByteArray& older_image) {
    return current_unit(probe_code, catalogues, older_image).gain;
}

} // namespace zelk
