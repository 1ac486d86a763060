// Decoding the logger's real-time reply into the real-time arrays of the publics (rt_a2d,
// rt_noscale, rt_si, rt_cal, rt_totsamples, rt_trendstring, rt_trend_a2d).
//
// Types 50 and up reply: sample count (4 bytes), one 2-byte count per channel with a probe
// (rt_probe; channels 1-15, then 16-30 when the record has remote channels), the alarm status,
// `trendsize` trend bytes, a 2-byte checksum and a trailing byte: 2n + 8 + trendsize bytes.
// Older types reply 6 bytes (family ZN) or 5 (KW), counts by type, then checksum and trailing
// byte. The link layer tests length and checksum first; the decoder checks the length again.
#pragma once

#include "logger_model/no_data.h"
#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>

namespace zelk {

// The length of the reply a record's logger sends for the channels flagged in rt_probe.
int realtime_reply_length(const RegistryRecord& record);

// Converts the reply for the connected logger's record (the caller keeps the registry on the
// record flagged live): each channel with a probe (rt_probe) through its probe's equations,
// calibration and scale into rt_si; the same with calibration offset 0 and gain 1 into
// rt_cal; the equation output before scaling into rt_noscale (types 50 and up). A remote channel
// (16-30) whose count is 65535 has no reading: rt_si = -999999999, its rt_noscale and rt_cal
// kept. The alarm status goes to the record's almstatus and the battery channel's value to its
// vref. Equation faults of the calibrated pass of types 50 and up show a box per channel
// ("Fault in First Equation. Output Channel " ...); the others are left in errormessage; the
// value from before the failing text is kept and the conversion goes on. A channel whose probe
// code has no catalogue record gets the no-data value (errormessage set).
//
// Refused, with the reason in errormessage and nothing changed, when the reply is shorter than
// its layout. The equation context (x, a, b, co, cg, so, sg, ap, asi, lp) keeps the values of
// the last conversion.
bool RealTimeConvert(const QByteArray& reply, RegistryRecord& record, dbf::Table& probes);

} // namespace zelk
