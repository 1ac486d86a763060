/*
 * Fills the opener registry with the USER-mode window and its phone book editor, each under a
 * fixed name, and forwards status requests to the open window.
 */
#include "usermode/usermode_openers_ui.h"

#include "app/openers.h"
#include "app/window_entry.h"
#include "usermode/user_phonebook_window.h"
#include "usermode/user_window.h"

#include <QMdiSubWindow>

namespace zelk {

void register_usermode_openers(Openers& o) {
    Openers::Entry user;
    // Comes back only after the window has closed, with an empty QVariant; the arguments are
    // ignored.
    user.run = [](const QVariantList&) {
        run_zelk_user();
        return QVariant();
    };
    user.is_open = [] { return find_zelk_user() != nullptr; };
    // Closed from outside only as "Change to Zelk Technical" closes it.
    user.close = [] {
        if (ZelkUser* w = find_zelk_user()) w->change_to_technical();
    };
    user.raise = [] { open_zelk_user(); };
    o.set("zelk_user", user);
    o.set("user_phonebook_edit", window_entry([] { return open_user_phonebook_edit(); }));
}

void usermode_status() {
    zelk_user_status();
}

} // namespace zelk
