// The commands that read the connected logger's state into the program, and the stop:
// configuration (the "U" reply and, for types 50 and up, the page read of page 1), calibration
// pages, one real-time reading, and stop logging. Each runs one exchange and is meant for the
// command runner (command.h), which gives it three tries. They decode into the current registry
// record only once the whole read has succeeded; a failed read leaves the record as it was.
#pragma once

#include <QByteArray>

#include <optional>

namespace zelk {

class RegistryRecord;

// The three digits the logger firmware wants after "S", "T" before it stops logging.
inline constexpr char kStopGuard[] = "735";

// The configuration read "U". Types 50 and up: page 0 from the reply, page 1 by CommandGetConfig2,
// 512 bytes in configstring; types 8-49: the whole 109- or 99-byte reply. Then decoded into the
// current record; "Read Configuration Successful". A reply of type 254 (the handheld
// transporter) runs the foundpalm hook and abandons the whole action (AbandonAction).
bool CommandGetConfig();
// Read-back mode: the whole checked reply, nothing stored or decoded, errormessage unchanged on
// success; nothing on failure.
std::optional<QByteArray> CommandGetConfigReadback();
// The page read of page 1 (7 s for 259 bytes), appended to configstring.
bool CommandGetConfig2();

// The calibration pages 2 to the last the record's type keeps, each by its own page read, into
// raw_data (element p - 1 is page p), then decoded; "Read Calibration Successful".
bool CommandGetCal();

// The channels the real-time read asks for: rt_probe from the record's probe codes (channels
// 1-15, then 16-30 when it has remote channels).
void set_rt_probe(const RegistryRecord& record);
// One real-time reading of every channel with a probe (rt_probe, set first by set_rt_probe):
// checked, kept in realtimestring and decoded by RealTimeConvert; "Probe Download Successful".
bool CommandRead();

// Stop logging: "S", "T" and the stop guard; the logger answers "sf".
bool CommandStop();

} // namespace zelk
