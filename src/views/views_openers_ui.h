// The views' windows that the rest of the program opens by name: "zelk_realtime", the alarm
// pop-ups "alarm1" and "alarm2" (arguments: alarm output, alarm text) and the battery
// indicator "batstat" (argument: the parent widget; returns the indicator).
#pragma once

namespace zelk {

class Openers;

void register_views_openers(Openers& openers);

} // namespace zelk
