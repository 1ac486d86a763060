/*
 * Builds the 172-byte time-zone record from a QTimeZone and reads it back into the tz_ publics.
 * time_zone_record() writes numbers, names and change dates at fixed offsets with the put_
 * helpers, and calc_time_zone() fetches them from the same offsets with StrToLong, Str2Word,
 * name_of and date_of. An offset changed on one side must be changed on the other. The record
 * starts as zeros, so whatever is not written reads as 0 or as an empty name.
 */
#include "app/time_zone.h"

#include "app/app.h"
#include "app/publics.h"
#include "platform/clock.h"

#include <QLocale>

#include <optional>

namespace zelk {

namespace {

constexpr int kNameChars = 32;

struct SystemTime {
    int year = 0, month = 0, dow = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

void put_u16(QByteArray& b, int offset, int value) {
    b[offset] = char(value & 0xff);
    b[offset + 1] = char((value >> 8) & 0xff);
}

void put_i32(QByteArray& b, int offset, qint64 value) {
    const quint32 u = quint32(qint32(value));
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((u >> (8 * i)) & 0xff);
}

void put_name(QByteArray& b, int offset, const QString& name) {
    // Room for 31 characters and the terminating zero.
    const QString cut = name.left(kNameChars - 1);
    for (int i = 0; i < cut.size(); ++i)
        put_u16(b, offset + 2 * i, cut.at(i).unicode());
}

void put_time(QByteArray& b, int offset, const SystemTime& t) {
    // The order of this list is the layout of the record: day of week stands before day.
    const int fields[] = {t.year, t.month, t.dow, t.day, t.hour, t.minute, t.second, t.msec};
    for (int i = 0; i < 8; ++i)
        put_u16(b, offset + 2 * i, fields[i]);
}

// The yearly rule of a change: the local time on the old offset, as the week of the month.
SystemTime rule_of(const QTimeZone& zone, const QDateTime& at_utc) {
    // The offset just before the change gives the clock time at which it happens. New York's
    // change at 07:00 UTC on 10 March 2024 has -5 hours before it, so the rule says 02:00.
    const int before = zone.offsetFromUtc(at_utc.addSecs(-1));
    const QDateTime local = at_utc.toOffsetFromUtc(before);
    const QDate d = local.date();
    SystemTime t;
    t.month = d.month();
    // Qt counts Sunday as 7, the record as 0. For the week, a day with no same weekday left in the
    // month is 5, the last: 31 March gives 5, while 10 March gives 9 / 7 + 1 = 2. The year stays
    // 0, which marks a yearly rule.
    t.dow = d.dayOfWeek() % 7;
    t.day = d.day() + 7 > d.daysInMonth() ? 5 : (d.day() - 1) / 7 + 1;
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    t.second = local.time().second();
    return t;
}

QByteArray name_of(QByteArrayView b, int offset) {
    QByteArray name;
    // Dropping the zero bytes turns UTF-16 Latin text into one byte per character and removes the
    // padding as well.
    for (int i = offset; i < offset + 2 * kNameChars && i < b.size(); ++i)
        if (b[i] != '\0') name += b[i];
    return name;
}

// The change date as the text mm/dd/yy, blanks, hh:mm:ss read month-day-year on a 24-hour
// clock: month 0, a year that does not fit two digits or an impossible date gives no date.
QDateTime date_of(QByteArrayView b, int offset) {
    const auto word = [&](int i) { return int(Str2Word(b.sliced(offset + 2 * i, 2))); };
    // A yearly rule has year 0 and a week number as its day, so March, week 2, 02:00 comes out as
    // 2 March 2000, 02:00.
    const int year = word(0), month = word(1), day = word(3);
    const QDate date(2000 + year, month, day);
    const QTime time(word(4), word(5), word(6));
    if (month == 0 || year >= 100 || !date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

} // namespace

qint64 StrToLong(QByteArrayView bytes) {
    quint32 u = 0;
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        u |= quint32(quint8(bytes[i])) << (8 * i);
    // The bytes are gathered unsigned and get their sign only here: C4 FF FF FF is 4294967236
    // unsigned and becomes -60.
    return qint64(qint32(u));
}

qint64 Str2Word(QByteArrayView bytes) {
    qint64 v = 0;
    for (int i = 0; i < 2 && i < bytes.size(); ++i)
        v |= qint64(quint8(bytes[i])) << (8 * i);
    return v;
}

TimeZoneRecord time_zone_record(const QTimeZone& zone, const QDateTime& at) {
    TimeZoneRecord record;
    QByteArray& b = record.bytes;
    const QDateTime now = at.toUTC();

    const int year = at.toTimeZone(zone).date().year();
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    std::optional<QTimeZone::OffsetData> to_standard, to_daylight;
    if (zone.hasTransitions()) {
        for (const QTimeZone::OffsetData& t : zone.transitions(from.addSecs(-1), to)) {
            // Keeps the changes to the calendar year, start included and end excluded. Of several
            // changes of one kind the first one counts.
            if (t.atUtc < from || t.atUtc >= to) continue;
            if (t.daylightTimeOffset == 0 && !to_standard) to_standard = t;
            if (t.daylightTimeOffset != 0 && !to_daylight) to_daylight = t;
        }
    }
    const bool has_rule = to_standard && to_daylight;

    const qint64 standard_offset = zone.standardTimeOffset(now);
    // Qt counts offsets east of UTC as positive, the record counts minutes from local time to UTC:
    // -18000 seconds becomes 300, and 3600 becomes -60.
    put_i32(b, 0, -standard_offset / 60);
    const QLocale locale(QLocale::English);
    put_name(b, 4, zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName, locale));
    put_name(b, 88, zone.displayName(QTimeZone::DaylightTime, QTimeZone::LongName, locale));
    put_i32(b, 84, 0);
    // With only one kind of change both dates stay zero and the result stays 0; the names are
    // written all the same.
    if (has_rule) {
        put_time(b, 68, rule_of(zone, to_standard->atUtc));
        put_time(b, 152, rule_of(zone, to_daylight->atUtc));
        put_i32(b, 168, -qint64(to_daylight->daylightTimeOffset) / 60);
        record.result = zone.isDaylightTime(now) ? 2 : 1;
    }
    return record;
}

void calc_time_zone(Publics& p, const TimeZoneRecord& record) {
    const QByteArrayView b(record.bytes);
    // The slices below need the full length, so a shorter record leaves the publics untouched.
    if (b.size() < kTimeZoneRecordSize) return;
    const auto word = [&](int offset) { return Str2Word(b.sliced(offset, 2)); };
    p.tz_bias = StrToLong(b.sliced(0, 4));
    p.tz_standardname = name_of(b, 4);
    p.tz_standardmonth = word(68 + 2);
    p.tz_standarddow = word(68 + 4);
    p.tz_standardwom = word(68 + 6);
    p.tz_standarddate = date_of(b, 68);
    p.tz_standardbias = StrToLong(b.sliced(84, 4));
    p.tz_daylightname = name_of(b, 88);
    p.tz_daylightmonth = word(152 + 2);
    p.tz_daylightdow = word(152 + 4);
    p.tz_daylightwom = word(152 + 6);
    p.tz_daylightdate = date_of(b, 152);
    p.tz_daylightbias = StrToLong(b.sliced(168, 4));
    // Result 0 leaves tz_currentname as it was.
    if (record.result == 1)
        p.tz_currentname = p.tz_standardname;
    else if (record.result == 2)
        p.tz_currentname = p.tz_daylightname;
}

void calc_time_zone() {
    App& a = app();
    calc_time_zone(a.publics, time_zone_record(QTimeZone::systemTimeZone(), a.clock().now()));
}

} // namespace zelk
