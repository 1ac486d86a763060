// Where a window opens: centred on its screen, or over another window.
#pragma once

class QWidget;

namespace zelk {

// Centres `window` on the screen it is on (the primary one while it has none).
void centre_on_screen(QWidget& window);
// Centres `window` over `over`'s frame; on the screen when `over` is null.
void centre_over(QWidget& window, const QWidget* over);

} // namespace zelk
