// The logic of the serial port scanner window `comm_port_scanner` ("Zelk Comm Port Scanner"):
// which of ports 1 to 255 open on `comm`, and where on ports 1 to 8 a logger answers. It
// changes no setting: after the scan `comm` is open on its port of before; after the seek it
// is left on port 8 at the speed its test chose (closed when port 8 did not open).
#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

namespace zelk {

inline constexpr qint64 kSeekPorts = 8;

// Tries every port number from 1 to 255 (failures through the open handler, type 1), then
// opens `comm` again on the port it had. Returns the numbers that opened, ascending.
std::vector<qint64> scan_comm_ports();

// "Auto Seek Logger": for ports 1 to 8, `show`(port, text) gets "Testing...", then the open
// handler's short text, "OK Logger Found" or "OK No Logger Found". A port that passes the
// DTR-DSR loop-back test is pinged at 19200 baud, any other at 9600. Returns the last port
// where a logger answered, or 0. comm_port_in_use is set meanwhile.
qint64 auto_seek_logger(const std::function<void(qint64 port, const QByteArray& text)>& show);

} // namespace zelk
