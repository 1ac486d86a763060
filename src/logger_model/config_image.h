// The logger's configuration image and its decoding into a registry record.
//
// Types 50 and up: 512 bytes, logger page 0 then page 1, numbers little-endian. The older
// generation (types below 50): one big-endian image of 109 bytes (family ZN) or 99 bytes
// (family KW); ".log" files keep it blank-filled to 120 bytes. Offsets below count from 0.
#pragma once

#include "logger_model/catalogues.h"
#include "logger_model/registry_record.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>

namespace zelk {

namespace config_offset {
// Page 0.
inline constexpr int kLogtype = 0, kFirmware = 1, kSerial = 2, kLogstatus = 5, kPeriod = 6,
                     kTotsamples = 8, kLogtime = 12, kTrips = 16, kStart = 17, kStop = 21,
                     kLastprog = 25, kProbes = 32, kRprobes = 47, kModes = 62, kRmodes = 77,
                     kRaddress = 92, kMemsize = 107, kPrtall = 108, kPrtz = 109, kWdinc = 116,
                     kT1avgtime = 118, kAvgsubint = 119, kAlmstatus = 120, kAirPComp = 121,
                     kBattAtoD = 123, kLastreset = 125, kStartcond = 128;
// Page 1 (offsets within the page).
inline constexpr int kStdbaud = 0, kDlbaud = 1, kAlarms = 2, kAlarmwait = 26, kAlmretime = 27,
                     kAlmrenum = 28, kAlarmstr1 = 29, kAlarmstr2 = 59, kMajor = 89, kMinor = 90,
                     kUser = 91, kAlarmdir = 152, kRefcalgain = 153, kPagstrwait = 155,
                     kSystype = 156, kAlarmdial2 = 173, kAlarmresp2 = 203;
} // namespace config_offset

inline constexpr int kConfigPageSize = 256;
inline constexpr int kConfigImageSize = 512;
inline constexpr int kZnImageSize = 109;
inline constexpr int kKwImageSize = 99;
inline constexpr int kLogFileOlderImageSize = 120;

// The logger's last-programmed date and time from its seven bytes (century, year, month, day,
// hour, minute, second); a null date-time when they do not form a valid one.
QDateTime lastprog_from_bytes(int century, int year, int month, int day, int hour, int minute,
                              int second);

// The serial number as the registry keeps it: decimal digits, zero-filled to 7.
QByteArray serial_text(qint64 serial);

// The logger a configuration names: its type, serial number and memory-size code (0 in the
// older image, which has none). From page 0 of types 50 and up (the "U" reply or a ".log"
// page) or from the older image; none when the bytes are too few to hold them.
struct ConfigIdentity {
    int logtype = 0;
    qint64 serial = 0;
    int memsize = 0;
};
std::optional<ConfigIdentity> config_identity(const QByteArray& config);

// A start or stop of the configuration image, as the logger stores it: a signed 32-bit count
// of seconds; for loggers of types 50-99 with firmware below 1.9 a count with bit 15 set is
// a negative 16-bit value, stored 65536 lower (the writer adds 65536 to such offsets).
qint64 config_time_value(QByteArrayView four_bytes, qint64 logtype, double firmware);

// The older image as the decoder takes it: a 120-byte ".log" image is cut to 109 bytes (ZN) or
// 99 (KW) by the family of its type byte; other images are returned unchanged.
QByteArray older_image_from_log(const QByteArray& image);

// Decodes `config` into the record pair's configuration fields. A 120-byte image is first cut
// (and left cut in `config`). Refused, with the reason in errormessage and the record untouched:
// an image of any other length than 512, 120, 109 or 99; a 512-byte image whose type is below
// 50; an older image whose length does not match its type's family or whose type the catalogue
// lacks. For an older image also sets znkwsamplelength and rebuilds the channel maps. False
// too (the reason in errormessage) when a registry field could not be stored.
bool ConvertConfigStringtoMaster(QByteArray& config, RegistryRecord& record,
                                 Catalogues& catalogues);

} // namespace zelk
