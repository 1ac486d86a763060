// The technicians' hot keys, bound only when "diagnostic.on" lay in the program folder at
// start. Those whose work belongs to later subsystems (the humidity points of the active view,
// the weather-station record) run the entry of that name (app/openers.h) once registered.
#pragma once

#include <QByteArray>

#include <span>

namespace zelk {

enum class DiagnosticKey {
    Trace,        // Ctrl+Z: no single-step trace here; says so
    NewFreset,    // Alt+F
    Get75,        // Alt+Z, entry "get75"
    Get33,        // Alt+X, entry "get33"
    CalcHumidity, // Alt+C, entry "calchumidity"
    VnSensor,     // Alt+V, entry "vnsensor"
    TaskTimer,    // Alt+Y: "On" or "Off"
    BaudUp,       // Alt+U
    BaudDown,     // Alt+D
    WorkAreas,    // Alt+W
    Status,       // Alt+S: the open tables and the main settings
};

struct DiagnosticKeyInfo {
    DiagnosticKey key;
    const char* sequence; // "Alt+F"
    const char* entry;    // the entry it runs, or nullptr when the shell does the work
};

std::span<const DiagnosticKeyInfo> diagnostic_keys();

// `front_table` names the table of the window in front (its `filename`), for the keys that
// take a reading from the view shown.
void run_diagnostic_key(DiagnosticKey key, const QByteArray& front_table = {});

// show_workarea's text: "area alias" of each open table, two to a line.
QByteArray show_workarea_text();
// The Alt+S listing.
QByteArray status_listing_text();

} // namespace zelk
