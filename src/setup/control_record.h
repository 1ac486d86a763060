// The record the Logger Control window works on: the first registry pair that is both `live`
// (the connected logger) and `active` (the dataset shown), and the window's logic over it.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>

#include <optional>

namespace zelk {

// Moves master and submaster to that record; false when there is none (or the registry is not
// open), the tables then where they were.
bool go_control_record();
// The current registry pair and the probe catalogue; nothing while they are not open.
struct ControlTables {
    RegistryRecord record;
    dbf::Table& probes;
};
std::optional<ControlTables> control_tables();

// "Read Configuration": the logger's configuration into the current record through `command`
// ("Downloading Configuration"), then "Configuration Download Sucessful" or "Configuration
// Download Failed" on the status line (the reason stays in errormessage). While another
// exchange holds the port (the window opened or pressed inside a download's wait) nothing is
// sent: "Please wait: the port is in use", and the record stays as that exchange leaves it.
enum class ControlRead { Read, Failed, PortBusy };
ControlRead read_control_configuration();

// The "Current Logger Status" text of the current record.
QByteArray control_status_summary();

} // namespace zelk
