/*
 * Registers two menu entries that ignore their arguments and return an empty QVariant, since the
 * procedures they run give no result.
 */
#include "datasets/datasets_openers.h"

#include "app/openers.h"
#include "datasets/log_loader.h"
#include "datasets/zelk7ds_file.h"

namespace zelk {

void register_datasets_openers(Openers& o) {
    o.set("get_zelk7ds_and_open", [](const QVariantList&) {
        get_zelk7ds_and_open();
        return QVariant();
    });
    o.set("loaddata", [](const QVariantList&) {
        loaddata();
        return QVariant();
    });
}

} // namespace zelk
