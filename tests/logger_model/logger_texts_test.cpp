/*
 * Checks the texts shown for logger status, periods, long times, hours and logger names. The
 * status wording depends on the type's generation, which is either passed in or read from the
 * current master record, so only that second form needs the application fixture. The remaining
 * functions work from their arguments alone.
 */
#include "app_fixture.h"
#include "logger_model/logger_texts.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(LoggerTexts, StatusOfTheCurrentGeneration) {
    // The low three bits give the state, and for a running logger 64 adds the stop when full and
    // 128 the stop time: 193 = 128 + 64 + 1 has both.
    const struct {
        qint64 status;
        const char* text;
    } cases[] = {
        {3, "Waiting for Start Trigger"},
        {193, "Running to Stop Time or Full"},
        {129, "Running Looping to Stop Time"},
        {65, "Running to Full"},
        {1, "Running Looping"},
        {0, "Stopped"},
        {4, "Waiting for Start Condition"},
        {6, "Waiting for Start on Time"},
        {56, "Stopped"}, // bits 3 to 5 do not matter
    };
    for (const auto& c : cases)
        EXPECT_EQ(statustext(c.status, 60), c.text) << c.status;
}

TEST(LoggerTexts, StatusOfTheOlderGeneration) {
    EXPECT_EQ(statustext(19, 20), "Running"); // 19 modulo 16 is 3
    EXPECT_EQ(statustext(0, 49), "Stopped");
    EXPECT_EQ(statustext(1, 10), "Start on Time");
    EXPECT_EQ(statustext(2, 10), "Start on Trigger");
    // A code without a wording gives an empty text, not a default.
    EXPECT_EQ(statustext(5, 10), "");
}

class StatusFromRegistry : public test::AppTest {};

TEST_F(StatusFromRegistry, FamilyComesFromTheCurrentMasterRecord) {
    tables_->add_record("master", {{"logtype", 20.0}});
    EXPECT_EQ(statustext(3), "Running");
    // The type is read at each call, so the same status 3 changes its meaning with the record.
    tables_->replace("master", "logtype", 60.0);
    EXPECT_EQ(statustext(3), "Waiting for Start Trigger");
}

TEST(LoggerTexts, Periods) {
    EXPECT_EQ(periodtext(60), "00:01:00");
    EXPECT_EQ(periodtext(5400), "01:30:00");
    // Whole days are dropped: 86400 seconds show as zero, and 90000 as the one hour left over.
    EXPECT_EQ(periodtext(86400), "00:00:00");
    EXPECT_EQ(periodtext(90000), "01:00:00");
    EXPECT_EQ(periodtext(0), "00:00:00");
}

TEST(LoggerTexts, LongTimes) {
    // A unit is split only when it is exceeded, so 3600 stays 60min and 86400 stays 24hrs. 90000
    // is one day and 3600 seconds, hence 1day:60min, but two full days give 2day.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, ""},
        {59, "59sec"},
        {60, "60sec"},
        {3600, "60min"},
        {3600 + 61, "1hrs:1min:1sec"},
        {86400, "24hrs"},
        {90000, "1day:60min"},
        {90000 + 61, "1day:1hrs:1min:1sec"},
        {172800, "2day"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(longtimetotext(c.seconds), c.text) << c.seconds;
}

TEST(LoggerTexts, OlderFamilies) {
    EXPECT_FALSE(isZN(22));
    EXPECT_TRUE(isKW(22));
    for (qint64 t : {17, 21, 23, 25})
        EXPECT_TRUE(isZN(t)) << t;
    for (qint64 t : {0, 8, 16})
        EXPECT_TRUE(isKW(t)) << t;
    for (qint64 t : {26, 49, 50, 100}) {
        EXPECT_FALSE(isZN(t)) << t;
        EXPECT_FALSE(isKW(t)) << t;
    }
}

TEST(LoggerIdText, UpToTheFirstZeroByte) {
    // The length is given because a plain literal would end at the first zero byte. The blank
    // before that byte is trimmed as well.
    EXPECT_EQ(logger_id_text(QByteArray("Shed 4 \0\0\0 x", 11)), "Shed 4");
    EXPECT_EQ(logger_id_text("Cold Room 2   "), "Cold Room 2");
    EXPECT_EQ(logger_id_text(QByteArray(60, '\0')), "");
}

TEST(HourMinutes, Texts) {
    // 123.5 shows that hours are not cut to two digits or turned into days.
    const struct {
        double hours;
        const char* text;
    } cases[] = {
        {1.5, "01hr 30min"},    {0.25, "00hr 15min"},   {12, "12hr 00min"},    {0, "00hr 00min"},
        {1.9999, "02hr 00min"}, {123.5, "123hr 30min"}, {-1.5, "-01hr 30min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(min_to_real_hourmin(c.hours), c.text) << c.hours;
}

} // namespace
} // namespace zelk
