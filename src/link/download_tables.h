// The shared tables the download and the decoding work on: the registry pair, the logger-type
// and probe catalogues, and the active dataset table, taken by alias from the App's tables.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <optional>

namespace zelk {

struct LoggerTables {
    dbf::Table* master = nullptr;
    dbf::Table* submaster = nullptr;
    dbf::Table* logtype = nullptr;
    dbf::Table* probes = nullptr;

    RegistryRecord record() const { return RegistryRecord(*master, *submaster); }
};

// master, submaster, logtype and probes when all are open; nothing, with errormessage naming
// the first missing one, otherwise.
std::optional<LoggerTables> logger_tables();

// The table open under the alias `active`; nullptr when none is.
dbf::Table* active_table();

// The current master record's logger type.
qint64 current_logtype();

// "No Active File": the box the decoders show when no dataset table is open.
inline constexpr const char* kNoActiveFile = "No Active File";

} // namespace zelk
