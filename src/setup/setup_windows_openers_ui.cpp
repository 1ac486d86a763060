/*
 * Registers the small set-up windows under the names by which they are opened, turning a loose
 * argument list into typed calls. Windows with arguments get their entry from entry_with_args,
 * whose callbacks find the window afresh at each use; the others go through window_entry or a
 * plain function.
 */
#include "setup/setup_windows_openers_ui.h"

#include "app/openers.h"
#include "app/window_entry.h"
#include "setup/factory_reset_window.h"
#include "setup/logging_time_window.h"
#include "setup/ma_channel_setup_window.h"
#include "setup/system_panel_window.h"
#include "setup/system_type.h"
#include "setup/system_type_window.h"

namespace zelk {

namespace {

// The entry of a window that takes arguments: `open` runs with them; the rest goes through the
// window's own find.
template <class Open, class Find> Openers::Entry entry_with_args(Open open, Find find) {
    Openers::Entry e;
    e.run = [open](const QVariantList& args) { return QVariant::fromValue<QObject*>(open(args)); };
    e.is_open = [find] { return find() != nullptr; };
    e.close = [find] {
        // The window may be gone by the time this runs, so a failed find simply does nothing.
        if (QWidget* w = find()) w->close();
    };
    e.raise = [find] {
        if (QWidget* w = find()) {
            w->raise();
            w->activateWindow();
        }
    };
    return e;
}

} // namespace

void register_setup_window_openers(Openers& o) {
    o.set("zelk_ma_channel_setup",
          entry_with_args(
              [](const QVariantList& a) {
                  // QVariantList::value gives an invalid QVariant past the end, so missing
                  // arguments arrive as channel 0 and empty strings instead of failing an index
                  // check.
                  return open_zelk_ma_channel_setup(a.value(0).toInt(), a.value(1).toString(),
                                                    a.value(2).toString(), a.value(3).toString());
              },
              [] { return find_zelk_ma_channel_setup(); }));
    o.set("zelk_reset",
          entry_with_args([](const QVariantList& a) { return open_zelk_reset(!a.isEmpty()); },
                          [] { return find_zelk_reset(); }));
    // The empty QVariant tells the caller that there is no window object to use.
    o.set("launch_system_form", [](const QVariantList&) {
        launch_system_form();
        return QVariant();
    });
    o.set("write_sys_type", window_entry([] { return open_write_sys_type(); }));
    o.set("sys001", window_entry([] { return open_sys001(); }));
    o.set("totaltimecalc", window_entry([] { return open_totaltimecalc(); }));
    o.set("zelk_system", window_entry([] { return open_zelk_system(); }));
}

} // namespace zelk
