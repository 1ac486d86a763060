// The computer's time-zone rules, kept in the tz_ publics at start. Nothing else in the
// program reads them: sample times are shown as the logger recorded them.
//
// The rules are taken from a QTimeZone and laid out as the 172-byte time-zone record the
// program has always read (little-endian):
//   0  bias, signed 32-bit minutes (UTC = local time + bias [+ standard or daylight bias])
//   4  standard name, 32 UTF-16 characters
//   68 standard date: 8 unsigned 16-bit numbers: year, month, day of week (0 = Sunday), day,
//      hour, minute, second, millisecond; year 0 with day 1-5 is a yearly rule, the day then
//      being the week of the month (5 = the last)
//   84 standard bias, 88 daylight name, 152 daylight date, 168 daylight bias
// together with the result 1 (standard time in force), 2 (daylight time in force) or 0 (the
// zone has no daylight rule).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QTimeZone>

namespace zelk {

struct Publics;

inline constexpr int kTimeZoneRecordSize = 172;

struct TimeZoneRecord {
    QByteArray bytes = QByteArray(kTimeZoneRecordSize, '\0');
    int result = 0; // 1 standard, 2 daylight, 0 no daylight rule
};

// The record for `zone` at the moment `at`. The yearly rule is read from the zone's first
// changes to standard and to daylight time in the calendar year of `at`; a zone without both
// changes that year has no daylight rule (both months 0).
TimeZoneRecord time_zone_record(const QTimeZone& zone, const QDateTime& at);

// Fills the tz_ publics from a record as the program reads it.
void calc_time_zone(Publics& publics, const TimeZoneRecord& record);
// The same for the system zone at the current clock's time, into the current App's publics.
void calc_time_zone();

// The little-endian signed 32-bit number of 4 bytes (missing bytes count as 0).
qint64 StrToLong(QByteArrayView bytes);
// The little-endian unsigned 16-bit number of 2 bytes (missing bytes count as 0).
qint64 Str2Word(QByteArrayView bytes);

} // namespace zelk
