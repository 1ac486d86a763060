#include "front/history.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "front/toolbar_actions.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

namespace zelk {

namespace {

// After a removal: an emptied registry gets the placeholder pair back (no flag set), and the
// toolbar rebuilds its list.
bool finish(Tables& t, bool ok) {
    if (!ok) app().publics.errormessage = to_cp1252(t.error());
    dbf::Table* master = t.table("master");
    if (master && master->count() == 0 && t.append_registry())
        master->replace("filename", dbf::Value("Empty"));
    if (master) master->flush();
    if (dbf::Table* sub = t.table("submaster")) sub->flush();
    toolbar_update();
    return ok;
}

} // namespace

QByteArrayList history_list() {
    return toolbar_state().filename();
}

qint64 history_list_position() {
    return toolbar_state().list_position();
}

bool history_remove_selected(qint64 position) {
    Tables* t = shared_tables();
    if (!t || position < 1 || position > t->reccount("master")) return false;
    const bool ok = t->delete_registry(position) && t->pack_registry();
    return finish(*t, ok);
}

bool history_remove_all() {
    Tables* t = shared_tables();
    if (!t) return false;
    const qint64 removed =
        t->remove_registry_if([](const dbf::Table& m) { return !m.get("live").logical(); });
    return finish(*t, removed >= 0);
}

} // namespace zelk
