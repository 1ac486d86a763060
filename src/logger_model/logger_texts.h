// Logger values as the texts windows, reports and status lines show.
#pragma once

#include "logger_model/logger_family.h"

#include <QByteArray>

namespace zelk {

// The logger state of a status byte. For logger types 50 and up by its bits (0 running or
// armed, 1 waiting, 2 waiting for the start condition, 6 stop when full, 7 stop on time); for
// the older generation by the status modulo 16 (0 "Stopped", 1 "Start on Time", 2 "Start on
// Trigger", 3 "Running"; other states have no text).
QByteArray statustext(qint64 status, qint64 logtype);
// The same, the family taken from logtype of the current master record.
QByteArray statustext(qint64 status);

// The time of day `seconds` after midnight as "hh:mm:ss" on the 24-hour clock; a day or more
// wraps (86400 gives "00:00:00").
QByteArray periodtext(qint64 seconds);

// A duration as parts days "day", hours "hrs", minutes "min", seconds "sec" joined by ":"; a
// part is written only when the rest is strictly greater than its unit, so 86400 is "24hrs"
// and 3600 "60min"; 0 gives "".
QByteArray longtimetotext(double seconds);

// Hours with a fraction as "hhhr mmmin": 1.5 gives "01hr 30min". Minutes are rounded; 60 of
// them carry into the hours; 100 hours and more keep all digits; a negative value is written
// as its magnitude after "-".
QByteArray min_to_real_hourmin(double hours);

// The logger ID as text: the 60 bytes of `user` as the logger holds them, up to the first zero
// byte (the logger pads with zeros), trailing blanks trimmed.
QByteArray logger_id_text(const QByteArray& user);
// A typed Logger ID as the logger holds an ID: its first 60 characters, blank-filled to 60
// (the registry's `user` field keeps raw bytes and would fill it with zeros).
QByteArray logger_id_field(const QByteArray& typed);

} // namespace zelk
