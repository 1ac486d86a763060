/*
 * Registers three functions under names, so that callers pass a plain list of arguments by
 * position and need no view header.
 */
#include "views/layouts/view_openers_ui.h"

#include "app/openers.h"
#include "views/graph/manual_scale_window.h"

#include <QApplication>
#include <QVariant>

namespace zelk {

void register_layouts_openers(Openers& o) {
    o.set("view", [](const QVariantList& args) {
        // A missing argument reads as an invalid QVariant: top and left then become 1, the flag
        // false and the size invalid, which open_view takes as no size given.
        const int top = args.value(0).canConvert<int>() ? args.value(0).toInt() : 1;
        const int left = args.value(1).canConvert<int>() ? args.value(1).toInt() : 1;
        return QVariant::fromValue<QObject*>(
            open_view(top, left, args.value(2).toByteArray(), args.value(3).toInt(),
                      args.value(4).toBool(), args.value(5).toSize()));
    });
    o.set("zelk_view", [](const QVariantList& args) {
        zelk_view(args.value(0).toInt());
        return QVariant();
    });
    o.set("zelk_manualscale", [](const QVariantList& args) {
        const ScalePair r = zelk_manualscale(args.value(0).toDouble(), args.value(1).toDouble(),
                                             QApplication::activeWindow());
        return QVariant(QVariantList{r.high, r.low});
    });
}

} // namespace zelk
