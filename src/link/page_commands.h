// Commands the set-up, remote and production windows call directly (not through the runner):
// one page read for inspection, the "U" page 0 whole, the modem page 8 writes and one
// calibration point of the logger's internal calibration.
#pragma once

#include <QByteArray>

#include <optional>

namespace zelk {

// The page read of one page (up to comm_timeout() + 3 s for up to 260 bytes, at least 259):
// the text after the leading byte (page, checksum, the trailing byte when it came in time).
// errormessage is left unchanged on success.
std::optional<QByteArray> getpage(int page);
// The "U" reply of 259 bytes or more, whole (page 0, checksum, trailing byte). `page` is
// ignored. The older generation's shorter reply always fails with "Data Too Short".
std::optional<QByteArray> getpage0_with_U(int page = 0);

// The modem page: the six dial-out and response strings of the current master record (30
// bytes each), 60 zero bytes, "ATQ0" CR, three zeros, "ATQ1" CR, three zeros.
QByteArray modem_page();
QByteArray blank_modem_page();
// Writes page 8 by the modem-page paced write (pinged "L", 8); "Modem String Write Successful".
bool commandputmodemstrings();
bool commandputblankmodemstring();

// "K", then the channel, point and value texts whole and a carriage return; no reply is read.
bool commandsendcalibrationpoints(const QByteArray& channel, const QByteArray& point,
                                  const QByteArray& value);

} // namespace zelk
