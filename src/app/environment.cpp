/*
 * Turns the options' two codes into Qt patterns, and uses the same patterns to show and to parse,
 * so a shown text can be read back while the format stays the same. Invalid dates and times show
 * as empty texts.
 */
#include "app/environment.h"

namespace zelk {

void DateTimeFormat::apply_codes(qint64 dateformat, qint64 timeformat) {
    // The enum values equal the codes, so a checked code is cast directly; codes (1, 0) change
    // only the date order.
    if (dateformat == 1 || dateformat == 2) order = DateOrder(dateformat);
    if (timeformat == 1 || timeformat == 2) hours = ClockHours(timeformat);
}

QString DateTimeFormat::date_pattern() const {
    return order == DateOrder::DayMonthYear ? QStringLiteral("dd/MM/yyyy")
                                            : QStringLiteral("MM/dd/yyyy");
}

QString DateTimeFormat::time_pattern() const {
    // AP switches hh to twelve hours: 15:04:05 shows as 03:04:05 PM.
    return hours == ClockHours::Twelve ? QStringLiteral("hh:mm:ss AP") : QStringLiteral("HH:mm:ss");
}

QString DateTimeFormat::date_text(const QDate& date) const {
    return date.isValid() ? date.toString(date_pattern()) : QString();
}

QString DateTimeFormat::time_text(const QTime& time) const {
    return time.isValid() ? time.toString(time_pattern()) : QString();
}

QString DateTimeFormat::datetime_text(const QDateTime& datetime) const {
    if (!datetime.isValid()) return {};
    return date_text(datetime.date()) + QLatin1Char(' ') + time_text(datetime.time());
}

QDate DateTimeFormat::parse_date(const QString& text) const {
    return QDate::fromString(text.trimmed(), date_pattern());
}

QDateTime DateTimeFormat::parse_datetime(const QString& text) const {
    return QDateTime::fromString(text.trimmed(),
                                 date_pattern() + QLatin1Char(' ') + time_pattern());
}

} // namespace zelk
