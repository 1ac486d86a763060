// The openers' entry of a window that an open function makes or brings to the front: running
// it opens the window, and the entry keeps a guarded pointer to the last one for is_open,
// close and raise. A window inside the main window's child area is reached through its frame.
#pragma once

#include "app/openers.h"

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

} // namespace zelk
