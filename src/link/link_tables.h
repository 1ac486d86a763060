// The shared tables the logger commands read and write: the registry pair (master, submaster),
// the factory-default pair (freset, subfreset) and the catalogues, from the App's Tables.
#pragma once

#include "logger_model/catalogues.h"
#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <optional>

namespace zelk {

class Tables;

struct LinkTables {
    Tables* tables = nullptr;
    dbf::Table* master = nullptr;
    dbf::Table* submaster = nullptr;
    dbf::Table* freset = nullptr;
    dbf::Table* subfreset = nullptr;
    dbf::Table* logtype = nullptr;
    dbf::Table* probes = nullptr;
    dbf::Table* quanity = nullptr;
    dbf::Table* units = nullptr;

    // The connected logger's current record pair.
    RegistryRecord registry() const { return RegistryRecord(*master, *submaster); }
    Catalogues catalogues() const { return Catalogues{*logtype, *probes, *quanity, *units}; }
};

// The tables when the registry pair and the catalogues are open (freset and subfreset may be
// missing: nullptr); nothing, with the missing alias named in errormessage, otherwise.
std::optional<LinkTables> link_tables();

} // namespace zelk
