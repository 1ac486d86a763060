/*
 * Checks waits and pauses on a manual and on a real clock, and then the making of file names and
 * root folders. On the manual clock time moves only as a wait or pause uses it up, so the tests
 * can ask for exact times and ten seconds cost next to nothing. The system clock tests can only
 * set bounds on the time taken. The path tests compare results with fixed tables and check that
 * different names stay different.
 */
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/wait.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(ManualClockWait, TimeOutPassesWithoutSleeping) {
    ManualClock clock;
    const QDateTime start = clock.now();
    QElapsedTimer real;
    real.start();
    EXPECT_FALSE(wait_until(
        clock, [] { return false; }, 10000));
    EXPECT_LT(real.elapsed(), 1000);
    EXPECT_EQ(clock.elapsed_ms(), 10000);
    EXPECT_EQ(clock.idled_ms(), 10000);
    EXPECT_EQ(clock.now(), start.addMSecs(10000));
}

TEST(ManualClockWait, ScheduledActionEndsTheWaitAtItsTime) {
    ManualClock clock;
    bool arrived = false;
    // Times count from the clock's present moment, so the action below, scheduled at 300 for 100
    // later, runs at 400, and the one it schedules itself runs at 450.
    clock.schedule(300, [&] { arrived = true; });
    EXPECT_TRUE(wait_until(
        clock, [&] { return arrived; }, 1000));
    EXPECT_EQ(clock.elapsed_ms(), 300);

    // An action may schedule the next one; both run in time order within one wait.
    int step = 0;
    clock.schedule(100, [&] {
        step = 1;
        clock.schedule(50, [&] { step = 2; });
    });
    EXPECT_TRUE(wait_until(
        clock, [&] { return step == 2; }, 1000));
    EXPECT_EQ(clock.elapsed_ms(), 450);
}

TEST(ManualClockWait, PendingEventsRunBeforeTimePasses) {
    ManualClock clock;
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    EXPECT_TRUE(wait_until(
        clock, [&] { return delivered; }, 5000));
    // The timer is due at once but needs the event loop to fire. Zero elapsed time shows that the
    // wait handled events and asked its condition again before it moved the clock.
    EXPECT_EQ(clock.elapsed_ms(), 0);
}

TEST(ManualClockWait, ZeroTimeOutPollsOnceAndPauseAdvancesExactly) {
    ManualClock clock;
    int polls = 0;
    // The condition counts its own calls. A time-out of zero still asks once, so a condition that
    // already holds succeeds, as the next wait shows.
    EXPECT_FALSE(wait_until(
        clock, [&] { return ++polls > 5; }, 0));
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(wait_until(
        clock, [] { return true; }, 0));
    pause(clock, 250);
    EXPECT_EQ(clock.elapsed_ms(), 250);
    pause(clock, -5);
    EXPECT_EQ(clock.elapsed_ms(), 250);
}

TEST(ManualClockWait, PausesBelowAMillisecondAddUp) {
    ManualClock clock;
    for (int i = 0; i < 9; ++i)
        pause_ns(clock, 100'000); // 0.1 ms
    EXPECT_EQ(clock.elapsed_ms(), 0);
    EXPECT_EQ(clock.idled_ns(), 900'000);
    pause_ns(clock, 2'150'000); // 2 ms by the millisecond, the rest finer
    // The 0.9 ms left from before is carried over: 0.9 + 2.15 = 3.05, so three whole milliseconds
    // have passed. If the remainder were dropped, this would be 2.
    EXPECT_EQ(clock.elapsed_ms(), 3);
    EXPECT_EQ(clock.idled_ns(), 3'050'000);
    pause_ns(clock, 0);
    EXPECT_EQ(clock.idled_ns(), 3'050'000);
}

TEST(CurrentClock, InstalledClockServesAndIsPutBack) {
    ManualClock clock;
    Clock* before = set_current_clock(&clock);
    pause(1000);
    EXPECT_EQ(clock.elapsed_ms(), 1000);
    EXPECT_EQ(&current_clock(), &clock);
    // The manual clock is a local variable, so the former clock must be put back before the test
    // ends, or the current clock would point to a destroyed object.
    set_current_clock(before);
    EXPECT_NE(&current_clock(), &clock);
}

TEST(SystemClockWait, EventEndsTheWaitEarlyAndTimeOutIsReal) {
    SystemClock clock;
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    QElapsedTimer real;
    real.start();
    EXPECT_TRUE(wait_until(
        clock, [&] { return fired; }, 5000));
    EXPECT_LT(real.elapsed(), 2000);

    real.restart();
    EXPECT_FALSE(wait_until(
        clock, [] { return false; }, 30));
    EXPECT_GE(real.elapsed(), 29);
}

TEST(SystemClockWait, PausesBelowAMillisecondAreShortAndReal) {
    SystemClock clock;
    QElapsedTimer real;
    real.start();
    for (int i = 0; i < 100; ++i)
        pause_ns(clock, 100'000);
    const qint64 ns = real.nsecsElapsed();
    EXPECT_GE(ns, 10'000'000);
    // A hundred pauses of 0.1 ms need at least 10 ms; rounded up to a millisecond each they would
    // need 100, well over this limit.
    EXPECT_LT(ns, 60'000'000); // not rounded up to a millisecond each
}

TEST(Paths, SafeFileName) {
    // A character that cannot stay becomes a percent sign and its two hex digits. A dot is escaped
    // at the start or where it would follow another dot, so "a...b" needs only its middle one
    // changed. Outer spaces go, and an empty name becomes an underscore.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Sn0001234_trip3", "Sn0001234_trip3"},
        {"../../etc/passwd", "%2E%2E%2F.%2E%2Fetc%2Fpasswd"},
        {"a/b\\c", "a%2Fb%5Cc"},
        {"..", "%2E%2E"},
        {".hidden", "%2Ehidden"},
        {"-rf", "%2Drf"},
        {"tab\there\nnew", "tab%09here%0Anew"},
        {"con:*?\"<>|", "con%3A%2A%3F%22%3C%3E%7C"},
        {"  spaced  ", "spaced"},
        {"", "_"},
        {"a...b", "a.%2E.b"},
        {"50% of 1.5", "50% of 1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safe_file_name(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(safe_file_name(QString(300, 'x')).size(), 200);
    EXPECT_EQ(safe_file_name(QStringLiteral("Müller 20°C")), QStringLiteral("Müller 20°C"));
}

TEST(Paths, SafeFileNamesNeverShareAFile) {
    // Names that differ only in the characters a file name cannot hold.
    const QStringList names = {"Pump/1", "Pump:1", "Pump*1",  "Pump?1",  "Pump\"1", "Pump<1",
                               "Pump>1", "Pump|1", "Pump\\1", "Pump\t1", "Pump_1",  "Pump1",
                               ".Pump1", "_Pump1", "-Pump1",  "Pump..1", "Pump.1",  "Pump%1"};
    QSet<QString> files;
    for (const QString& name : names) {
        const QString file = safe_file_name(name);
        // Two names that led to one file would leave the set smaller than the list, which the
        // count after the loop would show. "Pump_1" is in the list so that "Pump/1" cannot simply
        // become it.
        files.insert(file.toLower()); // tables are found without regard to case
        for (const QChar bad : QStringLiteral("/\\:*?\"<>|\t"))
            EXPECT_FALSE(file.contains(bad)) << name.toStdString();
        EXPECT_FALSE(file.contains("..")) << name.toStdString();
        EXPECT_FALSE(file.startsWith('.') || file.startsWith('-')) << name.toStdString();
        // A name that is already a file name stays the same, so stored names find their files.
        EXPECT_EQ(safe_file_name(file), file) << name.toStdString();
    }
    EXPECT_EQ(files.size(), names.size());

    // A long name is cut before an escape, never inside one.
    const QString cut = safe_file_name(QString(198, 'x') + ":y");
    EXPECT_EQ(cut, QString(198, 'x'));
}

TEST(Paths, RootsFromTheEnvironment) {
    // Remembers a variable when it is created and puts it back when the test ends, even after a
    // failure. Whether it was set is kept apart from its value, since an unset variable also reads
    // as empty. Both objects must exist before the variables are changed.
    struct Restore {
        const char* name;
        bool was_set = qEnvironmentVariableIsSet(name);
        QByteArray value = qgetenv(name);
        ~Restore() { was_set ? qputenv(name, value) : qunsetenv(name); }
    } root{"ZELK7_ROOT"}, dir{"ZELK7_PROGRAM_DIR"};
    qputenv("ZELK7_ROOT", "/tmp/zelk_root_test//");
    qputenv("ZELK7_PROGRAM_DIR", "/opt/zelk7/bin");
    // The data root loses its trailing slashes, while the program folder gains one.
    EXPECT_EQ(default_data_root(), QStringLiteral("/tmp/zelk_root_test"));
    EXPECT_EQ(default_program_dir(), QStringLiteral("/opt/zelk7/bin/"));
    EXPECT_EQ(with_trailing_slash(QStringLiteral("a/b//")), QStringLiteral("a/b/"));
    // An empty path stays empty; with a slash added it would mean the root of the file system.
    EXPECT_EQ(with_trailing_slash(QString()), QString());
}

} // namespace
} // namespace zelk
