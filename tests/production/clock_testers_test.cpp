// The clock, timing and cable testers against the simulated logger: the clock checker's drift,
// the long test's table and its browse per logger, the ping timings, the cable lights and the
// D tester's slowest sender.
#include "app/publics.h"
#include "link/link_tables.h"
#include "logger_model/codecs.h"
#include "platform/dbf/table.h"
#include "production/clock_testers.h"
#include "station_fixture.h"

namespace zelk::test {
namespace {

class ClockTestersTest : public StationTest {
  protected:
    ClockTestersTest() {
        running(0);
        ConnectionMade();
        EXPECT_TRUE(publics().sys_connected);
    }
    void at(QTime time) { clock().manual().set_now(QDateTime(QDate(2024, 3, 7), time)); }
    // The logger has run `seconds` since it was programmed (7 March 2024 13:05:08).
    void running(qint64 seconds, qint64 serial = 1234) {
        QByteArray p0 = page0(60, serial, 60, {1, 2});
        p0.replace(12, 4, IntToStr4(seconds));
        logger().set_config_image(p0 + page1("Clock"));
        logger().set_page(2, cal_page("Air Temp"));
    }
};

TEST_F(ClockTestersTest, TheClockCheckerFollowsTheDrift) {
    RtClockTest test(folder());
    ASSERT_TRUE(test.table());
    running(100);
    at(QTime(13, 5, 8));
    EXPECT_EQ(test.start(5), 5000);
    EXPECT_EQ(test.start(0), 0); // a period of 0 never ticks
    EXPECT_EQ(test.timeoffset(), 100);
    pause(10'000);
    running(108); // two seconds lost over ten
    ASSERT_TRUE(test.tick());
    dbf::Table& t = *test.table();
    ASSERT_EQ(t.reccount(), 2);
    t.go(1);
    EXPECT_EQ(t.get("timeerror").number(), 0);
    EXPECT_EQ(t.get("timediff").number(), 100);
    t.go(2);
    EXPECT_EQ(t.get("timediff").number(), 98);
    EXPECT_EQ(t.get("timeerror").number(), 2);

    logger().set_global_fault(sim::Misbehaviour::silence());
    EXPECT_FALSE(test.tick());
    EXPECT_EQ(t.reccount(), 2);
    EXPECT_EQ(display().last_status().right(29).trimmed(), "Configeration Download Failed");
}

TEST_F(ClockTestersTest, TheLongTestKeepsEveryLoggersReadings) {
    LongRtcTest test(folder());
    ASSERT_TRUE(test.table());
    running(30);
    at(QTime(13, 5, 8));
    const auto labels = test.update();
    ASSERT_TRUE(labels);
    // The computer time is taken 5 s after the press, before the read.
    EXPECT_EQ((*labels)[0], "Logger Time 07/03/2024 13:05:38");
    EXPECT_EQ((*labels)[1], "Computer Time 07/03/2024 13:05:13");
    EXPECT_EQ((*labels)[2], "Difference 25.0");
    running(40, 999);
    ConnectionMade();
    ASSERT_TRUE(test.update());
    running(50);
    ConnectionMade();
    ASSERT_TRUE(test.update());
    EXPECT_EQ(test.table()->reccount(), 3);
    EXPECT_EQ(test.this_loggers_records(), (QList<qint64>{1, 3}));
}

TEST_F(ClockTestersTest, PingTimesCableLightsAndTheDTester) {
    EXPECT_TRUE(time_test_ping_x().startsWith("Ping OK... Time = "));
    logger().set_fault('X', sim::Misbehaviour::silence(3)); // the first ping's three tries
    EXPECT_TRUE(time_test_ping_xp().startsWith("Ping OK... Time = 1.8"));
    logger().set_fault('P', sim::Misbehaviour::silence());
    EXPECT_EQ(time_test_ping_xp(), "Ping P Failed");
    logger().set_fault('X', sim::Misbehaviour::silence());
    EXPECT_EQ(time_test_ping_xp(), "Ping X Failed");
    EXPECT_EQ(time_test_ping_x(), "Ping Failed");
    // The USB link has no cable lines: the line test passes whatever the cable.
    const CableLights off = cable_tester_tick();
    EXPECT_EQ(off.high_baud, kLightGreen);
    EXPECT_EQ(off.lines, kLightRed);
    EXPECT_EQ(off.cable, kLightRed);
    logger().clear_faults();
    const CableLights on = cable_tester_tick();
    EXPECT_EQ(on.lines, kLightGreen);
    EXPECT_EQ(on.cable, kLightGreen);

    // The logger gives up on a request whose bytes are more than 0.8 s apart.
    EXPECT_EQ(dtester_pauses().size(), 29u);
    std::vector<double> shown;
    const auto failed = dtester_run({{}, [&](double d) { shown.push_back(d); }});
    ASSERT_TRUE(failed);
    EXPECT_DOUBLE_EQ(*failed, 0.9);
    EXPECT_EQ(shown.size(), 19u);
    EXPECT_FALSE(publics().comm_port_in_use);
    // Stopped after the first trial.
    EXPECT_FALSE(dtester_run({[] { return true; }, {}}));
}

} // namespace
} // namespace zelk::test
