// The rules of the Start Logger and Download pages on their own: the period picker's hours,
// the sub-interval, the firmware rule, the trip count, the status bytes, the averaging-time
// entry, the checks that refuse a start, the range the logger holds and the quick selects.
#include "setup/download_range.h"
#include "setup/start_logger.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// A fixed "now" from which the tests build their moments, so that limits of a single second can be
// checked without the real clock. The rules are free functions that take the user's choices, the
// logger type and the firmware version and return a value, an enabling or a message box. Empty
// results mean that nothing has to be changed, refused or asked. The start rules come first, from
// the entry fields through the status bytes to the refusals and the restart warning; the download
// rules then deal with ranges of sample numbers.
const QDateTime kNow(QDate(2024, 3, 7), QTime(13, 5, 8));

TEST(StartRules, PeriodHoursSubIntervalsAndPickers) {
    // Hours stay within 0 to 9. A step up from 9 arrives as 10 and becomes 0; a wrap down from 0
    // arrives as 23 and becomes 9.
    for (const auto& [typed, becomes] :
         {std::pair{9, 9}, {10, 0}, {11, 0}, {12, 9}, {23, 9}, {0, 0}})
        EXPECT_EQ(period_hour(typed), becomes) << typed;
    // Neighbouring periods pin the steps: 59 and 60 go from 5 to 10, 299 and 300 from 15 to 30,
    // 599 and 600 from 30 to 60.
    const std::pair<qint64, int> subs[] = {{9, 1},    {25, 2},   {35, 5},   {59, 5},   {60, 10},
                                           {119, 10}, {299, 15}, {300, 30}, {599, 30}, {600, 60}};
    for (const auto& [period, sub] : subs)
        EXPECT_EQ(avgsubint_for_period(period), sub) << period;
    EXPECT_EQ(subinterval_list(12), "1,2,3,4,6,12");
    // 300 and 600 also divide 600, but the list ends at 200, in line with the refusal of a
    // sub-interval of 256 further down.
    EXPECT_EQ(subinterval_list(600).split(',').last(), "200");
    // 255 to the fourth power, not 2 to the 32nd minus 1.
    EXPECT_FALSE(pulled_back_moment(kNow.addSecs(kFarthestMomentSeconds), kNow));
    EXPECT_EQ(pulled_back_moment(kNow.addSecs(kFarthestMomentSeconds + 1), kNow),
              kNow.addSecs(4228250625));
    // The first code picks the date order, 1 for day first and 2 for month first; the second picks
    // the clock, 1 for 12 hours with AP and 2 for 24 hours.
    EXPECT_EQ(start_picker_format(1, 1), "dd/MM/yyyy hh.mm.ss AP");
    EXPECT_EQ(start_picker_format(1, 2), "dd/MM/yyyy HH.mm.ss");
    EXPECT_EQ(start_picker_format(2, 2), "MM/dd/yyyy HH.mm.ss");
}

TEST(StartRules, OptionsAndTheAveragingEntryByType) {
    // For type 60 the trigger needs both the flag and firmware above 3.0, while the stop group is
    // there even without the flag at 1.0. Type 25 gets neither.
    EXPECT_FALSE(start_enabling(25, true, 3.3).trigger);
    EXPECT_FALSE(start_enabling(25, true, 3.3).stop_group);
    EXPECT_TRUE(start_enabling(60, true, 3.1).trigger);
    EXPECT_FALSE(start_enabling(60, true, 3.0).trigger);
    EXPECT_FALSE(start_enabling(60, false, 3.3).trigger);
    EXPECT_TRUE(start_enabling(60, false, 1.0).stop_group);
    // The start condition needs a type of at least 50 and firmware above 3.0; either one alone is
    // not enough.
    EXPECT_TRUE(condition_enabled(50, 3.1));
    EXPECT_FALSE(condition_enabled(49, 3.3));
    EXPECT_FALSE(condition_enabled(120, 3.0));

    // Types 54 and 72 choose the caption by the code on channel 4, and a code such as 7 hides the
    // entry. Type 101 looks at channel 10 instead, so its 50 on channel 4 has no effect. Types 100
    // and 120 have a fixed caption, and without hast1ave nothing is shown.
    const struct {
        qint64 type;
        bool hast1ave;
        qint64 ch4, ch10;
        bool shown;
        const char* caption;
        bool one;
    } cases[] = {
        {120, false, 0, 0, false, "", false},
        {100, true, 0, 0, true, "Wind Speed Average Time", false},
        {54, true, 24, 0, true, "Wind Speed Average Time", true},
        {72, true, 50, 0, true, "Pulse Channel Average Time", true},
        {54, true, 61, 0, true, "Freq Channel Average Time", true},
        {54, true, 7, 0, false, "", false},
        {101, true, 50, 61, true, "Freq Channel Average Time", true}, // by channel 10
        {120, true, 0, 0, true, "Timer 1 Average time", false},
    };
    for (const auto& c : cases) {
        const AveragingEntry e = averaging_entry(c.type, c.hast1ave, c.ch4, c.ch10);
        EXPECT_EQ(e.shown, c.shown) << c.type << " " << c.ch4;
        EXPECT_EQ(e.caption, c.caption) << c.type << " " << c.ch4;
        EXPECT_EQ(e.zero_becomes_one, c.one) << c.type << " " << c.ch4;
    }
}

TEST(StartRules, FirmwareRuleTripsAndStatusBytes) {
    // Type 60 or 99 with firmware 1.8 gets 65536 added once the offset reaches 32768: 40000 +
    // 65536 = 105536. One less, 32767, stays as it is, as does any offset here with firmware 1.9
    // or with type 120 or 25.
    EXPECT_EQ(firmware_offset(40000, 60, 1.8), 105536);
    EXPECT_EQ(firmware_offset(32768, 99, 1.8), 98304);
    EXPECT_EQ(firmware_offset(40000, 60, 1.9), 40000);
    EXPECT_EQ(firmware_offset(40000, 120, 1.8), 40000);
    EXPECT_EQ(firmware_offset(40000, 25, 1.2), 40000);
    EXPECT_EQ(firmware_offset(32767, 60, 1.8), 32767);
    EXPECT_EQ(next_trips(1), 2);
    EXPECT_EQ(next_trips(254), 255);
    // The count goes from 255 back to 1, so it never returns to 0.
    EXPECT_EQ(next_trips(255), 1);

    // The option gives the low bits, 2 for both Now and OnTime, 3 for the trigger and 4 for the
    // condition. The first flag adds 64 and the second 128, so 195 is 3 + 64 + 128.
    EXPECT_EQ(start_status(StartOption::Now, true, false), 66);
    EXPECT_EQ(start_status(StartOption::OnTime, false, true), 130);
    EXPECT_EQ(start_status(StartOption::OnTrigger, true, true), 195);
    EXPECT_EQ(start_status(StartOption::OnCondition, false, false), 4);
    // Older types start from 3 for Now and 1 for OnTime, then add bits for the channel's modes:
    // 0x02 adds 64 on types 10 and 11, and 0x0C adds 48 on type 10 only. So 51 is 3 + 48 and 67 is
    // 3 + 64.
    EXPECT_EQ(older_start_status(10, StartOption::Now, 0x0C), 51);
    EXPECT_EQ(older_start_status(10, StartOption::OnTime, 0x01), 1);
    EXPECT_EQ(older_start_status(10, StartOption::Now, 0x02), 67);
    EXPECT_EQ(older_start_status(11, StartOption::Now, 0x02), 67);
    EXPECT_EQ(older_start_status(11, StartOption::Now, 0x0C), 3);
    EXPECT_EQ(older_start_status(20, StartOption::Now, 0x02), 3);
}

// A start that would reach the logger as nonsense is refused before anything changes.
TEST(StartRules, ChecksThatRefuseAStart) {
    // Each row alters a copy of this base, which is itself accepted: both moments equal now, but
    // they are not checked until a row picks a timed start or stop.
    StartChoices base;
    base.period = 12;
    base.start_moment = base.stop_moment = kNow;
    struct Case {
        const char* name;
        std::function<void(StartChoices&)> set;
        const char* title; // nullptr: accepted
        const char* last_line = nullptr;
    };
    const Case cases[] = {
        {"no condition",
         [](StartChoices& c) {
             c.option = StartOption::OnCondition;
             c.no_condition = true;
         },
         "Start on Condition Warning !", "or select a different Start option"},
        {"sub-interval 256",
         [](StartChoices& c) {
             c.avgsubint_shown = true;
             c.avgsubint = 256;
         },
         "Averaging Sub Interval Warning !", "The Logger has NOT been started"},
        {"sub-interval 0", [](StartChoices& c) { c.avgsubint_shown = true; },
         "Averaging Sub Interval Warning !"},
        {"sub-interval 0 hidden", [](StartChoices&) {}, nullptr},
        {"sub-interval 5 of 12 s",
         [](StartChoices& c) {
             // 12 / 5 leaves a remainder, and a sub-interval has to divide the period; 4 in the
             // next row does.
             c.avgsubint_shown = true;
             c.avgsubint = 5;
         },
         "Averaging Sub Interval Warning !"},
        {"sub-interval 4 of 12 s",
         [](StartChoices& c) {
             c.avgsubint_shown = true;
             c.avgsubint = 4;
         },
         nullptr},
        {"averaging time 256",
         [](StartChoices& c) {
             c.t1avgtime_shown = true;
             c.t1avgtime = 256;
         },
         "Pulse Channel Averaging Time Warning !"},
        {"averaging time 256 hidden", [](StartChoices& c) { c.t1avgtime = 256; }, nullptr},
        {"stop at the start",
         [](StartChoices& c) {
             // With a timed start the stop is measured against the start, not against now, and has
             // to lie after it: equal moments are refused although both are 600 s ahead.
             c.option = StartOption::OnTime;
             c.stop_on_time = true;
             c.start_moment = c.stop_moment = kNow.addSecs(600);
         },
         "The selected Stop Time is Not Valid"},
        {"stop 1 s ahead",
         [](StartChoices& c) {
             c.stop_on_time = true;
             c.stop_moment = kNow.addSecs(1);
         },
         "The selected Stop Time is Not Valid", "to fix this problem"},
        {"stop 2 s ahead",
         [](StartChoices& c) {
             c.stop_on_time = true;
             c.stop_moment = kNow.addSecs(2);
         },
         nullptr},
        {"trigger, stop past",
         [](StartChoices& c) {
             // The start moment is unknown with a trigger, so a stop time already past is no
             // ground for refusal.
             c.option = StartOption::OnTrigger;
             c.stop_on_time = true;
             c.stop_moment = kNow.addSecs(-600);
         },
         nullptr},
        {"start moment past",
         [](StartChoices& c) {
             c.option = StartOption::OnTime;
             c.start_moment = kNow;
         },
         "The selected Start Time is Not Valid", "Please select a Start Time in the future"},
        {"start next second",
         [](StartChoices& c) {
             c.option = StartOption::OnTime;
             c.start_moment = kNow.addSecs(1);
         },
         nullptr},
        {"start beyond 32 bits",
         [](StartChoices& c) {
             // One second is taken off the distance from now, so 2147483649 becomes 2147483648,
             // one more than a signed 32-bit count holds. The next row ends at 2147483647 and just
             // fits.
             c.option = StartOption::OnTime;
             c.start_moment = kNow.addSecs(2147483649LL);
         },
         "The selected Start Time is Not Valid", "The Logger has NOT been started"},
        {"start at the 32-bit limit",
         [](StartChoices& c) {
             c.option = StartOption::OnTime;
             c.start_moment = kNow.addSecs(2147483648LL);
         },
         nullptr},
        {"stop beyond 32 bits",
         [](StartChoices& c) {
             // The trigger lifts the check against the past but not the upper limit.
             c.option = StartOption::OnTrigger;
             c.stop_on_time = true;
             c.stop_moment = kNow.addSecs(3000000000LL);
         },
         "The selected Stop Time is Not Valid", "The Logger has NOT been started"},
    };
    for (const Case& c : cases) {
        StartChoices choices = base;
        c.set(choices);
        // Type 120 with firmware 3.3 keeps the firmware rule out of the table, so the limits here
        // are those of the plain offset.
        const std::optional<StartBox> box = start_refusal(choices, kNow, 120, 3.3);
        ASSERT_EQ(bool(box), c.title != nullptr) << c.name;
        if (!box) continue;
        EXPECT_EQ(box->title, c.title) << c.name;
        EXPECT_EQ(box->icon, MessageIcon::Warning) << c.name;
        if (c.last_line) {
            EXPECT_EQ(box->lines.last(), c.last_line) << c.name;
        }
    }
    StartChoices fives = base;
    fives.avgsubint_shown = true;
    fives.avgsubint = 5;
    // The box offers the values that would be accepted for this period, the same list
    // subinterval_list(12) gives.
    EXPECT_TRUE(start_refusal(fives, kNow, 120, 3.3)->lines.contains("1,2,3,4,6,12 seconds"));

    // The firmware rule can carry an offset past the count: 0x7FFF8000 + 65536.
    StartChoices old = base;
    old.option = StartOption::OnTime;
    // The extra second is the one taken off again, so the offset is 0x7FFF8000 and fits by itself.
    // Firmware 1.8 on type 60 adds 65536, which makes 2147516416 and passes the 32-bit limit.
    old.start_moment = kNow.addSecs(0x7FFF8000LL + 1);
    EXPECT_FALSE(start_refusal(old, kNow, 60, 3.3));
    EXPECT_TRUE(start_refusal(old, kNow, 60, 1.8));
}

TEST(StartRules, TheWarningBeforeARestart) {
    // An idle logger with nothing unsaved needs no question, so the result is empty.
    EXPECT_FALSE(restart_warning(false, false));
    const StartBox running = *restart_warning(true, false);
    EXPECT_EQ(running.title, "WARNING!");
    EXPECT_EQ(running.buttons, Buttons::YesNo);
    EXPECT_EQ(running.text(), "The Logger is running.\r\rDownloaded data that has not been saved\r"
                              "will be lost if the Logger is restarted\r\rDo you wish to Start "
                              "the Logger");
    // Samples no save holds are kept, whatever the logger is doing, and the box says so.
    for (bool logging : {false, true}) {
        const StartBox unsaved = *restart_warning(logging, true);
        EXPECT_EQ(unsaved.lines.first() == "The Logger is running.", logging);
        EXPECT_TRUE(unsaved.lines.contains("It will be kept as a dataset of its own"));
        EXPECT_FALSE(unsaved.text().contains("will be lost"));
    }
}

TEST(DownloadRules, HeldRangeDatesAndQuickSelects) {
    // 32000 bytes of ring, 4 bytes a sample: 8000 fit.
    EXPECT_EQ(held_range(51, 9000, 4, 32000).first, 1000);
    EXPECT_EQ(held_range(50, 9000, 4, 32000).first, 1);
    EXPECT_EQ(held_range(51, 8000, 4, 32000).first, 1);
    EXPECT_EQ(held_range(60, 0, 4, 32000).last, 0);
    // No bytes per sample means no capacity to divide by, so the range starts at 1.
    EXPECT_EQ(held_range(60, 9000, 0, 32000).first, 1);
    // n periods after programming.
    EXPECT_EQ(sample_date(kNow, 3, 600), kNow.addSecs(1800));

    // The first nine entries count from the start of the range and the next nine, from index 9,
    // from its end, in the same order of spans.
    const auto& q = quick_selects();
    EXPECT_EQ(q[0].caption, QByteArray("First Minute"));
    EXPECT_EQ(q[17].caption, QByteArray("Last Month"));
    // A minute is 8.57 periods of 7 s. The results fit cutting the end point, not the span, to a
    // whole number: 100 - 8.57 gives 91 and 1 + 8.57 gives 9.
    const SampleRange last_minute = quick_range(q[9], 1, 100, 7);
    EXPECT_EQ(last_minute.first, 91);
    EXPECT_EQ(last_minute.last, 100);
    const SampleRange first_minute = quick_range(q[0], 1, 100, 7);
    EXPECT_EQ(first_minute.first, 1);
    EXPECT_EQ(first_minute.last, 9);
    // The month buttons fetch 31 days and come with 30.
    EXPECT_EQ(quick_range(q[8], 1, 50000, 60).last, 1 + 31 * 1440);
    EXPECT_EQ(quick_range(q[17], 1, 50000, 60).first, 50000 - 31 * 1440);
    // The arguments differ from quick_range: the second is the time held in seconds and the last
    // is the logger type, so this 60 is not a period.
    EXPECT_TRUE(quick_enabled(q[8], 30 * 86400, 60));
    EXPECT_FALSE(quick_enabled(q[8], 30 * 86400 - 1, 60));
    // 59:59 serves the 30-minute buttons, not the hour; 3600 s serves the hour.
    for (int k : {0, 1, 2, 9, 10, 11})
        EXPECT_TRUE(quick_enabled(q[size_t(k)], 3599, 60)) << k;
    for (int k : {3, 4, 12, 17})
        EXPECT_FALSE(quick_enabled(q[size_t(k)], 3599, 60)) << k;
    EXPECT_TRUE(quick_enabled(q[3], 3600, 60));
    EXPECT_TRUE(quick_enabled(q[12], 3600, 60));
    // A whole day is held, far more than the minute asked for, so only the type can turn the
    // button off.
    EXPECT_FALSE(quick_enabled(q[0], 86400, 25)); // the older generation
    // A period of 0 leaves the range as it is.
    EXPECT_EQ(quick_range(q[9], 5, 100, 0).first, 5);
}

} // namespace
} // namespace zelk
