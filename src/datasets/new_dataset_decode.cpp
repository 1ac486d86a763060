/*
 * Runs ProcessData for a new pair and sorts its ends into done, done with samples missing, failed
 * and abandoned, leaving all restoring to the caller's undo.
 */
#include "datasets/new_dataset_decode.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/tables.h"
#include "datasets/registry.h"
#include "link/sample_decoding.h"

namespace zelk {

bool decode_new_dataset(Registry& reg, qint64 rec, const QByteArray& sync, qint64 first,
                        qint64 last, const std::function<void(bool pair_left)>& undo,
                        QByteArray* missing) {
    bool decoded = false;
    try {
        decoded = ProcessData(first, last);
    } catch (const AbandonAction&) {
        // The count is checked first so that go is not asked for a row past the end; the key then
        // shows whether the row still holds this pair.
        const bool ours =
            reg.master.reccount() >= rec && reg.go(rec) && reg.master.get("sync").text() == sync;
        undo(ours);
        throw;
    }
    dbf::Table* active = reg.tables.table("active");
    if (!decoded && active && active->count() > 0) {
        *missing = app().publics.errormessage;
        decoded = true;
    }
    return decoded;
}

} // namespace zelk
