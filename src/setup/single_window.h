// The set-up windows that exist once: the open one brought back to the front, or a new one
// made, centred on the screen, shown and activated.
#pragma once

#include "app/window_entry.h"
#include "app/window_placement_ui.h"

#include <QPointer>

namespace zelk {

// `make` builds the window when none is open; `window` keeps it.
template <class W, class Make> W* open_single_setup_window(QPointer<W>& window, Make make) {
    if (W* open = bring_back_open_window(window)) return open;
    W* w = make();
    window = w;
    centre_on_screen(*w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// The window kept in `window` while it shows; nullptr otherwise.
template <class W> W* visible_setup_window(const QPointer<W>& window) {
    W* w = window.data();
    return w && w->isVisible() ? w : nullptr;
}

} // namespace zelk
