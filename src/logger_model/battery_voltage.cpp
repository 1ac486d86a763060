/*
 * Turns a raw battery reading into a voltage by loading the reading, compensation values and
 * calibration into the publics, where the probe's equations find them. Those shared values stay
 * changed after the call, so a caller must not expect its own x, a or b to survive.
 */
#include "logger_model/battery_voltage.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "logger_model/catalogues.h"
#include "logger_model/probe_equations.h"

namespace zelk {

namespace {

// The live value of a compensation channel, 0 for none.
double live_value(qint64 channel) {
    if (channel < 1 || channel > 30) return 0;
    return app().publics.rt_si[size_t(channel - 1)];
}

} // namespace

double ConvertBatVolt(double a2d, int channel, RegistryRecord& record, dbf::Table& probes) {
    Publics& p = app().publics;
    if (channel < 1 || channel > 15) return 0;
    p.x = a2d;
    p.a = live_value(record.channel_integer(channel, "comp1"));
    p.b = live_value(record.channel_integer(channel, "comp2"));
    p.co = record.channel_number(channel, "caloff");
    p.cg = record.channel_number(channel, "calgain");
    p.so = record.channel_number(channel, "scloff");
    p.sg = record.channel_number(channel, "sclgain");
    p.ap = record.number("t1avgtime");

    // The catalogue's last record counts as missing here (the catalogue ships a spare one).
    const qint64 code = record.channel_integer(channel, "probe");
    // With 100 catalogue records, code 98 is the highest accepted, as 99 + 1 is no longer below
    // the count.
    const auto probe = code + 1 < probes.reccount() ? probe_by_record(probes, code) : std::nullopt;
    if (!probe) {
        p.errormessage = "Error in finding probe type";
        if (!p.this_is_a_revo_op)
            app().display().message_box(p.errormessage, "Error", MessageIcon::Stop);
        return 0;
    }
    run_probe_equations(*probe, channel, EquationFaults::Box);
    // The equations replace p.x, so it now holds their result and not the reading.
    return p.x * p.sg + p.so;
}

} // namespace zelk
