/*
 * Checks the time zone values in Publics in two steps: time_zone_record packs a QTimeZone at a
 * given moment into a byte record, and calc_time_zone unpacks that record into the tz_ fields.
 * Most tests run both steps on real zones; the last one writes bytes by hand to pin offsets and
 * byte order. The record's result tells which name is current: 1 standard, 2 daylight, 0 none.
 */
#include "app/publics.h"
#include "app/time_zone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. result may be left
// out when a test does not need it.
Publics read_zone(const char* id, const QDateTime& at, int* result = nullptr) {
    const QTimeZone zone(id);
    EXPECT_TRUE(zone.isValid()) << id;
    const TimeZoneRecord record = time_zone_record(zone, at);
    EXPECT_EQ(record.bytes.size(), kTimeZoneRecordSize);
    if (result) *result = record.result;
    Publics p;
    calc_time_zone(p, record);
    return p;
}

// Fixed in UTC, so the moment does not depend on the zone of the test machine.
QDateTime utc(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC);
}

TEST(TimeZone, BerlinRuleInWinterAndSummer) {
    int result = 0;
    const Publics winter = read_zone("Europe/Berlin", utc(2024, 1, 15), &result);
    EXPECT_EQ(result, 1);
    // The bias is the number of minutes added to local time to get UTC, so one hour ahead gives
    // -60.
    EXPECT_EQ(winter.tz_bias, -60);
    EXPECT_EQ(winter.tz_standardbias, 0);
    EXPECT_EQ(winter.tz_daylightbias, -60);
    // Back to standard time on the last Sunday of October at 03:00 summer time...
    EXPECT_EQ(winter.tz_standardmonth, 10);
    EXPECT_EQ(winter.tz_standardwom, 5);
    EXPECT_EQ(winter.tz_standarddow, 0);
    // The day here is the week number 5, which means the last Sunday, and not 5 October.
    EXPECT_EQ(winter.tz_standarddate, QDateTime(QDate(2000, 10, 5), QTime(3, 0)));
    // ... and to summer time on the last Sunday of March at 02:00.
    EXPECT_EQ(winter.tz_daylightmonth, 3);
    EXPECT_EQ(winter.tz_daylightwom, 5);
    EXPECT_EQ(winter.tz_daylightdow, 0);
    EXPECT_EQ(winter.tz_daylightdate, QDateTime(QDate(2000, 3, 5), QTime(2, 0)));
    EXPECT_FALSE(winter.tz_standardname.isEmpty());
    EXPECT_EQ(winter.tz_currentname, winter.tz_standardname);

    const Publics summer = read_zone("Europe/Berlin", utc(2024, 7, 1), &result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(summer.tz_bias, -60); // the bias stays the standard one
    EXPECT_EQ(summer.tz_currentname, summer.tz_daylightname);
}

TEST(TimeZone, TwelveHoursAheadWithDaylightSaving) {
    const Publics p = read_zone("Pacific/Auckland", utc(2024, 7, 1));
    // Twelve hours ahead gives minus 12 times 60; daylight saving is kept apart in the next field.
    EXPECT_EQ(p.tz_bias, -720);
    EXPECT_EQ(p.tz_daylightbias, -60);
    EXPECT_EQ(p.tz_standardmonth, 4);
    EXPECT_EQ(p.tz_daylightmonth, 9);
}

TEST(TimeZone, FirstSundayRuleAndWesternBias) {
    const Publics p = read_zone("America/New_York", utc(2024, 1, 15));
    EXPECT_EQ(p.tz_bias, 300);
    EXPECT_EQ(p.tz_standardmonth, 11);
    EXPECT_EQ(p.tz_standardwom, 1);
    EXPECT_EQ(p.tz_daylightmonth, 3);
    EXPECT_EQ(p.tz_daylightwom, 2);
    EXPECT_EQ(p.tz_daylightdate, QDateTime(QDate(2000, 3, 2), QTime(2, 0)));
}

TEST(TimeZone, ZoneWithoutDaylightSavingHasNoDatesAndNoCurrentName) {
    int result = -1;
    const Publics p = read_zone("Asia/Tokyo", utc(2024, 7, 1), &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p.tz_bias, -540);
    EXPECT_EQ(p.tz_standardmonth, 0);
    EXPECT_EQ(p.tz_daylightmonth, 0);
    EXPECT_TRUE(p.tz_standarddate.isNull());
    EXPECT_TRUE(p.tz_daylightdate.isNull());
    EXPECT_TRUE(p.tz_currentname.isEmpty());
}

TEST(TimeZone, RecordFieldsAsStored) {
    TimeZoneRecord record;
    // Numbers are stored with the lowest byte first, so 00000080 reads as 0x80000000, the smallest
    // 32-bit integer. Replacing bytes by the same count keeps the later offsets in place.
    record.bytes.replace(0, 4, QByteArray::fromHex("00000080"));
    record.bytes.replace(168, 4, QByteArray::fromHex("ffffffff"));
    record.bytes.replace(4, 6, QByteArray("A\0b\0C\0", 6));
    // A standard date with a year beyond two digits is no date.
    record.bytes.replace(68, 8, QByteArray::fromHex("64000a0000000500"));
    record.result = 1;
    Publics p;
    calc_time_zone(p, record);
    EXPECT_EQ(p.tz_bias, -2147483648LL);
    EXPECT_EQ(p.tz_daylightbias, -1);
    EXPECT_EQ(p.tz_standardname, "AbC");
    EXPECT_EQ(p.tz_currentname, "AbC");
    EXPECT_EQ(p.tz_standardmonth, 10);
    EXPECT_TRUE(p.tz_standarddate.isNull());

    EXPECT_EQ(StrToLong(QByteArray::fromHex("ffffffff")), -1);
    EXPECT_EQ(StrToLong(QByteArray::fromHex("01000000")), 1);
    // The second byte counts 256 times, so 1 + 512 = 513; a single byte is read as the low one,
    // giving 255.
    EXPECT_EQ(Str2Word(QByteArray::fromHex("0102")), 513);
    EXPECT_EQ(Str2Word(QByteArray::fromHex("ff")), 255);
}

} // namespace
} // namespace zelk
