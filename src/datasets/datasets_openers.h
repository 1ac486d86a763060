// The dataset store's procedures that the menu runs by name (app/openers.h):
// "get_zelk7ds_and_open" (File "Open Zelk7DS...") and "loaddata" (File "Open. Log file...").
#pragma once

namespace zelk {

class Openers;

void register_datasets_openers(Openers& openers);

} // namespace zelk
