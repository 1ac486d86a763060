/*
 * Fills two hooks and one opener entry with lambdas that do their work when called.
 */
#include "shell/shell_front_setup.h"

#include "link/link_context.h"
#include "logger_model/remote_query.h"
#include "shell/app.h"
#include "shell/openers.h"

namespace zelk {

void install_shell_front(App& a) {
    a.hooks.init_serial_port = [] { return true; };
    // Looks the App's hook up at each call, so it may be set later.
    a.service<LinkContext>().hooks.ConnectionMade = [&a] {
        if (!a.hooks.ConnectionMade) return false;
        a.hooks.ConnectionMade();
        return a.publics.sys_connected;
    };
    a.service<Openers>().set("hotkeyhelp", [](const QVariantList&) {
        hotkeyhelp();
        return QVariant();
    });
}

} // namespace zelk
