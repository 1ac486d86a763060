/*
 * Turns the packed start condition of a logger record into a line of text. The bytes are decoded
 * to a channel and a raw count, the channel is looked up among those with a probe fitted, and the
 * count is put through the probe's equations and then the channel's scaling. The equations work on
 * the shared publics, so these must be filled before the equations run and the result read back
 * from x.
 */
#include "views/start_condition.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "logger_model/catalogues.h"
#include "logger_model/probe_equations.h"
#include "views/number_text.h"

namespace zelk {

StartConditionChannel start_condition_channel(const RegistryRecord& record, int n) {
    StartConditionChannel c;
    c.name = record.channel_text(n, "long");
    c.units = record.channel_text(n, "units");
    c.channel = n;
    c.probe_code = record.channel_integer(n, "probe");
    c.scale_offset = record.channel_number(n, "scloff");
    c.scale_gain = record.channel_number(n, "sclgain");
    c.cal_offset = record.channel_number(n, "caloff");
    c.cal_gain = record.channel_number(n, "calgain");
    return c;
}

QList<StartConditionChannel> start_condition_channels(const RegistryRecord& record) {
    QList<StartConditionChannel> list;
    list.append({"No Condition", " ", 0, 0, 0, 0, 0, 0});
    const QByteArray probes = record.bytes("probes");
    // A record with fewer than 15 probe bytes just ends the list early; a zero byte means the
    // channel is left out.
    for (int n = 1; n <= 15 && n <= probes.size(); ++n)
        if (probes[n - 1] != 0) list.append(start_condition_channel(record, n));
    return list;
}

StartCondition decode_startcond(const QByteArray& startcond) {
    StartCondition s;
    // Bytes missing from a short string read as 0, so an empty one decodes as no condition set.
    // Bytes A2 10 01 (hex) give set, channel 3, flag true and count 16 + 256 = 272.
    const auto byte = [&](int k) { return k < startcond.size() ? quint8(startcond[k]) : 0; };
    s.set = (byte(0) & 0x80) != 0;
    s.channel = (byte(0) & 15) + 1;
    s.flag = (byte(0) & 0x20) != 0;
    s.count = byte(1) + 256 * byte(2);
    return s;
}

QByteArray start_comparison_word(bool flag, bool negco) {
    return flag != negco ? " is Above " : " is Below ";
}

QByteArray start_condition_display(const RegistryRecord& record, dbf::Table& probes) {
    const StartCondition sc = decode_startcond(record.bytes("startcond"));
    const QList<StartConditionChannel> list = start_condition_channels(record);
    if (!sc.set) return list.first().name;

    // Stays on "No Condition" when the stored channel has no list entry, for instance 16, which
    // the four channel bits can also yield.
    StartConditionChannel entry = list.first();
    for (const StartConditionChannel& c : list)
        if (c.channel == sc.channel) entry = c;

    Publics& p = app().publics;
    const std::optional<ProbeEntry> probe = probe_by_id(probes, entry.probe_code);
    p.so = entry.scale_offset;
    p.sg = entry.scale_gain;
    p.co = entry.cal_offset;
    p.cg = entry.cal_gain;
    p.a = 15; // what the first compensation channel is taken to read
    p.x = sc.count;
    // Replaces the raw count in x; without a catalogue entry the count goes into the scaling
    // unconverted.
    if (probe) run_probe_equations(*probe, entry.channel, EquationFaults::Record);
    const double value = p.x * p.sg + p.so; // "No Condition" has gain and offset 0: value 0
    return entry.name.trimmed() + start_comparison_word(sc.flag, probe && probe->negco) +
           fixed_number_text(value, 12, 2) + entry.units;
}

QByteArray start_condition_display() {
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    dbf::Table* submaster = tables ? tables->table("submaster") : nullptr;
    dbf::Table* probes = tables ? tables->table("probes") : nullptr;
    if (!master || !submaster || !probes) return "No Condition";
    return start_condition_display(RegistryRecord(*master, *submaster), *probes);
}

} // namespace zelk
