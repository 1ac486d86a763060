#include "link/transport_switch.h"

#include "app/app.h"
#include "app/main_timers.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/usb_cable.h"

namespace zelk {

namespace {

void drop_connection(App& a) {
    a.publics.disconnects = 3; // ConnectionLost acts at once from 3
    if (auto& lost = link_context().hooks.ConnectionLost) lost();
    message_display("Connection Lost");
}

void close_usb_cable(App& a) {
    if (a.publics.usb_handle == 0) return;
    usb_close();
    a.publics.usb_handle = 0;
}

} // namespace

void use_transport(TransportKind kind) {
    App& a = app();
    a.transport.reset(); // the old transport lets go of its port before the new one opens
    a.transport_kind = kind;
    if (kind != TransportKind::None) a.transport = link_context().make_transport(kind);
}

// The switches go by the transport actually current, not by comms_mode: the TCP window leaves
// the serial transport current when it closes, whatever comms_mode says.
void switch_2_usb() {
    App& a = app();
    Publics& p = a.publics;
    p.comm_port_in_use = false;
    p.sys_status = "USB Mode...";
    a.display().set_status_text("  " + p.sys_status);
    p.autoconnect = false;
    p.in_usb_mode = true;

    drop_connection(a);
    enabletimers();

    close_usb_cable(a);
    if (a.transport_kind == TransportKind::Usb && a.transport) return;
    const bool was_serial = a.transport_kind == TransportKind::Serial;
    a.transport.reset();
    if (was_serial) message_display("Released RS232 Comm Port");
    use_transport(TransportKind::Usb);
}

void switch_2_rs232() {
    App& a = app();
    Publics& p = a.publics;
    p.autoconnect = false;
    p.in_usb_mode = false;

    drop_connection(a);

    if (a.transport_kind != TransportKind::Serial || !a.transport) {
        const bool was_usb = a.transport_kind == TransportKind::Usb;
        close_usb_cable(a); // before the USB transport goes, so nothing closes it twice
        a.transport.reset();
        if (was_usb) message_display("Released USB Port");
        use_transport(TransportKind::Serial);
    }

    // The serial-port control's initialisation: it only marks the port usable; the port opens
    // at Connect.
    p.commok = true;
}

void modemdisconnect() {
    modemdisconnect(link_context().comm());
}

void modemdisconnect(SerialPortControl& port) {
    if (!port.is_open()) return;
    port.close();
    SerialPortSettings settings;
    const QVariant commport = app().tables().field("options", "commport");
    if (commport.isValid()) settings.port = commport.toLongLong();
    port.configure(settings);
    port.open();
}

} // namespace zelk
