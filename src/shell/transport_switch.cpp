#include "shell/transport_switch.h"

#include "shell/app.h"
#include "shell/general_procedures.h"
#include "shell/status_display.h"
#include "shell/status_message.h"

namespace zelk {

namespace {

void drop_connection(App& a) {
    a.publics.disconnects = 3; // ConnectionLost acts at once from 3
    if (a.hooks.ConnectionLost) a.hooks.ConnectionLost();
    message_display("Connection Lost");
}

void close_usb_cable(App& a) {
    if (a.publics.usb_handle == 0) return;
    if (a.hooks.usb_close) a.hooks.usb_close();
    a.publics.usb_handle = 0;
}

} // namespace

void use_transport(TransportKind kind) {
    App& a = app();
    a.transport.reset(); // the old transport lets go of its port before the new one opens
    a.transport_kind = kind;
    if (kind != TransportKind::None && a.hooks.make_transport)
        a.transport = a.hooks.make_transport(kind);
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

    if (a.hooks.init_serial_port) p.commok = a.hooks.init_serial_port();
}

} // namespace zelk
