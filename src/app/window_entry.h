// The openers' entry of a window that an open function makes or brings to the front: running
// it opens the window, and the entry keeps a guarded pointer to the last one for is_open,
// close and raise. A window inside the main window's child area is reached through its frame.
#pragma once

#include "app/openers.h"
#include "app/window_placement_ui.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace zelk {

template <class Open> Openers::Entry window_entry(Open open) {
    auto last = std::make_shared<QPointer<QWidget>>();
    const auto frame = [last]() -> QWidget* {
        QWidget* w = last->data();
        if (!w) return nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
        return w;
    };
    Openers::Entry entry;
    entry.run = [open, last](const QVariantList&) {
        *last = open();
        return QVariant::fromValue<QObject*>(last->data());
    };
    entry.is_open = [last] { return !last->isNull() && (*last)->isVisible(); };
    entry.close = [frame] {
        if (QWidget* f = frame()) f->close();
    };
    entry.raise = [last, frame] {
        QWidget* f = frame();
        if (!f) return;
        f->raise();
        (*last)->activateWindow();
    };
    return entry;
}

// The single window of its kind held in `window`, shown and brought to the front when it is
// open; nullptr when there is none. A window that has ended and waits to be deleted is let go,
// not brought back.
template <class W> W* bring_back_open_window(QPointer<W>& window) {
    if (window && !window->isVisible()) {
        window->deleteLater();
        window = nullptr;
    }
    if (!window) return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// The single window of its kind: the open one brought back, or a new one from `make` (a plain
// `new W` without it), kept in `window`, centred on the screen, shown and activated.
template <class W, class Make> W* open_single_window(QPointer<W>& window, Make make) {
    if (W* open = bring_back_open_window(window)) return open;
    W* w = make();
    window = w;
    centre_on_screen(*w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
template <class W> W* open_single_window(QPointer<W>& window) {
    return open_single_window(window, [] { return new W; });
}

// The window kept in `window` while it shows; nullptr otherwise.
template <class W> W* visible_window(const QPointer<W>& window) {
    W* w = window.data();
    return w && w->isVisible() ? w : nullptr;
}

} // namespace zelk
