#include "front/connection_panel.h"

#include "app/publics.h"
#include "datasets/connection.h"

#include "app/app.h"
#include "app/status_message.h"
#include "app/toolbar_state.h"
#include "front/comms_port.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/transport_switch.h"
#include "link/usb_cable.h"

#include <algorithm>

namespace zelk {

QByteArray comms_mode_of(LinkKind kind) {
    switch (kind) {
    case LinkKind::Usb:
        return "USB";
    case LinkKind::Rs232:
        return "232";
    case LinkKind::Rs232Satellite:
        return "RAD";
    }
    return "USB";
}

void ConnectionPanelLogic::set_port(qint64 port) {
    port_ = std::clamp(port, kPanelFirstPort, kPanelLastPort);
}

bool ConnectionPanelLogic::connect() {
    // A connect or disconnect under a running exchange would drop its link and the pair it
    // fills.
    if (exchange_holds_port()) return false;
    return kind_ == LinkKind::Usb ? connect_usb() : connect_serial();
}

bool ConnectionPanelLogic::connect_usb() {
    Publics& p = app().publics;
    switch_2_usb();
    p.comms_mode = comms_mode_of(kind_);
    p.in_usb_mode = true;
    // The wrapper shows the no-cable and more-than-one boxes itself.
    if (!usb_connect_download_cable()) return false;
    ConnectionMade();
    return true;
}

bool ConnectionPanelLogic::connect_serial() {
    Publics& p = app().publics;
    switch_2_rs232();
    p.comms_mode = comms_mode_of(kind_);
    CommPort& comm = link_context().comm();
    if (comm.is_open()) comm.close();
    // The port opens with the control's current settings, as the Comms page or another
    // window left them.
    comm.set_port(port_);
    if (!open_comm_port(comm, 1)) return false;
    ConnectionMade();
    return true;
}

void ConnectionPanelLogic::disconnect() {
    if (exchange_holds_port()) return;
    App& a = app();
    Publics& p = a.publics;
    if (kind_ == LinkKind::Usb) {
        if (p.in_usb_mode && p.usb_handle != 0) usb_close();
        p.usb_handle = 0;
    }
    p.disconnects = 4;
    ConnectionLost();
    message_display("Connection Closed");
}

} // namespace zelk
