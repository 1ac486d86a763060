// The bench tester against the simulated logger and a simulated tester box on a
// pseudo-terminal: the seek over ports 1-4, the identify exchange, the alarm tests and the page
// they write, the run with its results text in RUN and STOP modes, and the failures (no ack,
// no reading).
#include "app/options_model.h"
#include "app/publics.h"
#include "link/comm_port.h"
#include "platform/dbf/table.h"
#include "production/bench_tester.h"
#include "production/station_report.h"
#include "production/tester_box.h"
#include "station_fixture.h"

namespace zelk::test {
namespace {

class BenchTesterTest : public StationTest {
  protected:
    static constexpr qint64 kTesterPort = 3;
    BenchTesterTest() {
        for (qint64 n = 1; n <= 4; ++n)
            link_context().settings.set_comm_device_path(n,
                                                         "/nonexistent/tty" + QString::number(n));
        start_tester(kTesterPort);
        plug(60, 4321);
        ConnectionMade();
        EXPECT_TRUE(publics().sys_connected) << publics().errormessage.constData();
    }
    // factorytest holding only these rows: test, type, low, high, channel.
    void rows(std::initializer_list<std::tuple<int, const char*, double, double, int>> list) {
        dbf::Table t;
        ASSERT_TRUE(t.open(folder() + "factorytest.dbf"));
        ASSERT_TRUE(t.zap());
        for (const auto& [n, type, low, high, channel] : list) {
            t.append_blank();
            t.replace("test", dbf::Value(double(n)));
            t.replace("type", dbf::Value(type));
            t.replace("descript", dbf::Value("Test " + QByteArray::number(n)));
            t.replace("downlimit", dbf::Value(low));
            t.replace("uplimit", dbf::Value(high));
            t.replace("channel", dbf::Value(double(channel)));
        }
        t.close();
        bench = std::make_unique<BenchTester>(folder());
        ASSERT_TRUE(bench->table());
    }
    bool pass_of(int n) {
        dbf::Table& t = *bench->table();
        EXPECT_TRUE(
            t.locate([n](const dbf::RecordView& r) { return r.value("test").integer() == n; }));
        return t.get("pass").logical();
    }
    double result_of(int n) {
        pass_of(n);
        return bench->table()->get("result").number();
    }

    std::unique_ptr<BenchTester> bench;
};

TEST_F(BenchTesterTest, TheSeekFindsTheBoxAndItsVersion) {
    rows({{1, "COMM", 1, 1, 0}});
    set_option("commport", 1.0);
    tester.set_version(12);
    EXPECT_EQ(bench->seek(), kTesterPort);
    EXPECT_EQ(bench->port_labels()[0], "The Logger is using this port");
    EXPECT_EQ(bench->port_labels()[1], "Not Available");
    EXPECT_EQ(bench->port_labels()[2], "Tester FOUND Ver 1.2");
    EXPECT_EQ(bench->port_labels()[3], "Not Available");
    EXPECT_EQ(bench->port(), kTesterPort);
    EXPECT_TRUE(testercomm().is_open());
    EXPECT_EQ(testercomm().settings(), "19200,n,8,1");
    EXPECT_EQ(tester.pty().baud(), 19200);
    EXPECT_EQ(tester.commands(), QList<int>{0});

    bench->check();
    EXPECT_EQ(box_texts().last(), "Tester OK Ver 1.2");
    tester.set_silent(1);
    bench->check();
    EXPECT_EQ(box_texts().last(), "Tester NOT FOUND ");
    EXPECT_EQ(display().boxes.back().title, "Test");
}

TEST_F(BenchTesterTest, TheAlarmTestsWriteTheTestAlarmAndReadTheSensedState) {
    rows({{24, "I/O", 1, 1, 0}, {25, "I/O", 0, 0, 0}});
    ASSERT_TRUE(bench->choose_port(kTesterPort));
    tester.alarm_state = [](int command) { return command == 24 ? 1 : 0; };
    BenchTest procedures(*bench->table());
    ASSERT_TRUE(procedures.factorytest(24));
    EXPECT_EQ(result_of(24), 1);
    EXPECT_TRUE(pass_of(24));
    EXPECT_EQ(tester.commands(), (QList<int>{3, 2, 24}));
    // Configuration page 1 as the test alarm and the start left it: the pager alarm on channel
    // 1 above 32000 counts.
    const QByteArray p1 = logger().page(1);
    EXPECT_EQ(p1.mid(2, 4), QByteArray("\xA0\x00\x7D\x81", 4));
    EXPECT_EQ(p1.mid(6, 20), QByteArray(20, '\0'));
    EXPECT_EQ(quint8(p1[26]), 1);
    EXPECT_GE(logger().alarm_resets(), 1);

    ASSERT_TRUE(procedures.factorytest(25));
    EXPECT_EQ(result_of(25), 0);
    EXPECT_TRUE(pass_of(25));
    EXPECT_EQ(logger().page(1).mid(2, 4), QByteArray(4, '\0'));
}

TEST_F(BenchTesterTest, TheTestAlarmPageCarriesTheProgramVersion) {
    const QByteArray p = test_alarm_page(2, true, "7.2.13");
    EXPECT_EQ(p.size(), 256);
    EXPECT_EQ(p.mid(2, 4), QByteArray("\xA0\x00\x7D\x41", 4));
    EXPECT_EQ(quint8(p[89]), 57);
    EXPECT_EQ(quint8(p[90]), 2);
    EXPECT_EQ(quint8(p[152]), 32);
    EXPECT_EQ(p.mid(153), QByteArray(103, '\0')); // no reference gain, no pager wait
    EXPECT_EQ(test_alarm_condition(1, false), QByteArray(4, '\0'));
}

TEST_F(BenchTesterTest, ARunListsNewestFirstAndStopModeEndsAtTheFirstFailure) {
    // Test 2 reads channel 1: limits wide enough for any reading.
    rows({{1, "COMM", 1, 1, 0}, {2, "I/O", -1e9, 1e9, 1}, {25, "I/O", 0, 0, 0}});
    ASSERT_TRUE(bench->choose_port(kTesterPort));
    bench->run(OnFail::RunAll);
    const QByteArrayList lines = bench->results().split('\r');
    ASSERT_EQ(lines.size(), 5) << bench->results().constData();
    EXPECT_EQ(lines[0], "All Tests Passed");
    EXPECT_TRUE(lines[1].startsWith("25 Test 25  Upper=0  Lower=0  Read=0   Pass"));
    EXPECT_TRUE(lines[3].startsWith("1 Test 1  Upper=1  Lower=1  Read=1   Pass"));

    // The box stops taking commands: test 2 fails in STOP mode after the first row.
    rows({{2, "I/O", -1e9, 1e9, 1}, {1, "COMM", 1, 1, 0}});
    ASSERT_TRUE(bench->choose_port(kTesterPort));
    display().boxes.clear();
    tester.set_no_ack(true);
    bench->run(OnFail::Stop);
    // The identify also needs the marker: the run never starts.
    EXPECT_EQ(box_texts(), QByteArrayList{"Tester NOT FOUND"});
    tester.set_no_ack(false);
    display().boxes.clear();
    tester.on_command = [this](int n) { tester.set_no_ack(n == 2); };
    bench->run(OnFail::Stop);
    ASSERT_EQ(box_texts().size(), 2);
    EXPECT_EQ(box_texts()[0], "Tester did not ack the command");
    EXPECT_TRUE(box_texts()[1].startsWith("Testing Stopped because test failed\r\rTest2 Test 2"));
    EXPECT_EQ(display().boxes[1].title, "Testing Stopped");
    EXPECT_FALSE(pass_of(2));
    EXPECT_EQ(bench->results().count('\r'), 1); // only that row's line, no summary

    // "Preview Failed" holds the rows whose pass is false: the failed one and the one the run
    // never reached; "Preview Report" every row.
    ASSERT_TRUE(bench->table()->go(2));
    bench->table()->replace("pass", dbf::Value(true));
    StationReport failed = factorytest_report(*bench->table(), true);
    ASSERT_EQ(failed.rows(), 1);
    EXPECT_EQ(failed.texts()[0][0], "2");
    EXPECT_EQ(factorytest_report(*bench->table(), false).rows(), 2);
    EXPECT_EQ(failed.page_count(), 1);
}

TEST_F(BenchTesterTest, AFailedReadFailsTheTestInsteadOfReusingTheLastValue) {
    rows({{2, "I/O", -1e9, 1e9, 1}});
    ASSERT_TRUE(bench->choose_port(kTesterPort));
    BenchTest procedures(*bench->table());
    ASSERT_TRUE(procedures.factorytest(2));
    EXPECT_TRUE(pass_of(2));
    logger().set_fault('R', sim::Misbehaviour::silence());
    ASSERT_TRUE(procedures.factorytest(2));
    EXPECT_FALSE(pass_of(2));
}

} // namespace
} // namespace zelk::test
