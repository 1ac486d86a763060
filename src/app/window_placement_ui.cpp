/*
 * Moves a window so that its frame's centre falls on the centre of the screen's available area or
 * of another window's frame.
 */
#include "app/window_placement_ui.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zelk {

void centre_on_screen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // move() takes the frame's corner, hence frameGeometry rather than geometry.
    window.move(frame.topLeft());
}

void centre_over(QWidget& window, const QWidget* over) {
    if (!over) {
        centre_on_screen(window);
        return;
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    window.move(frame.topLeft());
}

} // namespace zelk
