// How a flow wizard's window opens: the open one brought back, or a new one made; a new one
// whose wizard refused to start is not shown (it closes itself at once).
#pragma once

#include "app/window_entry.h"
#include "app/window_placement_ui.h"

#include <QPointer>

namespace zelk {

template <class W, class Refused> W* open_flow_window(QPointer<W>& window, Refused refused) {
    if (W* open = bring_back_open_window(window)) return open;
    auto* w = new W;
    window = w;
    if (refused(*w)) return w;
    centre_on_screen(*w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace zelk
