/*
 * Prepares a gauge for a channel and turns values into readings through the shared gauge
 * functions. The setup from zelk2_gauge_setup goes into each zelk2_gauge_reading, together with
 * the previous reading, parts of which some gauge types keep.
 */
#include "zelkmod/gauge_variant.h"

#include "app/tables.h"
#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_module.h"

#include <cmath>

namespace zelk {

GaugeSetup zelk2_gauge_setup(int channel) {
    GaugeChannel c;
    c.channel = channel;
    // Channels 1 to 15 are described by master2, others by the shared registry. When the source is
    // not open or has no current record, the defaults stay.
    if (channel >= 1 && channel <= 15) {
        if (dbf::Table* m2 = zelk2_table("master2"); m2 && !m2->eof()) {
            const QByteArray f = "C" + num_to_str2(channel);
            c.long_name = m2->get(f + "long").text().trimmed();
            c.units = m2->get(f + "units").text().trimmed();
            c.decimals = int(m2->get(f + "dec").integer());
            c.probe_code = m2->get(f + "probe").integer();
        }
    } else if (Tables* t = shared_tables()) {
        dbf::Table* master = t->table("master");
        dbf::Table* submaster = t->table("submaster");
        if (master && submaster && !submaster->eof()) {
            c = gauge_channel(channel, RegistryRecord(*master, *submaster));
            c.long_name = c.long_name.trimmed();
            c.units = c.units.trimmed();
        }
    }
    dbf::Table* probes = zelk2_table("probes");
    const GaugeProbe probe = probes ? gauge_probe(*probes, c.probe_code) : GaugeProbe{};
    // The probe's range as it stands: no scale and no tenfold pressure range.
    c.scale_offset = 0;
    // The probe code is cleared only after the lookup above has used it.
    c.scale_gain = 1;
    c.probe_code = 0;
    return gauge_setup(c, probe);
}

GaugeReading zelk2_gauge_reading(const GaugeSetup& setup, const GaugeReading& before, double v,
                                 QByteArrayView style) {
    // "D" and "H" come from the value itself.
    const double count = std::isfinite(v) ? std::round(v) : 0;
    GaugeReading r = gauge_reading(setup, v, count, style);
    if (setup.gaugetype == 5) r.lamp_green = before.lamp_green;
    // These types keep the previous text and show no needle, whatever the new value is.
    if (setup.gaugetype == 4 || setup.gaugetype == 6 || setup.gaugetype == 7) {
        r.reading_text = before.reading_text;
        r.needle = NeedleState::Hidden;
        r.wind_over_360 = false;
    }
    return r;
}

} // namespace zelk
