/*
 * Evaluates a probe's two equation texts in turn, passing the value from one to the other through
 * the shared public x, which the caller sets beforehand with the rest of the equation context.
 */
#include "logger_model/probe_equations.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "logger_model/equations.h"
#include "platform/cp1252.h"

namespace zelk {

namespace {

bool apply(const QByteArray& text, int which, int channel, EquationFaults faults) {
    const QByteArray trimmed = text.trimmed();
    if (trimmed.size() <= 1) return true;
    Publics& p = app().publics;
    const EquationResult r = equations().evaluate(trimmed);
    if (r.ok) {
        p.x = r.value;
        return true;
    }
    const QByteArray message = equation_fault_text(which, channel, to_cp1252(r.error));
    // One field serves both texts, so a fault in the second replaces the message of the first.
    p.errormessage = message;
    if (faults == EquationFaults::Box && !p.this_is_a_revo_op)
        app().display().message_box(message, {}, MessageIcon::Stop);
    return false;
}

} // namespace

bool run_probe_equations(const ProbeEntry& probe, int channel, EquationFaults faults) {
    // Both results are taken before they are combined: joining the calls with && would skip the
    // second text after a fault in the first.
    const bool first = apply(probe.firsteq, 1, channel, faults);
    const bool second = apply(probe.secondeq, 2, channel, faults);
    return first && second;
}

QByteArray equation_fault_text(int which, int channel, const QByteArray& error) {
    return QByteArray(which == 1 ? "Fault in First Equation. Output Channel "
                                 : "Fault in Second Equation. Output Channel ") +
           QByteArray::number(channel) + " " + error;
}

} // namespace zelk
