/*
 * Gathers the shared tables into one LinkTables, stopping at the first required alias that is not
 * open.
 */
#include "link/link_tables.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"

namespace zelk {

std::optional<LinkTables> link_tables() {
    Tables* tables = shared_tables();
    if (!tables) {
        app().publics.errormessage = "The registry tables are not open";
        return std::nullopt;
    }
    LinkTables t;
    t.tables = tables;
    struct Need {
        const char* alias;
        dbf::Table** slot;
    } needs[] = {{"master", &t.master}, {"submaster", &t.submaster}, {"logtype", &t.logtype},
                 {"probes", &t.probes}, {"quanity", &t.quanity},     {"units", &t.units}};
    for (const Need& n : needs) {
        *n.slot = tables->table(n.alias);
        if (!*n.slot) {
            app().publics.errormessage = QByteArray("Table ") + n.alias + " is not open";
            return std::nullopt;
        }
    }
    // A null here is no error, so users of these two must check them first, as vr2putcal does with
    // freset.
    t.freset = tables->table("freset");
    t.subfreset = tables->table("subfreset");
    return t;
}

} // namespace zelk
