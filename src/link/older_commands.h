// The older generation's writes (types below 50): the configuration string after "C" and the
// calibration string after "L", each sent one byte at a time with no acknowledgement, then
// verified by reading the configuration image back and comparing. Byte positions count from 1;
// numbers of several bytes are big-endian.
#pragma once

#include "logger_model/config_build.h"
#include "platform/dbf/table.h"

#include <QByteArray>

namespace zelk {

// What goes at positions 21-22 of the configuration string. They land on the image's count of
// data-memory bytes used (image bytes 26-27), which the logger keeps as sent: a freshly
// programmed logger has used none.
inline constexpr char kOlderMemoryUsedAtStart[] = {0, 0};

// The 82-byte configuration string of the current master record: trips, status, setting code,
// start, stop, last programmed (day, month, century, year, hour, minute, second), period, the
// memory-used count, and the 60 characters of the logger ID.
QByteArray makeVr2configstring();

// The calibration string for `logtype` (16 bytes for a ZN type, 6 for KW) from the current
// record of `source` (master, or freset for a factory reset). A value outside 0-255 shows
// "Calibration Values are outside the Limits allowed for this Logger" and abandons the whole
// action (AbandonAction): nothing is sent.
QByteArray makecalstring(qint64 logtype, const dbf::Table& source);

// Writes the calibration string of the source's current record after "L" and verifies it by up
// to ten read-backs; "Calibration Successful" or "Calibration Readback Verify Failed".
bool vr2putcal(ConfigSource source = ConfigSource::Normal);

// Writes makeVr2configstring() after "C" (0.1 s after each byte) and verifies it by one read-back;
// "Readback Verification Successful" or "Readback Verification Failed" (with a box naming the
// first field that differs).
bool older_config_write();

} // namespace zelk
