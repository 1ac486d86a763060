/*
 * Compares logger clocks with the computer's clock and times the serial link. The clock tests
 * share one path: clock_config_read fetches the configuration, logger_time derives the logger's
 * time from the live record, and a row with the difference goes into a result table. The read
 * therefore has to come before logger_time. The ping, cable and download trials use the current
 * transport directly and leave the tables alone.
 */
#include "production/clock_testers.h"

#include "app/app.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "link/checksum.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/command.h"
#include "link/link_context.h"
#include "link/read_commands.h"
#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "production/batch_station.h"
#include "production/outside_programs.h"
#include "production/station_tables.h"

#include <QFileInfo>
#include <QTimeZone>

namespace zelk {

namespace {

// Milliseconds from `a` to `b` as wall-clock readings: the registry keeps its times without a
// zone.
qint64 wall_ms(const QDateTime& a, const QDateTime& b) {
    // Labelling both readings as UTC compares the digits alone, so zones and daylight saving do
    // not enter: 12:00:00 to 12:00:05 is 5000, and the result is negative when b is earlier.
    const auto wall = [](const QDateTime& t) { return QDateTime(t.date(), t.time(), Qt::UTC); };
    return wall(a).msecsTo(wall(b));
}

} // namespace

namespace {

// The computer's date and time to the whole second, as the registry keeps times.
QDateTime computer_time() {
    const QDateTime now = current_clock().now();
    // Drops the fraction instead of rounding: 10:15:30.750 becomes 10:15:30.
    return now.addMSecs(-now.time().msec());
}

} // namespace

bool clock_config_read() {
    const bool read = command(CommandGetConfig, "Downloading Configeration");
    message_display(read ? "Configeration Download Sucessful" : "Configeration Download Failed");
    return read;
}

QDateTime logger_time() {
    const std::optional<RegistryRecord> r = live_record();
    if (!r) return {};
    // The logger's time is its programming time plus the seconds in logtime: 09:00:00 and 90 give
    // 09:01:30. Without a live record the result is a null date and time.
    return r->get("lastprog").datetime().addSecs(r->integer("logtime"));
}

std::unique_ptr<dbf::Table> open_result_table(const QString& name, const QString& structure,
                                              const QString& folder) {
    const QString at = folder.isEmpty() ? station_folder() : folder;
    // A missing result table is created empty from the structure table. The name is appended
    // straight to the folder, so a folder passed in must end with a separator. Null comes back if
    // the structure cannot be opened or copied.
    if (!QFileInfo::exists(at + name + ".dbf")) {
        const std::unique_ptr<dbf::Table> s = open_station_table(structure, at);
        if (!s || !s->copy_structure(at + name + ".dbf")) return nullptr;
    }
    return open_station_table(name, at);
}

RtClockTest::RtClockTest(const QString& folder) {
    table_ = open_result_table("rtclock_test", "rtclock_stru", folder);
    // A new test object starts with an empty table, so rows of an earlier run are gone from here
    // on.
    if (table_) table_->zap();
}

RtClockTest::~RtClockTest() = default;

// Expects an open table, which start and tick check. Nothing is written when the read fails.
bool RtClockTest::append(bool first) {
    if (!clock_config_read()) return false;
    const QDateTime computer = computer_time();
    const QDateTime logger = logger_time();
    // Positive when the logger is ahead; the integer division drops any part of a second.
    const double diff = double(wall_ms(computer, logger) / 1000);
    if (first) {
        // The first difference becomes the baseline, and a restart empties the table after a
        // successful read.
        timeoffset_ = diff;
        table_->zap();
    }
    table_->append_blank();
    table_->replace("comptime", dbf::Value(computer));
    table_->replace("loggertime", dbf::Value(logger));
    table_->replace("timediff", dbf::Value(diff));
    // Drift since the first row: a baseline of 3 and a later difference of 5 give -2, so a logger
    // that gains time shows a negative error.
    table_->replace("timeerror", dbf::Value(first ? 0.0 : timeoffset_ - diff));
    table_->flush();
    return true;
}

std::optional<qint64> RtClockTest::start(double period_seconds) {
    if (!table_ || !append(true)) return std::nullopt;
    // The interval in milliseconds for the caller to call tick at: 1.5 seconds gives 1500.
    return qint64(period_seconds * 1000);
}

bool RtClockTest::tick() {
    return table_ && append(false);
}

LongRtcTest::LongRtcTest(const QString& folder) {
    table_ = open_result_table("longrtc", "rtclong_stru", folder);
}

LongRtcTest::~LongRtcTest() = default;

std::optional<std::array<QByteArray, 3>> LongRtcTest::update(const std::function<void()>& waiting) {
    if (!table_) return std::nullopt;
    set_computer_clock_from_internet();
    // Called before the five-second pause so that the caller can show that the test is waiting.
    if (waiting) waiting();
    pause(5000);
    const QDateTime computer = computer_time();
    if (!clock_config_read()) return std::nullopt;
    const QDateTime logger = logger_time();
    // Dividing by 1000.0 keeps fractions, unlike the whole seconds of RtClockTest.
    const double diff = double(wall_ms(computer, logger)) / 1000.0;
    const std::optional<RegistryRecord> r = live_record();
    table_->append_blank();
    table_->replace("logger", dbf::Value(r ? r->text("serialnum").trimmed() : QByteArray()));
    table_->replace("pctime", dbf::Value(computer));
    table_->replace("loggertime", dbf::Value(logger));
    table_->replace("diff", dbf::Value(diff));
    table_->replace("starttime", dbf::Value(r ? r->get("lastprog").datetime() : QDateTime()));
    table_->replace("trips", dbf::Value(double(r ? r->integer("trips") : 0)));
    table_->flush();
    const QString format = "dd/MM/yyyy hh:mm:ss";
    return std::array<QByteArray, 3>{"Logger Time " + logger.toString(format).toLatin1(),
                                     "Computer Time " + computer.toString(format).toLatin1(),
                                     "Difference " + QByteArray::number(diff, 'f', 1)};
}

// Returns record numbers, matched on the trimmed serial number; the list is empty without a table
// or a connected logger.
QList<qint64> LongRtcTest::this_loggers_records() {
    QList<qint64> records;
    const std::optional<RegistryRecord> r = live_record();
    if (!table_ || !r) return records;
    const QByteArray serial = r->text("serialnum").trimmed();
    table_->go_bottom();
    table_->scan([&](const dbf::RecordView& v) {
        if (v.value("logger").text().trimmed() == serial) records << v.recno();
        return true;
    });
    return records;
}

QByteArray elapsed_text(double seconds) {
    return QByteArray::number(seconds, 'f', 3);
}

namespace {

double seconds_now() {
    return double(current_clock().elapsed_ms()) / 1000.0;
}

} // namespace

QByteArray time_test_ping_x() {
    const double from = seconds_now();
    const bool ok = current_transport().Pinglogger('X');
    // Taken before the text is built, so the formatting is not timed.
    const double to = seconds_now();
    return ok ? "Ping OK... Time = " + elapsed_text(to - from) + " secs" : "Ping Failed";
}

QByteArray time_test_ping_xp() {
    SerialTransport& t = current_transport();
    const double from = seconds_now();
    // X gets a second try if the first fails, and the time of the failed try counts in the result;
    // P gets one try.
    if (!t.Pinglogger('X') && !t.Pinglogger('X')) return "Ping X Failed";
    if (!t.Pinglogger('P')) return "Ping P Failed";
    return "Ping OK... Time = " + elapsed_text(seconds_now() - from) + " secs";
}

void open_cable_tester_port() {
    CommPort& comm = link_context().comm();
    // An open port is closed first so that it reopens with the settings below: 19200 baud, no
    // parity, 8 data bits, 1 stop bit.
    if (comm.is_open()) comm.close();
    comm.set_settings("19200,n,8,1");
    open_comm_port(comm, 1);
}

CableLights cable_tester_tick() {
    SerialTransport& t = current_transport();
    const bool line = t.testDTR_DSR();
    const bool ping = t.Pinglogger1('X');
    if (ping) t.PutSerialChar("X");
    // The third light needs both tests: a good line without a ping answer shows green, red, red.
    return {line ? kLightGreen : kLightRed, ping ? kLightGreen : kLightRed,
            line && ping ? kLightGreen : kLightRed};
}

// Gives 29 pauses in rising order: 0 to 0.09 in hundredths, 0.1 to 0.9 in tenths, then 1 to 10
// whole seconds. Dividing a counter avoids the rounding error that repeated adding would build up.
std::vector<double> dtester_pauses() {
    std::vector<double> pauses;
    for (int i = 0; i <= 9; ++i)
        pauses.push_back(i / 100.0);
    for (int i = 1; i <= 9; ++i)
        pauses.push_back(i / 10.0);
    for (int i = 1; i <= 10; ++i)
        pauses.push_back(i);
    return pauses;
}

bool dtester_trial(double pause_seconds) {
    Publics& p = app().publics;
    PortInUse in_use;
    SerialTransport& t = current_transport();
    // Bytes left from earlier traffic would shift the fixed positions at which the reply is cut up
    // below.
    t.ClearSerialBuff();
    if (!ping_sequence(t)) return false;
    // The same pause goes between the command letter and each of the three bytes after it: 0.05
    // seconds gives 50 ms.
    const qint64 d = qint64(pause_seconds * 1000);
    t.PutSerialChar("D");
    pause(d);
    t.PutSerialByte(1);
    pause(d);
    t.PutSerialByte(0);
    pause(d);
    t.PutSerialByte(1);
    QByteArray reply;
    const bool whole = wait_until(
        [&] {
            reply += t.GetSerialStr();
            // 259 is one leading byte, 256 bytes of data and two of checksum. The reply may come
            // in pieces, so they are joined until that length is reached or 5 seconds have passed.
            return reply.size() >= 259;
        },
        5000);
    if (!whole) message_display("Download Block Timeout");
    if (reply.size() < 259) {
        p.errormessage = "Data Too Short" + QByteArray::number(reply.size());
        return false;
    }
    // Skips byte 0: the data are bytes 1 to 256 and the checksum bytes 257 and 258, and the
    // checksum covers the data alone.
    const QByteArray page = reply.mid(1, 256);
    const qint64 sent = received16(reply.mid(257, 2));
    const qint64 computed = checksum16(page);
    if (sent != computed) {
        p.errormessage =
            "Checksum Failed " + QByteArray::number(sent) + " " + QByteArray::number(computed);
        return false;
    }
    return true;
}

std::optional<double> dtester_run(const DTesterRun& run) {
    for (double d : dtester_pauses()) {
        if (run.showing) run.showing(d);
        // The result is the first pause that fails, so a failure without a pause returns 0.0,
        // which is not the same as an empty result.
        if (!dtester_trial(d)) return d;
        pump_events();
        // Asked after pump_events, so that a press made during the trial is noticed. A stopped run
        // returns nothing, just like one in which all pauses worked.
        if (run.stop && run.stop()) break;
    }
    return std::nullopt;
}

} // namespace zelk
