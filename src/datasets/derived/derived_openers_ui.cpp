/*
 * Ties each tool name to a callable: the three windows go through window_entry, while the
 * calculator and the ZELKDATA tools are lambdas that ignore their arguments and wrap the result in
 * a QVariant.
 */
#include "datasets/derived/derived_openers_ui.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/window_entry.h"
#include "datasets/derived/derived_channel_window.h"
#include "datasets/derived/scale_calc_window.h"
#include "datasets/derived/unit_change_window.h"
#include "datasets/derived/zelkdata_container.h"
#include "datasets/derived/zelkdata_makedds_window.h"

#include <QApplication>

namespace zelk {

void register_derived_openers(Openers& o) {
    o.set("zelk_addchannel", window_entry([] { return open_zelk_addchannel(); }));
    o.set("zelk_change_units", window_entry([] { return open_zelk_change_units(); }));
    o.set("makedds", window_entry([] { return open_makedds(); }));
    o.set("zelk_calc_units", [](const QVariantList&) {
        // Blocks until the calculator closes; the offset and gain must be read from the publics
        // after it returns.
        zelk_calc_units(QApplication::activeWindow());
        const Publics& p = app().publics;
        return QVariant(QVariantList{p.ret_offset, p.ret_gain});
    });
    o.set("save_ZELKDATA", [](const QVariantList&) { return QVariant(save_ZELKDATA()); });
    o.set("open_zelkDS", [](const QVariantList&) { return QVariant(open_zelkDS()); });
}

} // namespace zelk
