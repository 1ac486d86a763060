// The older logger generation (types below 50): each type has at most three fixed channels,
// and one byte of its configuration image, the setting code, says which are logged and how
// wide each stored reading is. Byte numbers below count from 1, as the older image is
// documented; numbers of two or more bytes are big-endian.
#pragma once

#include "logger_model/catalogues.h"
#include "logger_model/registry_record.h"

#include <QByteArray>

namespace zelk {

// Channels 1-3 of the current master record from the older image (109 or 99 bytes): probe
// codes, mode bytes (from the setting code, byte 8, and for types 10 and 11 the status byte,
// byte 7), names, units, calibration (bytes 88-103), scale and first compensation channel;
// then the decimal places and the channel maps. Channels 4-15 and the second compensation
// channels are left as they are. A type the catalogue lacks shows "Logger Type was not found
// in the Logger List" (left in errormessage too) and changes nothing.
bool vr2pramstomaster(const QByteArray& image, RegistryRecord& record, Catalogues& catalogues);

// The setting code the configuration write sends for the record: from its logtype and the
// Point bit of ch1modes .. ch3modes (on types 10 and 11 any reading of channel 1). When no
// channel has its Point bit, the code that logs channel 1 alone. Types without a setting code
// (26 and up) give -1.
int vr2makesetting(const RegistryRecord& record);

// Which of channels 1-3 a setting code logs for a type: bit k - 1 set for channel k logged;
// `two_bytes` likewise for two-byte readings. A code the type does not list logs nothing.
struct OlderSetting {
    int logged = 0;
    int two_bytes = 0;
};
OlderSetting older_setting(int logtype, int setting);

} // namespace zelk
