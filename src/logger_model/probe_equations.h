// Running a probe's two equation texts on the equation context (publics x, a, b, co, ...).
#pragma once

#include "logger_model/catalogues.h"

#include <QByteArray>

namespace zelk {

enum class EquationFaults {
    Box,   // a box per fault: "Fault in First Equation. Output Channel " + channel + ...
    Record // left in errormessage only (where the global error handler would report it)
};

// x = firsteq, then x = secondeq (a text of one character or less, trimmed, is skipped). A
// failing text leaves x as it was and the run goes on. No boxes while a task runs. Returns
// whether both texts evaluated.
bool run_probe_equations(const ProbeEntry& probe, int channel, EquationFaults faults);

// "Fault in First Equation. Output Channel " + channel + " " + error (which = 1 or 2).
QByteArray equation_fault_text(int which, int channel, const QByteArray& error);

} // namespace zelk
