// The handler for opening the serial port, and the opener's side of it.
//
// An opener clears the failure state (commok true, commmessage empty), opens the port and, on
// failure, hands the control's error text to zelk_comm_error with its type: 1 for connect
// actions (the text on the status bar; for a port in use also a warning box), 2 for scans that
// show one short status per port. The opener then reads commok.
#pragma once

#include <QByteArray>

namespace zelk {

class CommPort;

// Sorts `message` (the control's error text) into commmessage and sets commok false. While a
// task runs with options.releasecom set it only sets commok false: no beep, no text, no box.
void zelk_comm_error(const QByteArray& message, int type);

// The opener's steps around `port`.open(): returns commok.
bool open_comm_port(CommPort& port, int type);

} // namespace zelk
