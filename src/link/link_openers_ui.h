// The link's windows under their names (app/openers.h): "zelk_usb_control",
// "zelk_tcp_control" and "comm_port_scanner".
#pragma once

namespace zelk {

class Openers;

void register_link_openers(Openers& openers);

} // namespace zelk
