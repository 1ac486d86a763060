/*
 * Puts a logger type and a logging period into words. Each has a worker that takes its value
 * directly and an overload that fetches the value from the shared tables, coping with tables that
 * are not open.
 */
#include "setup/logger_words.h"

#include "app/tables.h"

namespace zelk {

namespace {

QByteArray two_digits(qint64 n) {
    // Pads but does not cut, so 100 hours stay "100".
    return QByteArray::number(n).rightJustified(2, '0');
}

QByteArray unknown_type(qint64 code) {
    return "Logge Type " + QByteArray::number(code) + " UNKNOWN?";
}

} // namespace

QByteArray logtype_to_longwords(dbf::Table& logtype, qint64 code) {
    // If the column is missing the search is skipped and the table stays where it was. A
    // successful locate leaves the table on the match, which the descript read below relies on.
    const int field = logtype.field_index("logtypenum");
    const bool found = field >= 0 && logtype.locate([field, code](const dbf::RecordView& r) {
        return qint64(r.number(field)) == code;
    });
    if (found) return logtype.get("descript").text().trimmed();
    return unknown_type(code);
}

QByteArray logtype_to_longwords() {
    Tables* tables = shared_tables();
    dbf::Table* logtype = tables ? tables->table("logtype") : nullptr;
    dbf::Table* master = tables ? tables->table("master") : nullptr;
    // With no master table the code is 0, which is still looked up when logtype is open.
    const qint64 code = master ? master->get("logtype").integer() : 0;
    if (!logtype) return unknown_type(code);
    tables->select("logtype");
    return logtype_to_longwords(*logtype, code);
}

QByteArray period_to_text(qint64 p) {
    const QByteArray n = QByteArray::number(p);
    // Zero and negative periods end here too, and 1 gives "1 seconds".
    if (p < 60) return n + " seconds";
    if (p == 60) return "One minute";
    if (p < 120) return "One minute " + QByteArray::number(p - 60) + " seconds";
    if (p < 3600) {
        const QByteArray minutes = QByteArray::number(p / 60) + " minutes ";
        return p % 60 == 0 ? minutes : minutes + QByteArray::number(p % 60) + " seconds";
    }
    if (p == 3600) return "1 hour";
    // 7325 seconds give "02:02:05": 7325 / 60 is 122 minutes, of which % 60 leaves 2.
    return two_digits(p / 3600) + ":" + two_digits(p / 60 % 60) + ":" + two_digits(p % 60);
}

QByteArray period_to_text() {
    Tables* tables = shared_tables();
    dbf::Table* master1 = tables ? tables->table("master1") : nullptr;
    if (!master1 || master1->eof()) return {};
    return period_to_text(master1->get("period").integer());
}

} // namespace zelk
