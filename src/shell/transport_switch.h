// Which byte transport answers the logger commands. Exactly one is current at a time
// (App::transport); the switches drop any connection first.
#pragma once

namespace zelk {

enum class TransportKind;

// Releases the current transport and makes a new one of `kind` current through the App's
// make_transport hook (no transport when the hook is unset). The TCP window uses it directly.
void use_transport(TransportKind kind);

// Makes the USB transport current: status "USB Mode...", the connection dropped (disconnects
// 3, ConnectionLost, "Connection Lost", enabletimers), an open cable closed (usb_handle 0),
// and, when another transport was current, it is released ("Released RS232 Comm Port" for the
// serial one) and the USB transport made current. Does not set comms_mode (the caller does).
void switch_2_usb();

// Makes the serial transport current: the connection dropped (disconnects 3, ConnectionLost,
// "Connection Lost"); when another transport was current, an open cable is closed (usb_handle
// 0), it is released ("Released USB Port" for the USB one) and the serial transport made
// current; then the main window's serial-port control is set up again (commok). Does not set
// comms_mode.
void switch_2_rs232();

} // namespace zelk
