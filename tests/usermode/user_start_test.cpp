// The USER-mode start against the simulated logger behind the USB cable rig (manual clock): the
// start on the next clock boundary as the bytes of the configuration written and read back,
// the trip count's wrap, the status bytes of both generations, the refusals that send nothing
// and keep the trip count, a write that fails, and the run-time message.
#include "app/publics.h"
#include "datasets/connection.h"
#include "link/memory_model.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "logger_model/config_image.h"
#include "logger_model/logger_texts.h"
#include "setup/control_record.h"
#include "test_helpers.h"
#include "usermode/user_start.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

namespace off = config_offset;

// Builds a little-endian number from its highest byte down, so the byte at `at` counts least. The
// bytes 0x8F 0x01 give 1 * 256 + 143 = 399. The quint8 cast matters: where char is signed, 0x8F
// would otherwise be added as a negative number.
qint64 le_at(const QByteArray& page, int at, int width) {
    qint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = v * 256 + quint8(page[at + i]);
    return v;
}

// The order of the members counts. start_folder_ takes the current folder before the store is
// built, and root_ comes before l_ because the store is built on its path. Destruction runs the
// other way, so the store goes before its folder does.
class UserStartTest : public ::testing::Test {
  protected:
    // A failed assertion here skips the test body, so no test runs against a store that did not
    // start. The option is set in record 1 of options, before a test connects its logger.
    void SetUp() override {
        ASSERT_TRUE(l_.started);
        s().tables().go("options", 1);
        s().tables().replace("options", "autoctrl", false);
    }
    // Runs before the members are destroyed, so the process is no longer inside root_ when that
    // folder is removed.
    void TearDown() override { QDir::setCurrent(start_folder_); }

    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }
    // The cast is unchecked: it holds only while the store's app runs on a ManualClock.
    ManualClock& clock() { return static_cast<ManualClock&>(s().app().clock()); }

    // A type 60 logger, stopped, on trip `trips`, 250 samples held.
    void connect_logger(int trips = 1, int logstatus = 0x40) {
        // The trip count goes into the finished image before the connection, so the record starts
        // from it as well. Counts above 127 survive the cast to char as the same byte and are read
        // back through quint8.
        QByteArray img = Type60Logger::image(250, logstatus);
        img[off::kTrips] = char(trips);
        l_.connect(img);
    }
    // Sets the clock and then starts at once, since the start is reckoned from the time of the
    // press. The day is fixed, so an expected start depends on the time and the interval entry
    // alone.
    UserStartResult press_at(const QTime& at, int entry, bool full = true,
                             std::function<void(RegistryRecord&, dbf::Table&)> updatemode = {}) {
        clock().set_now(QDateTime(QDate(2024, 3, 7), at));
        return user_start_logger({entry, full, std::move(updatemode)});
    }
    QByteArray page0() { return logger().page(0); }
    qint64 record(const char* field) { return s().master().get(field).integer(); }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

TEST_F(UserStartTest, PressAtTenPastThreeTwentyStartsOnTheNextTenMinuteBoundary) {
    connect_logger(255);
    const UserStartResult r = press_at(QTime(10, 3, 20), 1);
    ASSERT_EQ(r.outcome, UserStartOutcome::Started) << r.text.data();
    EXPECT_EQ(r.text, "Logger Started");

    // Pages 0 and 1, once each and in this order: the list would also show a repeated or an extra
    // write.
    EXPECT_EQ(logger().pages_written(), (QList<int>{0, 1}));
    const QByteArray p0 = page0();
    // The logger's own time is set to one second after the press, so the wait is one second
    // shorter than the 400 s from the press to the boundary: 39 s to 10:04:00 and 360 s more.
    EXPECT_EQ(le_at(p0, off::kStart, 4), 399);
    EXPECT_EQ(quint8(p0[off::kLogstatus]), 66); // waiting for its start, stop when full
    EXPECT_EQ(quint8(p0[off::kTrips]), 1);      // 255 wraps to 1
    EXPECT_EQ(le_at(p0, off::kPeriod, 2), 600);
    EXPECT_EQ(quint8(p0[off::kAvgsubint]), 10);
    EXPECT_EQ(le_at(p0, off::kStop, 4), 0);
    // The first sample falls at 10:10:00: lastprog 10:03:21 plus 399 s.
    EXPECT_EQ(p0.mid(off::kLastprog, 7), bytes({20, 24, 3, 7, 10, 3, 21}));

    // Read back from the logger into a new connected record.
    EXPECT_TRUE(p().sys_connected);
    EXPECT_EQ(record("trips"), 1);
    EXPECT_EQ(record("logstatus"), 66);
    EXPECT_EQ(record("period"), 600);
    EXPECT_EQ(p().waitwindowmesg, "Clear");
    EXPECT_FALSE(p().comm_port_in_use);
    // The text is trimmed and only its end compared, so blanks around it and words before it do
    // not matter.
    EXPECT_TRUE(s().display.status_texts.last().trimmed().endsWith("Logger Started"));
}

TEST_F(UserStartTest, BoundariesLoopingAndTheTripCount) {
    // The expected start is the time from the press to the boundary, less one second. Entry 1
    // pressed at 10:10:00 waits for 10:20:00, 600 - 1 = 599. Entry 5 is two hours: 14:00 waits for
    // 16:00 (7199), but 13:00 only for 14:00 (3599), because the boundaries are counted from
    // midnight and not from the press.
    struct Case {
        QTime pressed;
        int entry;
        bool full;
        int trips;
        qint64 start;
        int status;
        int trips_after;
    } cases[] = {
        {QTime(10, 10, 0), 1, true, 1, 599, 66, 2},      // on a boundary: the next one
        {QTime(23, 30, 0), 8, false, 254, 1799, 2, 255}, // midnight, looping
        {QTime(14, 0, 0), 5, true, 7, 7199, 66, 8},
        {QTime(13, 0, 0), 5, true, 7, 3599, 66, 8},
    };
    for (const Case& c : cases) {
        // A new image for each case, so the status and trip count written by the case before do
        // not carry over.
        connect_logger(c.trips);
        const UserStartResult r = press_at(c.pressed, c.entry, c.full);
        ASSERT_EQ(r.outcome, UserStartOutcome::Started) << r.text.data();
        const QByteArray p0 = page0();
        EXPECT_EQ(le_at(p0, off::kStart, 4), c.start) << c.pressed.toString().toStdString();
        // 66 is 64 + 2: the 64 is there when the logger stops on full memory and gone when it
        // loops, which leaves 2.
        EXPECT_EQ(quint8(p0[off::kLogstatus]), c.status);
        EXPECT_EQ(quint8(p0[off::kTrips]), c.trips_after);
        EXPECT_EQ(le_at(p0, off::kPeriod, 2), user_interval(c.entry).period);
    }
}

TEST_F(UserStartTest, NothingTickedSendsNothingAndKeepsTheTripCount) {
    connect_logger(5);
    // Kept before the first press, whose callback sets the modes of every channel to 0. The second
    // press needs the old value to tick channel 1 again.
    const qint64 ticked = s().master().get("ch1modes").integer();
    // Makes the callback that stands for the user's ticks: channel 1 gets the given modes and
    // channels 2 to 15 get none. The value is captured by copy, as the callback outlives this
    // call.
    const auto modes = [](qint64 ch1) {
        return [ch1](RegistryRecord& r, dbf::Table&) {
            for (int ch = 1; ch <= 15; ++ch)
                r.set_channel(ch, "modes", ch == 1 ? ch1 : 0);
        };
    };
    const UserStartResult r = press_at(QTime(9, 0, 0), 4, true, modes(0));
    EXPECT_EQ(r.outcome, UserStartOutcome::NoReading);
    EXPECT_EQ(r.text, "Logger NOT Started");
    // Asserted, not expected, because the next line indexes the list.
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].title, "Could Not Start Logger");
    EXPECT_TRUE(logger().pages_written().isEmpty());
    EXPECT_EQ(record("trips"), 5);
    EXPECT_EQ(p().waitwindowmesg, "Clear");

    // Ticked again, the start counts one trip.
    ASSERT_EQ(press_at(QTime(9, 0, 0), 4, true, modes(ticked)).outcome, UserStartOutcome::Started);
    // 5 becomes 6 and not 7: the refused press before it has not used up a trip.
    EXPECT_EQ(quint8(page0()[off::kTrips]), 6);
}

TEST_F(UserStartTest, ARunningLoggerIsAskedAboutAndNoLeavesItAlone) {
    connect_logger(3, 0xC1);
    // The answer is queued before the press, because the question is asked and answered inside the
    // call.
    s().dialogs.answers = {Answer::No};
    const UserStartResult r = press_at(QTime(9, 0, 0), 1);
    EXPECT_EQ(r.outcome, UserStartOutcome::Declined);
    EXPECT_EQ(s().dialogs.titles(), QByteArrayList{"WARNING!"});
    EXPECT_TRUE(logger().pages_written().isEmpty());
    EXPECT_EQ(record("trips"), 3);
    EXPECT_EQ(record("period"), 600);
}

TEST_F(UserStartTest, AWriteThatFailsThreeTimesIsReportedAndNotCalledStarted) {
    connect_logger(3);
    // The logger stays silent to the write command from here on, after the connection has been
    // made, so only the start meets the fault.
    logger().set_fault('C', sim::Misbehaviour::silence());
    const UserStartResult r = press_at(QTime(9, 0, 0), 1);
    EXPECT_EQ(r.outcome, UserStartOutcome::WriteFailed);
    EXPECT_TRUE(r.text.startsWith("Start Logger Failed... ")) << r.text.data();
    // The failure may be told through a dialog or a message box. The sum makes sure the user sees
    // one of them, once, and not both.
    EXPECT_EQ(s().dialogs.titles().size() + s().display.boxes.size(), 1u);
    EXPECT_TRUE(logger().pages_written().isEmpty());
    // Looks through every status text, not just the last, so a success message that was soon
    // overwritten would be caught too.
    for (const QByteArray& t : s().display.status_texts)
        EXPECT_FALSE(t.contains("Logger Started")) << t.data();
}

TEST_F(UserStartTest, ASentStartThatCannotBeReadBackIsNotCalledStarted) {
    connect_logger(3);
    // The write goes through and only the read back gets no answer. That is why both pages are
    // written below and the outcome is NotConfirmed, not WriteFailed: the logger may well be
    // running.
    logger().set_fault('U', sim::Misbehaviour::silence());
    const UserStartResult r = press_at(QTime(9, 0, 0), 1);
    EXPECT_EQ(logger().pages_written(), (QList<int>{0, 1}));
    EXPECT_EQ(r.outcome, UserStartOutcome::NotConfirmed) << r.text.data();
    EXPECT_TRUE(r.text.startsWith("Logger Start NOT Confirmed")) << r.text.data();
    for (const QByteArray& t : s().display.status_texts)
        EXPECT_FALSE(t.contains("Logger Started")) << t.data();
}

TEST_F(UserStartTest, StatusBytesAndTheIntervalShownForAPeriod) {
    EXPECT_EQ(user_start_status(60, true, 0), 66);
    EXPECT_EQ(user_start_status(60, false, 0), 2);
    // For type 10 the stop-when-full argument changes nothing: both calls give 97. For type 60
    // above, it makes the difference between 66 and 2.
    EXPECT_EQ(user_start_status(10, true, 0x02 | 0x08), 97); // average and minimum
    EXPECT_EQ(user_start_status(10, false, 0x02 | 0x08), 97);
    EXPECT_EQ(user_start_status(11, false, 0x02), 65);
    // A period that matches no entry goes to the next longer one: 600 s is still entry 1, 601 s is
    // entry 2, and 14401 s goes up to entry 8, the same as 43200 s. A period below the shortest,
    // such as 300 s, gets entry 1.
    const std::pair<qint64, int> periods[] = {{300, 1},  {600, 1},   {601, 2},
                                              {3600, 4}, {14401, 8}, {43200, 8}};
    for (const auto& [period, entry] : periods)
        EXPECT_EQ(interval_for_period(period), entry) << period;
    EXPECT_EQ(start_button_caption(4), "Start Logger on Next 1 Hour Boundary");
}

TEST_F(UserStartTest, RunTimeLinesDescribeTheStoredSetUpAndTheChosenInterval) {
    connect_logger();
    const QByteArrayList lines = run_time_lines(4);
    ASSERT_EQ(lines.size(), 6);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.endsWith('\r'));
    // Both figures come from the live functions, so the test checks how the lines are put together
    // and does not fix a memory or sample size.
    const qint64 memory = DataMemorySize();
    const qint64 sample = SampleLength();
    // Stops the test before the divisions below could divide by zero.
    ASSERT_GT(sample, 0);
    EXPECT_EQ(lines[0], "Logger is " + statustext(0x40, 60) + "\r");
    // This is the period stored in the logger, 600 s. The last line uses the chosen entry 4, one
    // hour, so the two must not be taken from the same place.
    EXPECT_EQ(lines[1], "Logging Period is 00:10:00 hh:mm:ss\r");
    EXPECT_EQ(lines[2], "Logging Data Memory Size is " + QByteArray::number(memory) + " bytes\r");
    EXPECT_EQ(lines[3], "Sample Size is " + QByteArray::number(sample) + " bytes\r");
    // Whole-number division: a last part sample that does not fit is not counted, and the total
    // time is worked out from the same rounded count.
    EXPECT_EQ(lines[4], "Total Samples to full memory is " + QByteArray::number(memory / sample) +
                            " samples\r");
    EXPECT_EQ(lines[5], "Total Time to full memory is " +
                            longtimetotext(3600.0 * double(memory / sample)) + "\r");
}

} // namespace
} // namespace zelk::test
