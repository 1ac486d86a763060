/*
 * Fills three hooks of the link context with window actions, so link logic can trigger them
 * without including window headers.
 */
#include "link/link_windows.h"

#include "link/link_context.h"
#include "link/tcp_window.h"
#include "link/usb_window.h"

#include <QApplication>

namespace zelk {

void install_link_ui() {
    LinkHooks& hooks = link_context().hooks;
    hooks.beep = [] { QApplication::beep(); };
    hooks.release_usb_control = [] { release_zelk_usb_control(); };
    hooks.release_tcp_control = [] { release_zelk_tcp_control(); };
}

} // namespace zelk
