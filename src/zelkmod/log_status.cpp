/*
 * Turns fields of the current master1 and master records into the texts of the status panel.
 * log_status_at_creation() makes the full set and log_status_refresh() overwrites it in place, so
 * the caller has to keep one LogStatusTexts between the calls for the stop text to last.
 */
#include "zelkmod/log_status.h"

#include "app/app.h"
#include "logger_model/logger_texts.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "zelkmod/zelk2_module.h"

#include <QLocale>

namespace zelk {

namespace {

// Dates follow the application's date-time format, numbers take their shortest form and anything
// else is trimmed text.
QByteArray field_text(const dbf::Table& t, const char* field) {
    const dbf::Value v = t.get(field);
    using Kind = dbf::Value::Kind;
    if (v.kind() == Kind::DateTime || v.kind() == Kind::Date)
        return to_cp1252(app().environment.date_time.datetime_text(v.datetime()));
    if (v.kind() == Kind::Number || v.kind() == Kind::Integer) return plain_number(v.number());
    return v.text().trimmed();
}

// lastprog plus `field` seconds as date-time text.
QByteArray after_lastprog(const dbf::Table& t, const char* field) {
    // A lastprog of 10:00:00 with 90 in the field gives 10:01:30; without a valid lastprog the
    // text is empty.
    const QDateTime lastprog = t.get("lastprog").datetime();
    if (!lastprog.isValid()) return {};
    return to_cp1252(
        app().environment.date_time.datetime_text(lastprog.addSecs(t.get(field).integer())));
}

void bound_and_times(const dbf::Table& m1, LogStatusTexts& s) {
    s.firmware = field_text(m1, "firmware");
    s.serialnum = field_text(m1, "serialnum");
    s.totsamples = field_text(m1, "totsamples");
    s.trips = field_text(m1, "trips");
    s.lastprog = field_text(m1, "lastprog");
    s.user = field_text(m1, "user");
    s.logtime = after_lastprog(m1, "logtime");
    s.start = after_lastprog(m1, "start");
}

} // namespace

QByteArray plain_number(double value) {
    // The shortest form has just enough digits to read back as the same double, so 2.1 does not
    // become 2.1000000000000001.
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

LogStatusTexts log_status_at_creation() {
    LogStatusTexts s;
    dbf::Table* m1 = zelk2_table("master1");
    if (m1 && !m1->eof()) {
        bound_and_times(*m1, s);
        s.stop = after_lastprog(*m1, "stop");
    }
    dbf::Table* master = zelk2_table("master");
    if (master && !master->eof()) s.period = periodtext(master->get("period").integer());
    s.type = "1";
    return s;
}

void log_status_refresh(LogStatusTexts& s) {
    dbf::Table* m1 = zelk2_table("master1");
    // With no current record the texts keep what they last showed.
    if (!m1 || m1->eof()) return;
    bound_and_times(*m1, s);
    s.period = plain_number(m1->get("period").number());
    s.status = plain_number(m1->get("logstatus").number());
    s.type = plain_number(m1->get("logtype").number());
}

} // namespace zelk
