// Checks a start action runs on the connected logger's record, flow-rate unit helpers, the
// compass text of a wind direction, and the capture of a logger's set-up as a factory default.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>

namespace zelk {

// A channel logs when its probe field is not 0 and one of mode bits 0-3 is set. True when a
// channel of 1-15 logs, or (with hasremote) one of 16-30.
bool checkfor_pnt_avg_max_min(const RegistryRecord& record);

// True when a logging channel's compensation channel (comp1, then comp2) logs no reading (its
// mode byte, in master for 1-15 and submaster for 16-30, has none of bits 0-3). Channels 1-15
// are scanned first, then, with hasremote, 16-30; the first finding sets compcheck1 (the
// compensation channel) and compcheck2 (the channel using it) in decimal digits.
bool CheckForNoCompensation(const RegistryRecord& record);

// The amount per second of a rate whose units end in "/sec...", "/min..." or "/hr..." (letter
// case ignored); 0 for any other time unit.
double rate_to_amount(double value, const QByteArray& units);
// The amount unit of a rate unit: the text before the first "/"; "error" without one.
QByteArray rateunits_to_amountunits(const QByteArray& units);

// The 16-point compass text of a direction in degrees (sectors of unequal width; values below
// 0 and above 360 give "N").
QByteArray deg_to_dir(double degrees);

// Appends the registry pair flagged live in master (and its submaster partner) to freset and
// subfreset as a new factory-default pair with one record number in both. False, with
// errormessage, when no record is flagged live or a table could not take the copy.
bool new_freset(dbf::Table& master, dbf::Table& submaster, dbf::Table& freset,
                dbf::Table& subfreset);

} // namespace zelk
