// The commands that change the connected logger: the whole configuration image, its page 1
// alone, one calibration page, a new serial number, the alarm test and the alarm reset.
// The configuration and calibration writes take their data from the connected logger's
// registry pair (Normal) or from the factory-default pair freset / subfreset on its current
// record (Reset). A failed write leaves the registry as it was (the image builder's own updates
// of the source record excepted, see MasterToConfig).
#pragma once

#include "link/command.h"
#include "logger_model/config_build.h"

#include <QByteArray>

namespace zelk {

// Types 50 and up: page 0 by the paced write ("C", raw or pinged by the connected logger's
// firmware), 0.2 s, then page 1 by CommandPutconfig2; "Configuration Successful". Older types:
// the older configuration write (older_commands.h).
bool CommandPutConfig(ConfigSource source);
// The page-0 framing of that write (also the page-0 clone's): "C" raw or echo-pinged, one XON
// (two bytes holding one when raw) within comm_timeout, an XON within comm_timeout + 1 s after
// every 16th byte.
PacedWrite page0_write(bool raw);
// Page 1 (256 bytes) by the paced write "L", 1; "Configuration Page 2 Successful".
bool CommandPutconfig2(const QByteArray& page);
// Calibration page `page` (2 and up) by the paced write "L", page; "Calibration Successful".
// A logger of the older generation (below 50) speaks no paged write: its calibration string
// goes by vr2putcal, whatever page was asked for.
bool CommandPutCal(int page, ConfigSource source);
// The 256-byte calibration page of the source: five channel blocks and a zero byte, the newest
// generation's tail when the source's type is IsVr4.
QByteArray loadcalpage(int page, ConfigSource source);
// Moves subfreset to the second half of freset's current record (the first with the same
// sync; past its end when there is none). The calibration writer calls it in Reset mode
// before it reads channels 16 and up.
void syncfreset(dbf::Table& freset, dbf::Table& subfreset);

// The number (decimal text; its low 24 bits) as 3 bytes low first and their 16-bit checksum
// after "N"; "New Serial Number Write Successful" when the logger confirms the checksum.
// `sent`, when given, tells whether the number went out: a logger may hold it then, even when
// its confirmation failed.
bool CommandPutNewSerialnum(const QByteArray& number, bool* sent = nullptr);

// "T" and "Z": the logger answers "f"; "Logger Test Successful", "Logger Alarm Reset Successful".
bool Commandtestalarm();
bool CommandResetAlarms();

} // namespace zelk
