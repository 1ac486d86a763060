/*
 * Registers the "zelk_control" opener as callbacks to run, test, close and raise the window, then
 * passes the same registry on for the small set-up windows. The test and the raise look the window
 * up at each call, so no window pointer is held here.
 */
#include "setup/setup_openers_ui.h"

#include "app/openers.h"
#include "setup/logger_control_window.h"
#include "setup/setup_windows_openers_ui.h"

namespace zelk {

void register_setup_openers(Openers& o) {
    o.set("zelk_control",
          Openers::Entry{[](const QVariantList&) {
                             return QVariant::fromValue<QObject*>(open_zelk_control());
                         },
                         [] { return find_zelk_control() != nullptr; },
                         [] { close_zelk_control(); },
                         [] {
                             ZelkControl* open = find_zelk_control();
                             if (!open) return;
                             open->raise();
                             open->activateWindow();
                         }});
    register_setup_window_openers(o);
}

} // namespace zelk
