// Texts that the task reports, pages and mails share: the logger type, the time of the run, a
// reading with its units, the on/off rule of the on/off inputs and the refresh words.
#pragma once

#include "logger_model/registry_record.h"

#include <QByteArray>

#include <optional>

namespace zelk {

inline constexpr qint64 kOnOffProbe = 62;

// A registry text as reports show it: up to its first zero byte (binary fields are zero-filled),
// trimmed.
QByteArray record_text(const RegistryRecord& record, const char* field);
QByteArray without_zero_fill(const QByteArray& text);

// The trimmed logtypestr of the type; "Unknown" when the catalogue lacks it.
QByteArray task_logger_type_text(qint64 logtype);
// The clock's now in the program's date and time format (cp1252).
QByteArray task_now_text();
// `value` with `dp` decimals (rounded, fixed point, no leading blanks) and the trimmed units
// straight after it: 21.456, 1, "C" gives "21.5C".
QByteArray channel_value_text(double value, int dp, const QByteArray& units);
// An on/off input reads "ON" above 0.5, the same on every report and page.
bool on_off_is_on(double value);
QByteArray on_off_text(double value);
// "Minute", "Hour" or "Day" for units 1, 2, 3, with an "s" unless `freq` is 1; empty for
// another unit.
QByteArray frequency_word(qint64 freq, qint64 frequnits);
// A cp1252 text from a logger or a table made safe for HTML and HDML (UTF-8, escaped).
QByteArray markup_text(const QByteArray& cp1252);

// The connected logger's registry record for the real-time reports: master and submaster on
// the record flagged live (on their current record when none is). Nothing when the registry
// is not open.
std::optional<RegistryRecord> realtime_record();

} // namespace zelk
