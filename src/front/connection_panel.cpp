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
#include "link/tcp_socket.h"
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

void ConnectionPanelLogic::set_kind(LinkKind kind) {
    if (kind != kind_) end_connection_for_port_move();
    kind_ = kind;
}

void ConnectionPanelLogic::set_port(qint64 port) {
    const qint64 chosen = std::clamp(port, kPanelFirstPort, kPanelLastPort);
    if (chosen != port_ && kind_ != LinkKind::Usb) end_connection_for_port_move();
    port_ = chosen;
}

bool ConnectionPanelLogic::connect() {
    // A connect or disconnect under a running exchange would drop its link and the pair it
    // fills.
    if (!port_free_for_exchange()) return false;
    return kind_ == LinkKind::Usb ? connect_usb() : connect_serial();
}

bool ConnectionPanelLogic::open_link() {
    if (!port_free_for_exchange()) return false;
    // A link already open (a Connect, the TCP window, a modem call) is the current one.
    const App& a = app();
    LinkContext& link = link_context();
    switch (a.transport_kind) {
    case TransportKind::Usb:
        if (a.publics.usb_handle != 0) return true;
        break;
    case TransportKind::Serial:
        if (link.comm().is_open()) return true;
        break;
    case TransportKind::Tcp:
        if (link.tcp().is_connected()) return true;
        break;
    case TransportKind::None:
        break;
    }
    return kind_ == LinkKind::Usb ? open_usb() : open_serial();
}

bool ConnectionPanelLogic::open_usb() {
    Publics& p = app().publics;
    switch_2_usb();
    p.comms_mode = comms_mode_of(kind_);
    p.in_usb_mode = true;
    // The wrapper shows the no-cable and more-than-one boxes itself.
    return usb_connect_download_cable();
}

bool ConnectionPanelLogic::open_serial() {
    Publics& p = app().publics;
    switch_2_rs232();
    p.comms_mode = comms_mode_of(kind_);
    CommPort& comm = link_context().comm();
    if (comm.is_open()) comm.close();
    // The port opens with the control's current settings, as the Comms page or another
    // window left them.
    comm.set_port(port_);
    return open_comm_port(comm, 1);
}

bool ConnectionPanelLogic::connect_usb() {
    if (!open_usb()) return false;
    ConnectionMade();
    return true;
}

bool ConnectionPanelLogic::connect_serial() {
    if (!open_serial()) return false;
    ConnectionMade();
    return true;
}

void ConnectionPanelLogic::disconnect() {
    if (!port_free_for_exchange()) return;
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
