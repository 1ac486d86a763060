// The Comms page's logger port: choosing "Comm1" .. "Comm8" stores `commport` and opens the
// main window's serial-port control there at the saved speed; "Auto Seek Comm Port" looks for
// a logger on ports 1 to 8 and chooses the last port where one answered.
//
// Both leave a running logger exchange alone: while comm_port_in_use is held by an exchange
// (not by an earlier failed choice), they change nothing and say so.
#pragma once

#include "app/port_in_use.h"

#include <QByteArray>

#include <functional>

namespace zelk {

inline constexpr qint64 kCommsPagePorts = 8;

// The port the page shows: `commport`, or 1 when none was chosen (0).
qint64 comms_page_port();

// "Logger Comm Port" N: commport = N; `comm` closed, set to baud(baudrate1) and port N and
// opened through the open handler (type 1). On success comm_port_in_use is cleared and the
// link status reads "Comm Port Setup Successful"; on failure comm_port_in_use stays set (so
// that pings and task steps keep off the link) and the link status is the handler's text.
// Returns whether the port opened.
bool choose_logger_comm_port(qint64 port);

// "Auto Seek Comm Port": `show`(port, text) gets "Testing...", then the open handler's short
// text, "OK Logger Found" or "OK No Logger Found" for each of ports 1 to 8; when a logger
// answered anywhere, the highest such port is chosen as above. Returns that port, or 0 (then
// commport is unchanged). comm_port_in_use is clear afterwards.
qint64 auto_seek_comm_port(const std::function<void(qint64 port, const QByteArray& text)>& show);

} // namespace zelk
