/*
 * Works out how many decimals each channel shows by adjusting its probe's display places for the
 * channel's scale gain, and stores the result in the channel's dp field. The rule is in
 * channel_decimal_places; one CalculateDecimalPlaces applies it to the current master and
 * submaster records, the other to a given RegistryRecord. Both take channels up to numofch, then
 * 16-30 with hasremote.
 */
#include "logger_model/decimal_places.h"

#include "logger_model/catalogues.h"

#include "app/app.h"
#include "app/table_access.h"
#include "logger_model/channel_fields.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// log10 of exact powers of ten must not fall just short of the whole number.
int whole_log10(double v) {
    return int(std::floor(std::log10(v) + 1e-9));
}

int probe_places(TableAccess& tables, const QByteArray& codes, int index) {
    if (index < 0 || index >= codes.size()) return 0;
    // The search also moves the probes table to the matching record, which the field read below
    // depends on.
    if (!tables.locate("probes", "idnumber", double(quint8(codes[index])))) return 0;
    return tables.field("probes", "dispdplace").toInt();
}

void set_channel(TableAccess& tables, int channel, const QByteArray& codes, int index) {
    const char* table = channel_table(channel);
    const double gain = tables.field(table, channel_field_name(channel, "sclgain")).toDouble();
    const int places = channel_decimal_places(probe_places(tables, codes, index), gain);
    tables.replace(table, channel_field_name(channel, "dp"), double(places));
}

} // namespace

// A probe with 3 places and a gain of 50 shows 2, since log10(50) has the integer part 1; 1 place
// with a gain of 0.01 becomes 3. With 1 place and a gain of 1000 the difference is -2, which is
// held at 0.
int channel_decimal_places(int dispdplace, double scale_gain) {
    if (scale_gain > 10) return std::max(0, dispdplace - whole_log10(scale_gain));
    if (scale_gain > 0 && scale_gain < 0.1)
        return std::max(0, dispdplace + whole_log10(1.0 / scale_gain));
    return dispdplace;
}

void CalculateDecimalPlaces() {
    TableAccess& tables = app().tables();
    // The clamp keeps an oversized numofch from running into channels 16 and up, which take their
    // codes from rprobes.
    const int local = std::clamp(tables.field("master", "numofch").toInt(), 0, 15);
    const QByteArray probes = tables.field("master", "probes").toByteArray();
    for (int n = 1; n <= local; ++n)
        set_channel(tables, n, probes, n - 1);
    if (!tables.field("master", "hasremote").toBool()) return;
    const QByteArray rprobes = tables.field("master", "rprobes").toByteArray();
    for (int n = 16; n <= 30; ++n)
        set_channel(tables, n, rprobes, n - 16);
}

namespace {

void set_places(RegistryRecord& record, dbf::Table& probes, int channel, const QByteArray& codes,
                int index) {
    int places = 0;
    // Callers pass indexes from 0 up, so only the upper end is tested; a code string shorter than
    // the channel count gives 0 places for the rest.
    if (index < codes.size()) {
        const auto probe = probe_by_id(probes, quint8(codes[index]));
        if (probe) places = probe->dispdplace;
    }
    const double gain = record.channel_number(channel, "sclgain");
    record.set_channel(channel, "dp", channel_decimal_places(places, gain));
}

} // namespace

void CalculateDecimalPlaces(RegistryRecord& record, dbf::Table& probes) {
    const int local = std::clamp(int(record.integer("numofch")), 0, 15);
    const QByteArray codes = record.bytes("probes");
    for (int n = 1; n <= local; ++n)
        set_places(record, probes, n, codes, n - 1);
    if (!record.logical("hasremote")) return;
    const QByteArray remote = record.bytes("rprobes");
    for (int n = 16; n <= 30; ++n)
        set_places(record, probes, n, remote, n - 16);
}

} // namespace zelk
