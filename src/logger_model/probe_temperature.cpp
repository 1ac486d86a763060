/*
 * Converts between raw counts and degrees by running probe 1's equations from the probes table on
 * the shared public equation context. The way back to a count has no formula of its own: it
 * repeats the forward conversion on trial counts until the reading matches.
 */
#include "logger_model/probe_temperature.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/table_access.h"
#include "logger_model/equations.h"

#include <cmath>

namespace zelk {

namespace {

struct Probe1 {
    QByteArray first, second;
};

Probe1 probe1_equations() {
    TableAccess& tables = app().tables();
    // Without the record both texts are blank, and a count comes back unchanged as its own
    // reading.
    if (!tables.locate("probes", "idnumber", 1.0)) return {};
    return {tables.field("probes", "firsteq").toByteArray(),
            tables.field("probes", "secondeq").toByteArray()};
}

double apply(const QByteArray& text, Publics& p) {
    if (text.trimmed().isEmpty()) return p.x;
    return equations().evaluate(text).value; // a fault leaves x as it was
}

// Probe 1's reading at `count` with the fixed context of these routines.
double probe1_reading(const Probe1& probe, double count, Publics& p) {
    p.co = 0;
    p.cg = 1;
    p.a = 15;
    p.b = 15;
    p.x = count;
    p.x = apply(probe.first, p);
    p.x = apply(probe.second, p);
    return p.x;
}

} // namespace

double convert_a2d_to_temp(double count) {
    Publics& p = app().publics;
    p.so = 0;
    p.sg = 1;
    return probe1_reading(probe1_equations(), count, p);
}

double convert_temp_to_a2d(double degrees, bool* in_range) {
    Publics& p = app().publics;
    const Probe1 probe = probe1_equations();
    const double wanted = std::trunc(degrees * 100);
    // Starts at mid-range with a step of the same size, halved before use: the second try is 16384
    // or 49152, the third 8192 away from that.
    double attempt = 32768;
    double step = 32768;
    double reading = probe1_reading(probe, attempt, p);
    int passes = 0;
    bool found = true;
    // Comparing whole hundredths lets the search end: 25.504 and 25.509 both count as 2550.
    while (std::trunc(reading * 100) != wanted) {
        if (++passes == 101) {
            found = false;
            p.errormessage = QByteArray::number(degrees, 'f', 2) +
                             " is outside the range of the Temperature sensor";
            if (!p.this_is_a_revo_op)
                app().display().message_box(p.errormessage, {}, MessageIcon::None);
            break;
        }
        step /= 2;
        attempt += reading < degrees ? -step : step; // the reading falls as the count rises
        reading = probe1_reading(probe, attempt, p);
    }
    if (in_range) *in_range = found;
    return attempt;
}

} // namespace zelk
