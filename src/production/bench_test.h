// The bench test procedures of multi-channel loggers (`factory_test_procedure`): each row of
// the table factorytest is one test, run by factorytest() by its type and number over the two
// links at once: the connected logger on the logger link and the tester box on the tester port
// (tester_box.h), which drives the logger's inputs and start trigger and senses its alarm
// outputs. Readings only a technician can make (supply currents) are asked of the window.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace zelk {

namespace dbf {
class Table;
}

// The 256 bytes of configuration page 1 with the test alarm: alarm output 1 (pager) or 2
// (external), armed or not, from the live record's fields and the program version text
// (major + 50 and minor as bytes 90 and 91, counting from 1). The logger's texts stay in it,
// each trimmed and ended by one zero byte: the pager texts at bytes 30-89, or a dual-SMS
// logger's dial and response strings there and at 174-233.
QByteArray test_alarm_page(int output, bool armed, const QByteArray& version);
// The four bytes of alarm condition 1 of the test alarm.
QByteArray test_alarm_condition(int output, bool armed);

class BenchTest {
  public:
    // Over factorytest (its current record is moved).
    explicit BenchTest(dbf::Table& factorytest);

    // getcurrent of the bench tester window: the number the technician typed for a prompt.
    std::function<double(const QByteArray& prompt)> get_current_reading;

    // factorytest: runs the row whose test is `test`, storing result and pass. A row passes only
    // when the logger took what the row sent it and answered: the COMM row pings the connected
    // logger, and the alarm and current rows fail when their alarm page, reset, start or stop
    // did not go through, whatever the tester box or the technician reads. False when the
    // table has no such row.
    bool factorytest(int test);

    // The procedures, by the names the rows' steps use.
    // Each true when the logger took what was sent and answered.
    std::optional<double> read_test_rt(int channel);
    std::optional<double> test_RS485();
    bool set_test_alarm(int output, bool armed);
    bool test_start_logger();
    bool test_start_logger_trigger();
    bool test_read_config();
    bool test_stop_logger();
    // 7 - (t2 - t1) for the logger's running seconds 5 s apart; nothing when a read failed.
    std::optional<double> test_RTC();
    // set_to_test_factory_default: the factory test configuration (no row calls it).
    bool set_to_test_factory_default();

  private:
    void judge(double result);
    void store(double result, bool pass);
    void not_acknowledged();
    bool start_with(int logstatus, int period);
    // The echo pings "X" and "P" answered.
    bool logger_answers();

    dbf::Table& table_;
};

} // namespace zelk
