#include "shell/connection_panel_logic.h"

#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/usb_cable.h"
#include "shell/app.h"
#include "shell/comms_port.h"
#include "shell/status_message.h"
#include "shell/toolbar_state.h"
#include "shell/transport_switch.h"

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
    connection_made("USB Download Cable open");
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
    connection_made("Comm " + QByteArray::number(port_) + " open");
    return true;
}

void ConnectionPanelLogic::connection_made(const QByteArray& opened) {
    App& a = app();
    if (a.hooks.ConnectionMade) {
        a.hooks.ConnectionMade();
        return;
    }
    // Nothing reads the logger yet: the link status tells what was done.
    a.publics.sys_status = opened + " - logger not read";
    message_display("");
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
    if (a.hooks.ConnectionLost) {
        a.hooks.ConnectionLost();
    } else {
        p.sys_status = p.in_usb_mode ? "No Logger Connected on USB..." : "No Logger Connected...";
        p.sys_connected = false;
        toolbar_state().connection_lost();
        message_display("Connection Lost");
    }
    message_display("Connection Closed");
}

} // namespace zelk
