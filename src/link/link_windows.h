// What the link's windows give the logic below them: the system beep, and the release of the
// USB and TCP windows (the cable-loss handler and each window's opening release the other).
#pragma once

namespace zelk {

// Sets the window hooks of the current App's link context.
void install_link_ui();

} // namespace zelk
