// log_status of the second viewer: the read-only status panel of the current master1 record.
// Firmware, serial number, samples, trips, last start and logger ID follow the record; log
// time and start are worked out from lastprog on creation and on each refresh; period, status
// and type show as plain numbers once refreshed; the stop box keeps what it showed when the
// panel was made, under the label "Stop".
#pragma once

#include <QByteArray>

namespace zelk {

struct LogStatusTexts {
    QByteArray firmware, serialnum, totsamples, trips, lastprog, user; // the bound boxes
    QByteArray logtime, start, stop;
    QByteArray period, status, type;
};

// The shortest decimal text of a value: 600 gives "600", 2.5 "2.5".
QByteArray plain_number(double value);

// The panel as it is made: the period as h:m:s of the current `master` record, no status, the
// type 1.
LogStatusTexts log_status_at_creation();
// A refresh: everything from the current master1 record but the stop box.
void log_status_refresh(LogStatusTexts& texts);

} // namespace zelk
