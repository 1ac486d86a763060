/*
 * Keeps a value as a kind tag plus one payload and converts between kinds when it is read. Dates
 * are Julian days and date-times are milliseconds since 1970, both in the same integer member, so
 * a reader must look at the kind before it interprets the number. A conversion with no meaning
 * gives an empty, zero, false or invalid result rather than an error.
 */
#include "platform/dbf/value.h"

#include <cmath>

namespace zelk::dbf {

namespace {
constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kJulianDay1970 = 2440588;

// Rounds toward minus infinity, where the division of C++ truncates toward zero. One millisecond
// before 1970 gives -1 / 86400000 = 0, corrected to day -1, which is 1969-12-31.
qint64 floor_div(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
} // namespace

Value::Value(const QDate& date) {
    if (date.isValid()) {
        kind_ = Kind::Date;
        integer_ = date.toJulianDay();
    }
}

Value::Value(const QDateTime& datetime) {
    if (datetime.isValid()) {
        kind_ = Kind::DateTime;
        integer_ = (datetime.date().toJulianDay() - kJulianDay1970) * kMsecsPerDay +
                   datetime.time().msecsSinceStartOfDay();
    }
}

Value Value::from_msecs(qint64 msecs) {
    Value v;
    v.kind_ = Kind::DateTime;
    v.integer_ = msecs;
    return v;
}

bool operator==(const Value& a, const Value& b) {
    // No conversion takes place: Integer 1 and Number 1.0 are unequal, and so are a Date and the
    // DateTime of its midnight.
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
    case Value::Kind::Null:
        return true;
    case Value::Kind::Text:
        return a.text_ == b.text_;
    case Value::Kind::Number:
        return a.number_ == b.number_;
    case Value::Kind::Logical:
        return a.logical_ == b.logical_;
    // Integer, Date and DateTime all keep their payload in integer_.
    default:
        return a.integer_ == b.integer_;
    }
}

QByteArray Value::text() const {
    switch (kind_) {
    case Kind::Null:
        return {};
    case Kind::Text:
        return text_;
    case Kind::Number:
        return QByteArray::number(number_, 'g', 15);
    case Kind::Integer:
        return QByteArray::number(integer_);
    case Kind::Logical:
        return logical_ ? "T" : "F";
    case Kind::Date:
        return date().toString(u"yyyyMMdd").toLatin1();
    case Kind::DateTime:
        // Milliseconds are dropped here, so two unequal date-times can give the same text.
        return datetime().toString(u"yyyyMMddHHmmss").toLatin1();
    }
    return {};
}

double Value::number() const {
    switch (kind_) {
    case Kind::Number:
        return number_;
    case Kind::Integer:
        return double(integer_);
    case Kind::Logical:
        return logical_ ? 1.0 : 0.0;
    case Kind::Text: {
        bool ok = false;
        const double d = text_.trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

qint64 Value::integer() const {
    if (kind_ == Kind::Integer) return integer_;
    const double d = number();
    // The limit lies just below 2^63 (about 9.22e18), so llround cannot overflow; NaN and
    // infinities also give 0. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return 0;
    return qint64(std::llround(d));
}

bool Value::logical() const {
    switch (kind_) {
    case Kind::Logical:
        return logical_;
    case Kind::Text: {
        const QByteArray t = text_.trimmed();
        // Only the first character counts, so "Yes" is true as well.
        return !t.isEmpty() && QByteArray("TtYy").contains(t.at(0));
    }
    case Kind::Number:
    case Kind::Integer:
        return number() != 0.0;
    default:
        return false;
    }
}

QDate Value::date() const {
    switch (kind_) {
    case Kind::Date:
        return QDate::fromJulianDay(integer_);
    case Kind::DateTime:
        return QDate::fromJulianDay(floor_div(integer_, kMsecsPerDay) + kJulianDay1970);
    case Kind::Text:
        return QDate::fromString(QString::fromLatin1(text_.trimmed()), u"yyyyMMdd");
    default:
        return {};
    }
}

QDateTime Value::datetime() const {
    switch (kind_) {
    case Kind::DateTime: {
        // The floored day leaves a remainder of 0 to 86399999, which fits an int and is a valid
        // time of day, also before 1970.
        const qint64 day = floor_div(integer_, kMsecsPerDay);
        return QDateTime(QDate::fromJulianDay(day + kJulianDay1970),
                         QTime::fromMSecsSinceStartOfDay(int(integer_ - day * kMsecsPerDay)),
                         Qt::UTC);
    }
    case Kind::Date:
        return QDateTime(date(), QTime(0, 0), Qt::UTC);
    default:
        return {};
    }
}

qint64 Value::msecs() const {
    switch (kind_) {
    case Kind::DateTime:
        return integer_;
    case Kind::Date:
        return (integer_ - kJulianDay1970) * kMsecsPerDay;
    default:
        return 0;
    }
}

} // namespace zelk::dbf
