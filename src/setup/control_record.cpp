/*
 * Finds the registry record the window works on, reads the logger's configuration into it and sums
 * up its status. control_tables and control_status_summary use whichever record is current, so the
 * tables must already stand on the right one, which go_control_record sees to.
 */
#include "setup/control_record.h"

#include "app/app.h"
#include "app/port_in_use.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connected_record.h"
#include "link/command.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "setup/logger_status.h"

namespace zelk {

bool go_control_record() {
    // 0 stands for no match, as record numbers start at 1.
    qint64 found = 0;
    visit_connected_record([&found](const dbf::RecordView& r) {
        if (r.value("active").logical()) found = r.recno();
    });
    return found > 0 && shared_tables()->go_registry(found);
}

std::optional<ControlTables> control_tables() {
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    dbf::Table* submaster = tables ? tables->table("submaster") : nullptr;
    dbf::Table* probes = tables ? tables->table("probes") : nullptr;
    if (!master || !submaster || !probes) return std::nullopt;
    // The result refers to the open probe table and does not copy it, so it must not outlive that
    // table.
    return ControlTables{RegistryRecord(*master, *submaster), *probes};
}

ControlRead read_control_configuration() {
    if (!port_free_for_exchange()) return ControlRead::PortBusy;
    const bool ok = command(CommandGetConfig, "Downloading Configuration");
    message_display(ok ? "Configuration Download Sucessful" : "Configuration Download Failed");
    return ok ? ControlRead::Read : ControlRead::Failed;
}

QByteArray control_status_summary() {
    const std::optional<ControlTables> t = control_tables();
    // Tables that are not open give an empty text.
    if (!t) return {};
    const LoggerStatusFacts facts = logger_status_facts(t->record);
    const qint64 memory = DataMemorySize();
    const qint64 length = SampleLength();
    return status_summary(facts, memory, length, app().environment.date_time);
}

} // namespace zelk
