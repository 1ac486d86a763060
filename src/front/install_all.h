// The whole program's wiring, in one place: every hook through which a lower layer calls a
// higher one, and every name the menu, the toolbar and the windows open by text. main() and the
// wiring test run it once the App exists.
#pragma once

#include <QStringList>

namespace zelk {

class App;

void install_all(App& app);

// The hooks of the App's layers that are still unset ("LinkHooks::beep", ...).
QStringList unset_hooks(App& app);

} // namespace zelk
