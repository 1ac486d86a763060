/*
 * Runs the bench tests listed in the factorytest table against a tester box on one of four serial
 * ports. A run reopens the chosen port, identifies the box, then takes the tests one by one,
 * reading each outcome back from the table's current row. The results text, the port labels and
 * the found port live in the object, and tell() passes changes on to whoever set the callback. The
 * outcome of opening a port travels through the application's shared commok and commmessage, so
 * these are reset before an attempt whose message will be shown.
 */
#include "production/bench_tester.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "production/station_tables.h"
#include "production/tester_box.h"

namespace zelk {

// Twelve significant digits in the shorter notation: 3.60 gives "3.6" and 28672 gives "28672",
// while a number with more than twelve digits before the point turns to exponent form.
QByteArray bench_number(double value) {
    return QByteArray::number(value, 'g', 12);
}

// When factorytest can't be opened both pointers stay null, and run() and run_clock_test() then
// test nothing. test_ works on *table_ and is declared after it, so it is destroyed first.
BenchTester::BenchTester(const QString& folder) {
    table_ = open_station_table("factorytest", folder);
    if (table_) {
        test_ = std::make_unique<BenchTest>(*table_);
        // getcurrent is looked up at the moment of the reading, so it may be set after
        // construction; while unset, a reading counts as 0.
        test_->get_current_reading = [this](const QByteArray& prompt) {
            return getcurrent ? getcurrent(prompt) : 0.0;
        };
    }
}

BenchTester::~BenchTester() = default;

void BenchTester::tell() {
    if (changed) changed();
}

// The port is remembered before it is opened, so after a failure check() and run() still try this
// same port.
bool BenchTester::choose_port(int port) {
    Publics& p = app().publics;
    port_ = port;
    p.commok = true;
    p.commmessage.clear();
    if (open_tester_port(port, 1)) return true;
    app().display().message_box(p.commmessage, "Comm Error", MessageIcon::Warning);
    return false;
}

// All four ports are visited even after a hit, and a later hit replaces an earlier one: boxes on 2
// and 4 give 4.
int BenchTester::seek() {
    Publics& p = app().publics;
    const qint64 logger_port = app().tables().field("options", "commport").toLongLong();
    CommPort& c = testercomm();
    int found = 0;
    for (int n = 1; n <= 4; ++n) {
        QByteArray& label = labels_[size_t(n - 1)];
        // The logger's port is passed over before anything is closed or opened, so the seek never
        // takes it for the tester.
        if (n == logger_port) {
            label = "The Logger is using this port";
            tell();
            continue;
        }
        label = "Testing...";
        tell();
        if (c.is_open()) c.close();
        p.commok = true;
        c.set_port(n);
        if (!open_comm_port(c, 2)) {
            label = p.commmessage;
            tell();
            continue;
        }
        // The first opening tells whether the port is usable and supplies the message for its
        // label; identification works on a second, fresh opening.
        c.close();
        c.set_port(n);
        open_comm_port(c, 2);
        pause(200);
        if (const std::optional<double> v = identify_tester()) {
            label = "Tester FOUND Ver " + tester_version_text(*v);
            found = n;
        } else {
            label = "Port OK Tester NOT Found";
        }
        tell();
    }
    found_ = found;
    // The loop leaves the last port it tried open, so the found one is opened again here, or that
    // last one is closed.
    if (found)
        choose_port(found);
    else if (c.is_open())
        c.close();
    tell();
    return found;
}

std::optional<double> BenchTester::open_and_identify() {
    open_tester_port(port_, 1);
    pause(100);
    return identify_tester();
}

// Doesn't go through open_and_identify(), because the box for a missing tester also shows the
// bytes that were received.
void BenchTester::check() {
    QByteArray received;
    open_tester_port(port_, 1);
    pause(100);
    const std::optional<double> v = identify_tester(&received);
    app().display().message_box(v ? "Tester OK Ver " + tester_version_text(*v)
                                  : "Tester NOT FOUND " + received,
                                "Test", MessageIcon::Warning);
}

QByteArray BenchTester::result_line(const dbf::Table& row) {
    return bench_number(row.get("test").number()) + " " + row.get("descript").text().trimmed() +
           "  Upper=" + bench_number(row.get("uplimit").number()) +
           "  Lower=" + bench_number(row.get("downlimit").number()) +
           "  Read=" + bench_number(row.get("result").number()) +
           (row.get("pass").logical() ? "   Pass " : "   >>>Fail<<< ") + "\r";
}

void BenchTester::run(OnFail mode) {
    if (!table_) return;
    if (!open_and_identify()) {
        app().display().message_box("Tester NOT FOUND", "Test", MessageIcon::Warning);
        return;
    }
    results_.clear();
    tell();
    // The numbers are collected before the first test, so the run doesn't depend on where the
    // tests leave the table's position.
    QList<int> tests;
    table_->scan([&](const dbf::RecordView& r) {
        tests << int(r.value("test").integer());
        return true;
    });
    for (int n : tests) {
        // The lines below take limits, reading and pass from the current row, so the table must
        // stand on this test's row when factorytest() returns.
        test_->factorytest(n);
        results_ = result_line(*table_) + results_;
        tell();
        if (table_->get("pass").logical() || mode == OnFail::RunAll) continue;
        const QByteArray descript = table_->get("descript").text().trimmed();
        const QByteArray upper = bench_number(table_->get("uplimit").number());
        const QByteArray lower = bench_number(table_->get("downlimit").number());
        const QByteArray read = bench_number(table_->get("result").number());
        const QByteArray number = bench_number(n);
        // The message box is itself the pause: the next test starts when it is closed.
        if (mode == OnFail::Pause) {
            app().display().message_box("Testing Paused because test failed\r\rTest " + number +
                                            " " + descript + " Fail\r  Upper=" + upper +
                                            "\r  Lower=" + lower + "\r  Read=" + read + "\r",
                                        "Testing Paused", MessageIcon::Information);
            continue;
        }
        app().display().message_box("Testing Stopped because test failed\r\rTest" + number + " " +
                                        descript + " Fail\r  Upper=" + upper +
                                        "\r  lower=" + lower + "\r  Read=" + read + "\r",
                                    "Testing Stopped", MessageIcon::Information);
        // A stopped run gets no summary line; the failed test's line stays on top.
        return;
    }
    // Counts over the whole table. In Stop mode this point is reached only when no test of the run
    // failed.
    const qint64 failed =
        table_->count([](const dbf::RecordView& r) { return !r.value("pass").logical(); });
    results_ = (failed == 0 ? QByteArray("All Tests Passed")
                            : "!!! " + QByteArray::number(failed) + " Tests Failed !!!") +
               "\r" + results_;
    tell();
}

void BenchTester::run_clock_test() {
    if (test_) test_->factorytest(31);
    tell();
}

} // namespace zelk
