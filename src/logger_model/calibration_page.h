// Calibration pages of loggers of type 50 and up: page p (2 and up) holds channels
// 5 x (p - 2) + 1 to + 5, one 51-byte block each at offsets 0, 51, 102, 153 and 204, then a
// zero byte. A block: long name (16), short name (6), calibration offset and gain, scale offset
// and gain (32-bit floats, low byte first), units (6), then a 7-byte tail: the newest generation
// (IsVr4) keeps compensation channels a and b and the decimal places in one byte each; the
// others keep both compensation channels as nibbles of one byte (low a, high b; on pages 5 and
// up each stands for channel number - 15).
#pragma once

#include "logger_model/catalogues.h"
#include "logger_model/registry_record.h"

#include <QByteArray>

#include <vector>

namespace zelk {

inline constexpr int kCalPageSize = 256;
inline constexpr int kCalBlockSize = 51;
inline constexpr int kModemPage = 8;

// The pages a record's calibration occupies, in reading order: IsVr4 types pages 2 to
// 1 + ceil(numofch / 5) (at most page 7); other types 100 and up pages 2-7 and the modem page 8
// with remote channels, else 2-4; types 50-99 page 2. The calibration read fetches exactly
// these, and the decoder decodes exactly these.
std::vector<int> calibration_pages(qint64 logtype, int numofch, bool hasremote, bool is_vr4);
std::vector<int> calibration_pages(const RegistryRecord& record, dbf::Table& logtype);

// Decodes the calibration pages of `raw_data` (element p - 1 holds page p, its first 256
// bytes the page; more bytes, a checksum, may follow) into the record's channel fields, and for
// non-IsVr4 types with remote channels the modem strings of page 8. The record's configuration
// must be decoded first (logtype, numofch, hasremote, lpapp steer it). Refused, with the reason
// in errormessage and the record untouched, when a page the record needs is missing or shorter
// than 256 bytes, or the record is of the older generation (below 50). Compensation channel numbers outside 0-30 read as 0 and decimal places
// above 9 leave the field as it was (an erased page gives such bytes).
bool ConvertRawdata123toMaster(const std::vector<QByteArray>& raw_data, RegistryRecord& record,
                               Catalogues& catalogues);

// Builds calibration page `page` (2-7) from the channel fields of a record pair (the registry,
// or a factory-default pair), with the newest generation's tail when `vr4_tail`. The older
// tail can code only channels of the page's own range (1-15 on pages 2-4, 16-30 on pages 5 and
// up); a compensation channel outside it is written as 0 (none).
QByteArray build_calibration_page(int page, const RegistryRecord& record, bool vr4_tail);

} // namespace zelk
