// Which byte transport answers the logger commands. Exactly one is current at a time
// (App::transport); the switches drop any connection first.
#pragma once

namespace zelk {

class SerialPortControl;
enum class TransportKind;

// Releases the current transport and makes a new one of `kind` current (LinkContext's
// make_transport). The TCP window uses it directly.
void use_transport(TransportKind kind);

// Makes the USB transport current: status "USB Mode...", the connection dropped (disconnects
// 3, ConnectionLost, "Connection Lost", enabletimers), an open cable closed (usb_handle 0),
// and, when another transport was current, it is released ("Released RS232 Comm Port" for the
// serial one) and the USB transport made current. Does not set comms_mode (the caller does).
void switch_2_usb();

// Makes the serial transport current: the connection dropped (disconnects 3, ConnectionLost,
// "Connection Lost"); when another transport was current, an open cable is closed (usb_handle
// 0), it is released ("Released USB Port" for the USB one) and the serial transport made
// current; then the main window's serial-port control is set up again (commok true). Does not set
// comms_mode.
void switch_2_rs232();

// After a modem call: when the main window's serial port is open, closes it and opens it again
// on port options.commport at "19200,n,8,1", no handshaking, buffers 16384 in and 512 out, no
// receive or send events, RTS off, DTR on. Closing drops DTR, which ends the call. A closed
// port is left closed and untouched.
void modemdisconnect();
// The same for a given port control.
void modemdisconnect(SerialPortControl& port);

} // namespace zelk
