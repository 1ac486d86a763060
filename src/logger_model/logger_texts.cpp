/*
 * Turns logger values into display text, and a typed ID into its fixed-width field. The results
 * depend on the arguments alone, except for the one-argument statustext(), which takes the logger
 * type from the current master record.
 */
#include "logger_model/logger_texts.h"

#include "app/app.h"
#include "app/table_access.h"

#include <QTime>

#include <cmath>

namespace zelk {

QByteArray statustext(qint64 status, qint64 logtype) {
    if (is_older_generation(logtype)) {
        // Only the low four bits of a non-negative status count here, so 19 reads as 3, "Running".
        switch (status % 16) {
        case 0:
            return "Stopped";
        case 1:
            return "Start on Time";
        case 2:
            return "Start on Trigger";
        case 3:
            return "Running";
        default:
            return {};
        }
    }
    const auto bit = [status](int n) { return (status >> n) & 1; };
    // With bit 0 set, bit 1 has to be tested before the running states: status 65 (bits 0 and 6)
    // is "Running to Full", but 67 is still waiting for its trigger.
    if (bit(0)) {
        if (bit(1)) return "Waiting for Start Trigger";
        if (bit(7)) return bit(6) ? "Running to Stop Time or Full" : "Running Looping to Stop Time";
        return bit(6) ? "Running to Full" : "Running Looping";
    }
    if (bit(1)) return "Waiting for Start on Time";
    if (bit(2)) return "Waiting for Start Condition";
    return "Stopped";
}

QByteArray statustext(qint64 status) {
    return statustext(status, app().tables().field("master", "logtype").toLongLong());
}

QByteArray periodtext(qint64 seconds) {
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again: -1 becomes 86399, "23:59:59".
    const qint64 of_day = ((seconds % 86400) + 86400) % 86400;
    return QTime(0, 0).addSecs(int(of_day)).toString(QStringLiteral("HH:mm:ss")).toLatin1();
}

QByteArray longtimetotext(double seconds) {
    QByteArrayList parts;
    double rest = seconds;
    const struct {
        double unit;
        const char* name;
    } units[] = {{86400, "day"}, {3600, "hrs"}, {60, "min"}};
    for (const auto& u : units) {
        // Each unit leaves its remainder to the next: 90061 gives "1day:1hrs:1min:1sec".
        if (rest > u.unit) {
            parts << QByteArray::number(qint64(std::floor(rest / u.unit))) + u.name;
            rest = std::fmod(rest, u.unit);
        }
    }
    // The cast drops the fraction, so a rest of 0.5 is written as "0sec".
    if (rest != 0) parts << QByteArray::number(qint64(rest)) + "sec";
    return parts.join(':');
}

QByteArray min_to_real_hourmin(double hours) {
    const bool negative = hours < 0;
    // Splitting the magnitude keeps the hours right below zero: the floor of -1.5 would be -2,
    // while this gives "-01hr 30min".
    const double magnitude = std::fabs(hours);
    qint64 whole = qint64(std::floor(magnitude));
    qint64 minutes = std::llround((magnitude - double(whole)) * 60);
    if (minutes == 60) {
        ++whole;
        minutes = 0;
    }
    return (negative ? "-" : "") + QByteArray::number(whole).rightJustified(2, '0') + "hr " +
           QByteArray::number(minutes).rightJustified(2, '0') + "min";
}

QByteArray logger_id_text(const QByteArray& user) {
    const qsizetype end = user.indexOf('\0');
    // trimmed() strips leading blanks as well as trailing ones.
    return (end < 0 ? user : user.left(end)).trimmed();
}

QByteArray logger_id_field(const QByteArray& typed) {
    // The last argument cuts longer text to 60; without it such text would come back whole.
    return typed.leftJustified(60, ' ', true);
}

} // namespace zelk
