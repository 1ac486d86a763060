#include "front/front_openers_ui.h"

#include "app/help_window.h"
#include "app/openers.h"
#include "app/window_entry.h"
#include "front/assistant_window.h"
#include "front/errorgen_window.h"
#include "front/history_window.h"
#include "front/humidity_key_ui.h"
#include "front/info_window.h"
#include "front/main_window.h"
#include "front/options_window.h"
#include "logger_model/remote_query.h"

namespace zelk {

void register_front_openers(Openers& o) {
    o.set("zelk_option", window_entry([] { return open_zelk_option(); }));
    o.set("zelk_assistant", window_entry([] { return open_zelk_assistant(); }));
    o.set("zelk_history", window_entry([] { return open_zelk_history(); }));
    o.set("zelk_about", window_entry([] { return open_zelk_about(); }));
    o.set("zelk_debug", window_entry([] { return open_zelk_debug(); }));
    o.set("zelk_sysinfo", window_entry([] { return open_zelk_sysinfo(); }));
    o.set("zelk_insert_symbol", window_entry([] { return open_zelk_insert_symbol(); }));
    o.set("errorgen", [](const QVariantList&) {
        open_errorgen();
        return QVariant();
    });
    // The help page of a topic, for windows below the top that offer help buttons.
    o.set("show_help", [](const QVariantList& args) {
        show_help(args.value(0).toInt());
        return QVariant();
    });
    o.set("calchumidity", [](const QVariantList&) {
        MainWindow* w = main_window();
        return QVariant(calchumidity_into(w ? w->front_window() : nullptr));
    });
    o.set("hotkeyhelp", [](const QVariantList&) {
        hotkeyhelp();
        return QVariant();
    });
}

} // namespace zelk
