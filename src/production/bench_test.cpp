/*
 * Runs one bench test at a time: factorytest finds the row, its type and number choose the steps,
 * and the result goes back into that same row. The steps send commands to the tester box and the
 * logger, then read back a real-time value, an alarm state or a configuration. Changes to the
 * logger's settings pass through registry records, which also supply the fields of the alarm page.
 * A true return from factorytest says only that the row was found; whether the test passed is in
 * the row.
 */
#include "production/bench_test.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/command.h"
#include "link/link_tables.h"
#include "link/page_commands.h"
#include "link/read_commands.h"
#include "link/write_commands.h"
#include "logger_model/config_build.h"
#include "logger_model/registry_record.h"
#include "logger_model/status_byte.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "production/batch_station.h"
#include "production/tester_box.h"

#include <QDate>

#include <vector>

namespace zelk {

namespace {

// `position` counts from 1. The bytes are padded with zeros or cut to exactly `width`, so the
// replacement keeps the page's length and the later fields stay in place: position 3 with width 24
// fills indexes 2 to 25.
void put(QByteArray& page, int position, const QByteArray& bytes, int width) {
    page.replace(position - 1, width, bytes.leftJustified(width, '\0', true));
}

// The digits of `text` up to the first non-digit.
int leading_number(const QByteArray& text) {
    // "12b" gives 12, and an empty text or one that starts with a letter gives 0.
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The record's texts that page 1 carries at bytes 30-89 (and, for a dual-SMS logger, at
// 174-233): the pager texts, or the dial and response strings, as the configuration write puts
// them.
struct PagerFields {
    const char* first;
    const char* second;
    int at; // position of the first, from 1
};
std::vector<PagerFields> pager_fields(const RegistryRecord& r) {
    // A logger without dual SMS has one pair of texts, so bytes 174-233 of its page stay zero.
    if (!r.sub("dualsms").logical()) return {{"alarmstr1", "alarmstr2", 30}};
    return {{"alarmdial1", "alarmresp1", 30}, {"alarmdial2", "alarmresp2", 174}};
}

} // namespace

QByteArray test_alarm_condition(int output, bool armed) {
    if (!armed) return QByteArray(4, '\0');
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // end.
    return QByteArray("\xA0\x00\x7D", 3) + char(output == 2 ? 65 : 129);
}

QByteArray test_alarm_page(int output, bool armed, const QByteArray& version) {
    const QByteArrayList parts = version.split('.');
    // A version "3.12" gives 53 and 12. A missing part reads as an empty text and so counts as 0.
    const int major = leading_number(parts.value(0)) + 50;
    const int minor = leading_number(parts.value(1));
    QByteArray p(256, '\0');
    const std::optional<RegistryRecord> r = live_record();
    // Only the low eight bits fit the page, so 300 would go in as 44. With no live record each
    // such field is 0.
    const auto byte = [&](const char* field) { return char(r ? r->integer(field) & 0xFF : 0); };
    p[0] = byte("stdbaud");
    p[1] = byte("dlbaud");
    // Condition 1 takes four bytes and the other 20 are zeroed, which clears the rest of the
    // 24-byte alarm block.
    put(p, 3, test_alarm_condition(output, armed) + QByteArray(20, '\0'), 24);
    p[26] = 1; // alarmwait
    p[27] = byte("almretime");
    p[28] = byte("almrenum");
    if (r) {
        // Each text has a 30-byte slot: a pair placed at 30 fills positions 30-59 and 60-89, just
        // short of the version bytes at 90 and 91. The user text starts after them, at 92.
        for (const PagerFields& f : pager_fields(*r)) {
            put(p, f.at, pager_text(r->text(f.first)), 30);
            put(p, f.at + 30, pager_text(r->text(f.second)), 30);
        }
        put(p, 92, r->text_field("user"), 60);
    }
    p[89] = char(major);
    p[90] = char(minor);
    p[152] = 32;
    return p;
}

BenchTest::BenchTest(dbf::Table& factorytest) : table_(factorytest) {}

// Writes to the table's current row, so factorytest must have located the row first and nothing
// may move the table before the result is stored. The flush follows at once, so a finished test
// does not wait for the next one to be written out.
void BenchTest::store(double result, bool pass) {
    table_.replace("result", dbf::Value(result));
    table_.replace("pass", dbf::Value(pass));
    table_.flush();
}

void BenchTest::judge(double result) {
    // Both limits are inclusive and come from the row itself, so a result equal to uplimit passes.
    store(result,
          table_.get("downlimit").number() <= result && result <= table_.get("uplimit").number());
}

void BenchTest::not_acknowledged() {
    // A step whose tester command was not taken has measured nothing: it fails, and is not
    // left passing from an earlier run.
    table_.replace("pass", dbf::Value(false));
    table_.flush();
    app().display().message_box("Tester did not ack the command", {}, MessageIcon::None);
}

bool BenchTest::factorytest(int test) {
    if (!table_.locate(
            [test](const dbf::RecordView& r) { return r.value("test").integer() == test; }))
        return false;
    // The alarm state is reset before every test, so that rows 24 to 27 do not judge a state left
    // by an earlier one.
    set_tester_alarm_state(0);
    const QByteArray type = table_.get("type").text().trimmed();
    Publics& p = app().publics;
    if (type == "COMM") {
        if (p.sys_connected) {
            // The connection flag alone proves nothing: the logger must answer now.
            const bool answered = logger_answers();
            store(answered ? 1 : 0, answered);
        } else {
            store(0, false);
            app().display().message_box("Test Halted, Not Connected to a Logger", "Test failed",
                                        MessageIcon::Warning);
        }
        return true;
    }
    if (type == "I/O") {
        // In this range the test number is also the command for the tester box, while the row's
        // channel names the logger input to read afterwards.
        if (test >= 2 && test <= 22) {
            if (!cmd_to_tester(test)) {
                not_acknowledged();
                return true;
            }
            const std::optional<double> v = read_test_rt(int(table_.get("channel").integer()));
            if (v)
                judge(*v);
            else
                store(0, false); // no reading is a failed test, never the previous one
            return true;
        }
        if (test == 23) {
            // The logger is set to start on a trigger before command 23 goes to the box; in the
            // other order it would not yet be waiting for one.
            const bool set = test_start_logger_trigger();
            if (!cmd_to_tester(23)) {
                not_acknowledged();
                return true;
            }
            pause(100);
            // The configuration is read back first, because the live record still holds the
            // logstatus that the start wrote. The read is made even when `set` is false, but the
            // row then fails.
            const bool started = test_read_config() && set && live_record() &&
                                 live_record()->integer("logstatus") == 65;
            store(started ? 1 : 0, started);
            return true;
        }
        if (test >= 24 && test <= 27) {
            // Rows 24 and 26 arm the alarm, on outputs 1 and 2. Rows 25 and 27 disarm it, where
            // the output number has no effect because the condition is all zeros.
            const bool armed = test == 24 || test == 26;
            if (armed) cmd_to_tester(3);
            const bool alarm_set = set_test_alarm(test == 26 ? 2 : 1, armed);
            const bool started = test_start_logger();
            if (armed) cmd_to_tester(2);
            cmd_to_tester(test);
            // Read after the row's own command to the box. An armed row expects 1 and a disarmed
            // one 0: if row 24 senses 1 but the alarm reset failed, it stores 1 with pass false.
            const int state = tester_alarm_state();
            // The box's state says something of the logger only when the logger took the
            // alarm and the start.
            store(state, alarm_set && started && state == (armed ? 1 : 0));
            return true;
        }
        return true;
    }
    if (type == "HW") {
        if (test == 29 || test == 30) {
            const bool set = test == 29 ? test_stop_logger() : test_start_logger();
            double value = 0;
            {
                // The port stays marked as in use while the technician takes the reading, so a
                // watch_cycle running meanwhile does not ping the logger and disturb its current.
                PortInUse in_use;
                // With no callback set the value stays 0 and is judged against the row's limits
                // like a typed one.
                if (get_current_reading)
                    value = get_current_reading(test == 29 ? "Input Sleep Current"
                                                           : "Input Running Current");
            }
            // A current read of a logger that did not stop or start is not its sleep or
            // running current.
            judge(value);
            // This second store keeps the typed value on record but overrules a pass that judge
            // may have given.
            if (!set) store(value, false);
        }
        return true;
    }
    if (type == "LOG") {
        // Test 28 is the RS485 read and 31 the clock test; any other number of this type returns
        // with the row unchanged.
        std::optional<double> v;
        if (test == 28)
            v = test_RS485();
        else if (test == 31)
            v = test_RTC();
        else
            return true;
        if (v)
            judge(*v);
        else
            store(0, false);
        return true;
    }
    app().display().message_box("otherwise ???", {}, MessageIcon::None);
    return true;
}

std::optional<double> BenchTest::read_test_rt(int channel) {
    Publics& p = app().publics;
    bool read = false;
    {
        PortInUse in_use;
        read = command(CommandRead, "Downloading Realtime Data");
        // A good read proves that the logger is there, so the disconnect count starts again from
        // 0.
        if (read) p.disconnects = 0;
    }
    message_display(p.errormessage);
    // The range is checked before the index is formed: channels count from 1, so channel 16 reads
    // rt_si[15], and 0 gives nothing instead of an index below the array.
    if (!read || channel < 1 || channel > kRealTimeChannels) return std::nullopt;
    return p.rt_si[size_t(channel - 1)];
}

std::optional<double> BenchTest::test_RS485() {
    return read_test_rt(16);
}

bool BenchTest::logger_answers() {
    bool answered = false;
    {
        // The exchange ends with this block, before the status bar is written.
        Exchange exchange;
        answered = ping_sequence(exchange.t());
    }
    message_display(app().publics.errormessage);
    return answered;
}

bool BenchTest::set_test_alarm(int output, bool armed) {
    Publics& p = app().publics;
    std::optional<RegistryRecord> r = live_record();
    if (!r) return false;
    // The record is changed before the page is built, because test_alarm_page reads the live
    // record again. The record and the page sent to the logger then agree on the condition, the
    // wait and the trimmed texts.
    r->set("alarms", dbf::Value(test_alarm_condition(output, armed) + QByteArray(20, '\0')));
    r->set("alarmwait", dbf::Value(1.0));
    for (const PagerFields& f : pager_fields(*r))
        for (const char* name : {f.first, f.second})
            r->set(name, dbf::Value(pager_text(r->text(name))));
    const QByteArray page = test_alarm_page(output, armed, getversion().toLatin1());
    bool written = false, reset = false;
    {
        PortInUse in_use;
        written = command([&page] { return CommandPutconfig2(page); },
                          "Sending Alarm Configeration to Logger");
    }
    message_display(p.errormessage);
    {
        PortInUse in_use;
        // The alarms are reset even when the page was not written, and both steps must succeed for
        // a true result. Each has its own hold on the port, so its message is shown after the port
        // is released.
        reset = command(CommandResetAlarms, "Resetting Alarms");
    }
    message_display(p.errormessage);
    p.disablecomputeralarm = false;
    return written && reset;
}

// Both starts share this write. It clears the start and stop values and the start condition, so
// settings of an earlier run do not delay or end the test; only the status and the period differ
// between the callers.
bool BenchTest::start_with(int logstatus, int period) {
    message_display("Sending Configuration");
    return BatchStation::write_configuration_ten([logstatus, period](RegistryRecord& r) {
        r.set("start", dbf::Value(0.0));
        r.set("stop", dbf::Value(0.0));
        r.set("startcond", dbf::Value(QByteArray(3, '\0')));
        r.set("logstatus", dbf::Value(double(logstatus)));
        r.set("period", dbf::Value(double(period)));
        // Taken anew on each of the up to ten tries, so a late success does not carry the time of
        // the first try.
        r.set("lastprog", dbf::Value(current_clock().now().addSecs(1)));
    });
}

bool BenchTest::test_start_logger() {
    return start_with(start_status(StartOption::Now, false, false), 1);
}

bool BenchTest::test_start_logger_trigger() {
    return start_with(start_status(StartOption::OnTrigger, true, false), 60);
}

bool BenchTest::test_read_config() {
    bool read = false;
    {
        PortInUse in_use;
        read = command(CommandGetConfig, "Downloading Configeration");
    }
    message_display(read ? "Configeration Download Sucessful" : "Configeration Download Failed");
    return read;
}

bool BenchTest::test_stop_logger() {
    return BatchStation::stop_logger("Logger Stopped");
}

std::optional<double> BenchTest::test_RTC() {
    Publics& p = app().publics;
    // The logger is stopped before its clock is read. The outcome of the stop is not tested here:
    // the result rests on the two configuration reads.
    test_stop_logger();
    p.waitwindowmesg = "Testing RTC - Please Wait";
    message_display("Testing RTC");
    std::optional<double> result;
    if (test_read_config()) {
        // The number is copied out before the pause, because the second read replaces the record's
        // logtime.
        const qint64 t1 = live_record() ? live_record()->integer("logtime") : 0;
        pause(5000);
        if (test_read_config()) {
            const qint64 t2 = live_record() ? live_record()->integer("logtime") : 0;
            // Readings of 1000 and 1005 give 7 - 5 = 2, and each second more that the logger
            // counts lowers the result by one. The row's limits then decide how far from 2 is
            // still a pass.
            result = 7.0 - double(t2 - t1);
        }
    }
    p.waitwindowmesg = "Clear";
    message_display("RTC Test Complete");
    return result;
}

bool BenchTest::set_to_test_factory_default() {
    Publics& p = app().publics;
    const auto tables = link_tables();
    // Both a missing set of tables and a missing reset table end the procedure before anything is
    // sent.
    if (!tables || !tables->freset) return false;
    dbf::Table& freset = *tables->freset;
    if (!freset.locate([](const dbf::RecordView& r) {
            return r.value("descript").text().trimmed() == "KV-RX Factory Test";
        })) {
        app().display().message_box(
            "No Factory Reset Default Settings were Found for the connected logger",
            "Rest to Factory Default", MessageIcon::Information);
        return false;
    }
    // Built after the locate, since the fields set below go into the row that the search found.
    RegistryRecord f(freset, *tables->subfreset);
    f.set("rprobes", dbf::Value(QByteArray(15, '\0')));
    f.set("rmodes", dbf::Value(QByteArray(15, '\0')));
    f.set("raddress", dbf::Value(QByteArray(15, '\0')));
    f.set("lastprog", dbf::Value(current_clock().now()));
    f.set("user", dbf::Value("Factory Default Reset on " +
                             current_clock().now().date().toString("dd/MM/yyyy").toLatin1()));
    f.set("alarms", dbf::Value(QByteArray(24, '\0')));
    const bool remote = f.logical("hasremote");
    message_display("Sending Configeration");
    bool ok = false;
    {
        PortInUse in_use;
        // The port stays marked through the configuration and all the calibration pages. The
        // pauses in between let events run, and the mark keeps a watch_cycle started there from
        // pinging between two pages.
        for (int attempt = 1; attempt <= 10 && !ok; ++attempt) {
            ok = CommandPutConfig(ConfigSource::Reset);
            if (!ok)
                message_display(p.errormessage + " Retry " +
                                QByteArray::number(attempt).rightJustified(10));
        }
        if (ok) {
            message_display("Sending Calibration Data");
            pause(100);
            // Calibration pages start at 2, so a logger with a remote gets six pages (2 to 7) and
            // one without gets three (2 to 4). Each page has its own ten tries, 200 ms apart.
            for (int page = 2; page <= (remote ? 7 : 4); ++page) {
                bool written = false;
                for (int attempt = 1; attempt <= 10 && !written; ++attempt) {
                    written = CommandPutCal(page, ConfigSource::Reset);
                    if (!written) {
                        message_display(p.errormessage + " Retry " +
                                        QByteArray::number(attempt).rightJustified(10));
                        pause(200);
                    }
                }
                message_display("Cal Page " + QByteArray::number(page));
                pause(200);
            }
        }
    }
    command(CommandStop, "Downloading Configeration");
    message_display(p.errormessage);
    if (remote) {
        message_display("Modem Page...");
        // The six strings are blanked in the live record before commandputmodemstrings is called,
        // since that call is given no texts of its own.
        if (std::optional<RegistryRecord> r = live_record()) {
            for (const char* s : {"alarmdial1", "alarmresp1", "alarmdial2", "alarmresp2",
                                  "alarmdial3", "alarmresp3"})
                r->set(s, dbf::Value(QByteArray(30, '\0')));
        }
        commandputmodemstrings();
    }
    p.comm_port_in_use = false;
    // With the flag down, the next answered ping in watch_cycle takes the connecting branch and
    // makes the connection afresh.
    p.sys_connected = false;
    pause(500);
    message_display("Auto Detect disabled");
    return ok;
}

} // namespace zelk
