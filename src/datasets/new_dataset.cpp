/*
 * Carries a new dataset through its steps on the registry and the shared download buffers, and
 * takes them back when a step is refused. The constructor must run before the caller overwrites
 * the buffers, since its copy is what undo restores. append gives the pair's number and key, which
 * later steps use; made_table_ and switched_ note how far the work went, so undo reverses only
 * what was done. finish comes last, because undo cannot bring back the duplicates it removes.
 */
#include "datasets/new_dataset.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/publics.h"
#include "app/registry_names.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/dataset_files.h"
#include "datasets/registry.h"
#include "link/sample_decoding.h"
#include "logger_model/channel_maps.h"
#include "logger_model/decimal_places.h"
#include "platform/cp1252.h"

#include <QFile>

namespace zelk {

NewDataset::NewDataset(Registry& reg) : reg_(reg), shown_(active_recno(reg.master)) {
    const Publics& p = app().publics;
    old_ = {p.configstring,   p.loaddata,       p.raw_data,     p.kwznrawdata,
            p.adownloadpages, p.firstsamplenum, p.lastsamplenum};
}

bool NewDataset::append() {
    rec_ = append_pair(reg_);
    if (!rec_) return false;
    sync_ = reg_.master.get("sync").text();
    return true;
}

bool NewDataset::make_table(const QByteArray& name) {
    // Looked up before newtable runs: a table that was there already is not this object's to
    // delete on undo.
    const bool existed = !existing_dataset_table(from_cp1252(name)).isEmpty();
    if (!newtable(name)) return false;
    made_table_ = !existed;
    table_name_ = name;
    return true;
}

void NewDataset::make_active(RegistryRecord& record, dbf::Table& probes) {
    make_only_active(reg_, rec_);
    switched_ = true;
    reg_.tables.set_relation("master", "submaster");
    makeoutchmap(record, probes);
    setactive();
    reg_.go(rec_);
}

bool NewDataset::decode(qint64 first, qint64 last, QByteArray* missing) {
    bool decoded = false;
    try {
        decoded = ProcessData(first, last);
    } catch (const AbandonAction&) {
        // After a Cancel the pair's row may be gone or hold another record. The count is checked
        // before go, and the key must match, or undo would drop a foreign pair.
        const bool ours = reg_.master.reccount() >= rec_ && reg_.go(rec_) &&
                          reg_.master.get("sync").text() == sync_;
        undo(ours);
        throw;
    }
    dbf::Table* active = reg_.tables.table("active");
    if (!decoded && active && active->count() > 0) {
        *missing = app().publics.errormessage;
        decoded = true;
    }
    return decoded;
}

void NewDataset::undo(bool drop) {
    Publics& p = app().publics;
    p.waitwindowmesg = "Clear";
    p.configstring = old_.configstring;
    p.loaddata = old_.loaddata;
    p.raw_data = old_.raw_data;
    p.kwznrawdata = old_.kwznrawdata;
    p.adownloadpages = old_.adownloadpages;
    p.firstsamplenum = old_.firstsamplenum;
    p.lastsamplenum = old_.lastsamplenum;
    if (drop && rec_) drop_pair(reg_, rec_);
    if (made_table_) {
        // Closed first, since Windows does not delete a file that is open.
        reg_.tables.close("active");
        QFile::remove(existing_dataset_table(from_cp1252(table_name_)));
    }
    if (switched_) {
        if (shown_) make_only_active(reg_, shown_);
        setactive();
    }
    reg_.go(active_recno(reg_.master));
}

void NewDataset::finish(const QByteArray& missing) {
    removedups(reg_.master, reg_.submaster);
    toolbar_update();
    // Asks for the active record afresh instead of using rec_, which holds even if removing
    // duplicates moved the rows.
    reg_.go(active_recno(reg_.master));
    CalculateDecimalPlaces();
    app().publics.waitwindowmesg = "Clear";
    message_display(missing.isEmpty() ? QByteArray("Load Successful")
                                      : "Load Successful: " + missing);
}

} // namespace zelk
