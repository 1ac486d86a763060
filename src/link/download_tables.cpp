/*
 * Resolves table aliases through the shared table set, treating an absent set like a table that is
 * not open.
 */
#include "link/download_tables.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"

namespace zelk {

std::optional<LoggerTables> logger_tables() {
    Tables* tables = shared_tables();
    LoggerTables t;
    // Pairs each alias with the member of t it fills; the order here decides which missing table
    // is named first.
    const struct {
        const char* alias;
        dbf::Table** slot;
    } wanted[] = {{"master", &t.master},
                  {"submaster", &t.submaster},
                  {"logtype", &t.logtype},
                  {"probes", &t.probes}};
    for (const auto& w : wanted) {
        *w.slot = tables ? tables->table(w.alias) : nullptr;
        if (!*w.slot) {
            app().publics.errormessage = QByteArray("Table ") + w.alias + " is not open";
            return std::nullopt;
        }
    }
    return t;
}

dbf::Table* active_table() {
    Tables* tables = shared_tables();
    return tables ? tables->table("active") : nullptr;
}

qint64 current_logtype() {
    Tables* tables = shared_tables();
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    // 0 stands for no open master table, so callers need no separate check.
    return master ? master->get("logtype").integer() : 0;
}

} // namespace zelk
