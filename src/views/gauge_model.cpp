/*
 * Gathers a channel's settings from a registry record and its probe's from the catalogue, merges
 * them into a setup, and turns each reading into texts, bar height, lamp colour and needle
 * position. A reading needs only the setup, not the table or the record, so the setup must be
 * built first, and again when the scaling or the probe changes.
 */
#include "views/gauge_model.h"

#include "logger_model/config_checks.h"
#include "logger_model/logger_texts.h"
#include "logger_model/realtime.h"
#include "views/number_text.h"

#include <cmath>

namespace zelk {

GaugeChannel gauge_channel(int channel, const RegistryRecord& record) {
    GaugeChannel c;
    c.channel = channel;
    c.long_name = record.channel_text(channel, "long").trimmed();
    c.units = record.channel_text(channel, "units").trimmed();
    c.decimals = int(record.channel_integer(channel, "dp"));
    c.probe_code = record.channel_integer(channel, "probe");
    c.scale_offset = record.channel_number(channel, "scloff");
    c.scale_gain = record.channel_number(channel, "sclgain");
    c.period = record.number("period");
    return c;
}

GaugeProbe gauge_probe(dbf::Table& probes, qint64 probe_code) {
    GaugeProbe p;
    const int id = probes.field_index("idnumber");
    // A successful locate leaves the table on the matching record, which the get calls below read.
    // A missing field or record returns the zeroed probe instead.
    if (id < 0 || !probes.locate([&](const dbf::RecordView& r) {
            return r.value(id).integer() == probe_code;
        }))
        return p;
    p.gaugemin = probes.get("gaugemin").number();
    p.gaugemax = probes.get("gaugemax").number();
    p.gaugecol = int(probes.get("gaugecol").integer());
    p.gaugetype = int(probes.get("gaugetype").integer());
    return p;
}

GaugeSetup gauge_setup(const GaugeChannel& channel, const GaugeProbe& probe) {
    GaugeSetup s;
    s.channel = channel.channel;
    s.caption = channel.long_name;
    s.units = channel.units;
    s.dispdplace = qBound(0, channel.decimals, 6);
    s.period = channel.period;
    s.top = probe.gaugemax;
    s.bottom = probe.gaugemin;
    const double g = channel.scale_gain, o = channel.scale_offset;
    // With a gain of 0.5 and an offset of 10, a probe range of 0 to 100 becomes 10 to 60. A gain
    // of 0 would collapse both ends onto the offset.
    if ((g != 1 || o != 0) && g != 0) {
        s.top = s.top * g + o;
        s.bottom = s.bottom * g + o;
    }
    // This comes after the channel's scale, so the offset is multiplied too: 10 to 60 becomes 100
    // to 600.
    if (channel.probe_code >= 135 && channel.probe_code <= 139) {
        s.top *= 10;
        s.bottom *= 10;
    }
    s.scale = gauge_scale(s.top, s.bottom);
    s.colours = gauge_colours(probe.gaugecol);
    s.gaugetype = probe.gaugetype;
    s.kind = gauge_kind(probe.gaugetype);
    s.parts = gauge_parts(s.kind);
    s.dial = dial_texts(s.kind);
    return s;
}

GaugeSetup bar_guage_setup(int channel, const RegistryRecord& record, dbf::Table& probes) {
    const GaugeChannel c = gauge_channel(channel, record);
    return gauge_setup(c, gauge_probe(probes, c.probe_code));
}

QByteArray gauge_value_text(const GaugeSetup& setup, double v, double count, QByteArrayView style) {
    // Converting a NaN or an infinity to an integer is undefined, so such a count becomes 0.
    const qint64 raw = std::isfinite(count) ? qint64(count) : 0;
    // The raw styles come before the no-data test, so the count shows even when the value is
    // missing. The hexadecimal form keeps the low 16 bits: 26 gives 001A, -1 gives FFFF.
    if (style == "D") return QByteArray::number(raw) + " Dec";
    if (style == "H")
        return QByteArray::number(raw & 0xffff, 16).toUpper().rightJustified(4, '0') + " Hex";
    if (v == kNoData) return "No Data";
    if (is_lamp(setup.kind)) return v == 0 ? "OFF" : "ON";
    return fixed_number_text(v, 10, setup.dispdplace) + setup.units;
}

GaugeReading gauge_reading(const GaugeSetup& setup, double v, double count, QByteArrayView style) {
    GaugeReading r;
    r.value_text = gauge_value_text(setup, v, count, style);
    const bool no_data = v == kNoData;
    r.bar_top =
        no_data ? kBarEmptyTop : bar_top(v, setup.scale.shown_bottom, setup.scale.shown_top);

    switch (setup.kind) {
    case GaugeKind::Switch:
        r.lamp_green = v != 0;
        break;
    // An on-time of 30 in a period of 60 is exactly half and turns the lamp green.
    case GaugeKind::OnTime:
        // A period of 0 cannot be divided by: only a positive on-time counts as on.
        r.lamp_green = no_data ? false : setup.period > 0 ? v / setup.period >= 0.5 : v > 0;
        break;
    case GaugeKind::WindDial: {
        if (no_data) break;
        r.reading_text = deg_to_dir(v);
        // The fraction is dropped before the limit check, so 360.7 counts as 360 and is still
        // shown.
        const double whole = std::trunc(v);
        if (whole > 360) {
            r.wind_over_360 = true;
            r.needle = NeedleState::Unchanged;
        } else if (whole >= 0) {
            r.needle = NeedleState::Shown;
            r.bearing = whole;
        }
        break;
    }
    case GaugeKind::HourDial: {
        if (no_data) break;
        r.reading_text = min_to_real_hourmin(v);
        if (v >= 0) {
            r.needle = NeedleState::Shown;
            r.bearing = double(qint64(std::trunc(v)) % 24) * 15;
        }
        break;
    }
    case GaugeKind::FlowDial:
        if (no_data) break;
        // Only exactly 1 is forward; other values point to 180.
        r.reading_text = v == 1 ? "FWD" : "REV";
        r.needle = NeedleState::Shown;
        r.bearing = v == 1 ? 0 : 180;
        break;
    default:
        break;
    }
    return r;
}

} // namespace zelk
