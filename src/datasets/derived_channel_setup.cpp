/*
 * Registers the derived-dataset windows and commands under names in the shared Openers table.
 * Windows go through window_entry, which adds open, close and raise handling; the other commands
 * are plain functions that return their result as a QVariant.
 */
#include "datasets/derived_channel_setup.h"

#include "datasets/derived_channel_window.h"
#include "datasets/scale_calc_window.h"
#include "datasets/unit_change_window.h"
#include "datasets/zelkdata_container.h"
#include "datasets/zelkdata_makedds_window.h"
#include "shell/app.h"
#include "shell/openers.h"

#include <QApplication>
#include <QPointer>

namespace zelk {

namespace {

// An entry for a window that an open function makes (or brings to the front).
template <class Open> Openers::Entry window_entry(Open open) {
    // The four callbacks share this one pointer, which outlives the function through their
    // captures. It becomes null when the widget is deleted, so each callback checks it before use.
    // If open() gives null, run returns a null object.
    auto last = std::make_shared<QPointer<QWidget>>();
    Openers::Entry entry;
    entry.run = [open, last](const QVariantList&) {
        *last = open();
        return QVariant::fromValue<QObject*>(last->data());
    };
    entry.is_open = [last] { return !last->isNull() && (*last)->isVisible(); };
    entry.close = [last] {
        if (*last) (*last)->close();
    };
    entry.raise = [last] {
        if (!*last) return;
        (*last)->raise();
        (*last)->activateWindow();
    };
    return entry;
}

} // namespace

void install_derived_windows() {
    Openers& o = openers();
    o.set("zelk_addchannel", window_entry([] { return open_zelk_addchannel(); }));
    o.set("zelk_change_units", window_entry([] { return open_zelk_change_units(); }));
    o.set("makedds", window_entry([] { return open_makedds(); }));
    // The results are read from the publics after the call returns, offset first and gain second.
    o.set("zelk_calc_units", [](const QVariantList&) {
        zelk_calc_units(QApplication::activeWindow());
        const Publics& p = app().publics;
        return QVariant(QVariantList{p.ret_offset, p.ret_gain});
    });
    o.set("save_ZELKDATA", [](const QVariantList&) { return QVariant(save_ZELKDATA()); });
    o.set("open_zelkDS", [](const QVariantList&) { return QVariant(open_zelkDS()); });
}

} // namespace zelk
