#include "datasets/join_windows_setup.h"

#include "datasets/join_window.h"
#include "datasets/splice_window.h"
#include "shell/folders.h"
#include "shell/openers.h"

#include <QVariant>

namespace zelk {

namespace {

template <class Open, class Find> Openers::Entry window_entry(Open open, Find find) {
    Openers::Entry entry;
    entry.run = [open](const QVariantList&) {
        // The window opens with the program folder current, as every window does.
        set_folder_exe();
        return QVariant::fromValue<QObject*>(open());
    };
    entry.is_open = [find] { return find() && find()->isVisible(); };
    entry.close = [find] {
        if (find()) find()->close();
    };
    entry.raise = [find] {
        if (!find()) return;
        find()->raise();
        find()->activateWindow();
    };
    return entry;
}

} // namespace

void install_join_windows() {
    Openers& o = openers();
    o.set("new_zelk_join",
          window_entry([] { return open_new_zelk_join(); }, [] { return new_zelk_join_window(); }));
    o.set("zelk_splice",
          window_entry([] { return open_zelk_splice(); }, [] { return zelk_splice_window(); }));
}

} // namespace zelk
