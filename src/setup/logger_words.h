// Logger facts in words for reports and page headings: the logger type's long description and
// the logging period.
#pragma once

#include "platform/dbf/table.h"

#include <QByteArray>

namespace zelk {

// The trimmed descript of the first `logtype` entry whose logtypenum is `code`; "Logge Type "
// + code + " UNKNOWN?" when there is none. Leaves `logtype` on the entry found (or at its end).
QByteArray logtype_to_longwords(dbf::Table& logtype, qint64 code);
// The same for the current master record, with `logtype` left as the selected table; the
// unknown text when the tables are not open.
QByteArray logtype_to_longwords();

// A period in seconds: "30 seconds", "One minute", "One minute 30 seconds", "10 minutes "
// (with the blank), "2 minutes 30 seconds", "1 hour", and above an hour "hh:mm:ss" (two
// digits at least, 100 hours and more keep all their digits).
QByteArray period_to_text(qint64 seconds);
// period of the current record of the second viewer's registry `master1`; empty while that
// table is not open.
QByteArray period_to_text();

} // namespace zelk
