// The Logger Status page's texts: the stop field for each status, the alarm line in both forms,
// the summary's memory, loop and stop lines, and the stop-date estimate.
#include "setup/logger_status.h"
#include "setup/stop_date.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Pins the exact wording and arithmetic of the status texts by feeding hand-built logger facts to
// free functions and comparing the strings that come back. A case starts from facts(), changes a
// few fields and passes the struct on, so no state is shared between tests and their order does
// not matter. Dates go through the format from day_first(), which fixes the day-month order and
// 24-hour clock the expected strings rely on. The logger's moments are lastprog plus an offset in
// seconds, whereas the stop-date estimate works from the computer's time or the chosen start.
DateTimeFormat day_first() {
    DateTimeFormat f;
    f.apply_codes(1, 2); // day-month-year, 24-hour clock
    return f;
}

// Offsets count in seconds from lastprog, 01/03/2024 10:00:00: start 60 gives 10:01:00 and stop
// 86400 the same time a day later. Many expected strings are computed from these numbers, so
// changing one here means recomputing them. The padded first alarm name lets the alarm tests show
// that blanks are trimmed.
LoggerStatusFacts facts(qint64 logstatus) {
    LoggerStatusFacts f;
    f.logtype = 60;
    f.logstatus = logstatus;
    f.period = 600;
    f.totsamples = 11;
    f.start = 60;
    f.stop = 86400;
    f.lastprog = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    f.alarm1name = "Pager   ";
    f.alarm2name = "Siren";
    return f;
}

TEST(StopFieldTest, CaptionAndValueForEachState) {
    const DateTimeFormat format = day_first();
    // The low bits of the status name the state, 0x80 stands for a stop time and 0x40 for stopping
    // when full, so 0xC1 has both and 0x01 neither. In these rows the value is shown exactly when
    // 0x80 is set, so the field can hold a date that stays hidden, as for 0x41.
    const struct {
        int status;
        qint64 stop;
        const char* state;
        const char* caption; // nullptr: the caption stays as it was
        const char* value;
        bool shown;
    } cases[] = {
        {0x03, 0, "Waiting for Start Trigger", "Stop", "Unknown", false},
        {0x83, 86400, "Waiting for Start Trigger", "Set to Stop", "02/03/2024 10:00:00", true},
        {0xC1, 86400, "Running to Stop Time or Full", "Set to Stop", "02/03/2024 10:00:00", true},
        {0x81, 86400, "Running Looping to Stop Time", "Set to Stop", "02/03/2024 10:00:00", true},
        {0x41, 86400, "Running to Full", nullptr, "02/03/2024 10:00:00", false},
        {0x01, 86400, "Running Looping", "No Stop Set", "", false},
        {0x02, 86400, "Waiting for Start on Time", nullptr, "02/03/2024 10:00:00", false},
        // The last sample: start 60 s + 10 periods.
        {0x80, 86400, "Stopped", "Stopped", "01/03/2024 11:41:00", true},
        {0x00, 86400, "Stopped", "Stopped", "01/03/2024 11:41:00", false},
    };
    for (const auto& c : cases) {
        LoggerStatusFacts f = facts(c.status);
        f.stop = c.stop;
        EXPECT_EQ(logger_status_texts(f, "ZN-5", format).status, c.state) << c.status;
        const std::optional<StopField> s = stop_field_rule(f, format);
        ASSERT_TRUE(s) << c.status;
        if (c.caption)
            EXPECT_EQ(s->caption, QByteArray(c.caption)) << c.status;
        else
            EXPECT_FALSE(s->caption) << c.status;
        EXPECT_EQ(s->value, c.value) << c.status;
        EXPECT_EQ(stop_value_shown(f), c.shown) << c.status;
    }
    // The older generation keeps what set-up showed: "Stop" and lastprog + stop.
    LoggerStatusFacts older = facts(3);
    // Type 25 gets no rule at all, so the caption and value from set-up stand, and the value shows
    // although status 3 lacks 0x80.
    older.logtype = 25;
    EXPECT_FALSE(stop_field_rule(older, format));
    EXPECT_TRUE(stop_value_shown(older));
    const StopField setup = stop_field_at_setup(older, format);
    EXPECT_EQ(setup.caption, QByteArray("Stop"));
    EXPECT_EQ(setup.value, "02/03/2024 10:00:00");
}

TEST(AlarmLineTest, ShortAndLongForms) {
    LoggerStatusFacts f = facts(0x41);
    // The top two bits are the alarms, 0x80 the first and 0x40 the second; the low six are
    // conditions 1 to 6. Here 0x01 and 0x04 give conditions 1 and 3, spaced in the long form and
    // run together as 13 in the short one.
    f.almstatus = 0x80 | 0x01 | 0x04;
    EXPECT_EQ(alarm_line_long(f, "unused"), "Pager Triggered, Condition 1 3 Active");
    EXPECT_EQ(alarm_line_short(f, "unused"), "Pager Activated ,13");
    // An alarm without any condition bit still gets the rest of its line, down to the short form's
    // bare comma.
    f.almstatus = 0x40;
    EXPECT_EQ(alarm_line_long(f, ""), "Siren Triggered, Condition Active");
    EXPECT_EQ(alarm_line_short(f, ""), "Siren Activated ,");
    f.almstatus = 0xC0 | 0x20;
    EXPECT_EQ(alarm_line_long(f, ""), "Pager Triggered, Siren Triggered, Condition 6 Active");
    f.almstatus = 0;
    EXPECT_EQ(alarm_line_long(f, ""), "No Alarm Conditions  ");
    EXPECT_EQ(alarm_line_short(f, ""), "No Alarm Conditions");
    // Waiting for the start condition: the condition in place of any alarm state.
    f = facts(0x04);
    // The alarm bit is set so that its absence from the text proves that status 4 takes over.
    f.almstatus = 0x80;
    EXPECT_EQ(alarm_line_long(f, "Water Temp is Above 25.00C"),
              "Waiting for Start Condition: Water Temp is Above 25.00C");
    EXPECT_EQ(alarm_line_short(f, "Water Temp is Above 25.00C"),
              "Waiting for Start Condition: Water Temp is Above 25.00C");
}

TEST(StatusTextsTest, ReadOnlyFields) {
    LoggerStatusFacts f = facts(0x41);
    f.firmware = 3.3;
    f.serialnum = "0001234";
    f.trips = 7;
    f.logtime = 3600;
    f.lpapp = "Zelk7     ";
    f.lpmajor = 7;
    f.lpminor = 2;
    const LoggerStatusTexts t = logger_status_texts(f, "ZN-5", day_first());
    EXPECT_EQ(t.firmware, "3.3");
    EXPECT_EQ(t.trips, "7");
    EXPECT_EQ(t.period, "00:10:00");
    EXPECT_EQ(t.last_started, "01/03/2024 10:00:00");
    EXPECT_EQ(t.log_time, "01/03/2024 11:00:00");
    EXPECT_EQ(t.start, "01/03/2024 10:01:00");
    EXPECT_EQ(last_started_by(f), "Zelk7 Ver 7.2");
    // The logger's clock 11:00:00, the computer's 10:59:30: the logger is 30 s ahead.
    EXPECT_EQ(pc_logger_time_diff(f, QDateTime(QDate(2024, 3, 1), QTime(10, 59, 30))), 30);
    EXPECT_EQ(pc_logger_time_diff(f, QDateTime(QDate(2024, 3, 1), QTime(11, 0, 5))), -5);
}

TEST(StatusSummaryTest, LoopsAndStops) {
    const DateTimeFormat format = day_first();
    // 32768 - 768 bytes of four-byte samples: N = 8000.
    LoggerStatusFacts f = facts(0x01);
    // Two loops are complete and the third is half done. A full memory takes 8000 x 600 s =
    // 4800000 s, or 55 days 13 h 20 min; the current loop began two of those after the start at
    // 10:01:00 and ends after the third.
    f.totsamples = 20000; // 2.5 x N
    const QByteArray looping = status_summary(f, 32000, 4, format);
    EXPECT_EQ(looping, "Logger is Running Looping\r"
                       "Logging Period is 00:10:00 hh:mm:ss\r"
                       "Logging Data Memory Size is 32000 bytes\r"
                       "Sample Size is 4 bytes\r"
                       "Total Samples to full memory is 8000 samples\r"
                       "Total Time to full memory is 55day:13hrs:20min\r"
                       "Logging started at 01/03/2024 10:01:00\r"
                       "The Current Sample is 20000\r"
                       "Logging has looped around memory 2 times\r"
                       "The current loop started at 20/06/2024 12:41:00\r"
                       "The current loop will finish at 15/08/2024 02:01:00\r");
    f.logstatus = 0x81;
    EXPECT_TRUE(status_summary(f, 32000, 4, format).contains("looped around memory 2 times"));
    f.logstatus = 0xC1; // to stop time or full: neither block
    const QByteArray either = status_summary(f, 32000, 4, format);
    EXPECT_TRUE(either.endsWith("Total Time to full memory is 55day:13hrs:20min\r"))
        << either.data();
    // Stopping when full has a date that can be foretold: the start plus one full memory, 01/03
    // 10:01:00 + 55 days 13 h 20 min.
    f.logstatus = 0x41;
    EXPECT_TRUE(status_summary(f, 32000, 4, format)
                    .endsWith("Logging started at 01/03/2024 10:01:00\r"
                              "Logging will stop at 25/04/2024 23:21:00\r"));
    // No reading logged, or a memory smaller than a sample: no counts that divide by them.
    EXPECT_TRUE(status_summary(f, 32000, 0, format).endsWith("so the memory never fills\r"));
    EXPECT_TRUE(status_summary(f, 3, 4, format).endsWith("cannot hold one sample\r"));
}

TEST(StopDateTest, BytesPerSampleAndTheEstimate) {
    // The first four ticks cost one byte each, doubled when the fifth is set: 1 x 2, 2 x 1 and 4 x
    // 2 add up to 12.
    const ModeTicks editors[] = {{true, false, false, false, true}, // 2
                                 {false, true, true, false, false}, // 2
                                 {true, true, true, true, true}};   // 8
    EXPECT_EQ(bytes_per_sample(editors), 12);
    const DateTimeFormat format = day_first();
    StopDateInputs in;
    in.bytes_per_sample = 4;
    in.data_memory = 32000;
    in.period = 60;
    in.now = QDateTime(QDate(2024, 3, 7), QTime(13, 5, 8));
    in.start_time = QDateTime(QDate(2024, 3, 8), QTime(0, 0, 0));
    in.logtype = 60;
    // 32000 / 4 = 8000 samples at 60 s last 5 days 13 h 20 min. The default option counts them
    // from now, 07/03 13:05:08, and ignores start_time.
    EXPECT_EQ(stop_date_estimate(in, format), QByteArray("13/03/2024 02:25:08"));
    in.option = StartOption::OnTime;
    EXPECT_EQ(stop_date_estimate(in, format), QByteArray("13/03/2024 13:20:00"));
    // The moment of a trigger or a condition cannot be known beforehand, so there is no estimate.
    in.option = StartOption::OnTrigger;
    EXPECT_FALSE(stop_date_estimate(in, format));
    in.option = StartOption::OnCondition;
    EXPECT_FALSE(stop_date_estimate(in, format));
    in.option = StartOption::Now;
    in.logtype = 20; // the older generation
    EXPECT_EQ(stop_date_estimate(in, format), QByteArray("13/03/2024 02:25:08 for 32K"));
    // Zero bytes per sample cannot be divided by; a message takes the place of the date, for the
    // older type too.
    in.bytes_per_sample = 0;
    EXPECT_EQ(stop_date_estimate(in, format), QByteArray(kNoReadingSelected));
}

} // namespace
} // namespace zelk
