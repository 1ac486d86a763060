// The logic of the bench tester window `testkvrx` ("KV-RX Tester"): the tester port's choice,
// the seek of the tester box over ports 1 to 4, the tester check, and the run of every row of
// factorytest through the bench test procedures, with the results text (newest line first) and
// what a failure does to the run.
#pragma once

#include "production/bench_test.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace zelk {

enum class OnFail { RunAll, Pause, Stop };

class BenchTester {
  public:
    // Over factorytest of `folder` (the station folder when empty).
    explicit BenchTester(const QString& folder = {});
    ~BenchTester();

    // The window's getcurrent.
    std::function<double(const QByteArray& prompt)> getcurrent;
    // Told whenever the results text or a port label changes.
    std::function<void()> changed;

    // The option group "Tester Comm Port" (1-4): reopens the tester port; a failed open shows
    // commmessage ("Comm Error"). False when the port did not open.
    bool choose_port(int port);
    int port() const { return port_; }

    // "Auto Seek Tester"; the labels of ports 1-4. The found port (0: none).
    int seek();
    const std::array<QByteArray, 4>& port_labels() const { return labels_; }
    int found_port() const { return found_; }

    // "Check Tester Communications": the box shown.
    void check();
    // "Start Test".
    void run(OnFail mode);
    // "Command8": test 31 alone.
    void run_clock_test();
    const QByteArray& results() const { return results_; }

    // The factorytest rows, all or those whose pass is false, for the report.
    dbf::Table* table() const { return table_.get(); }

    // One line of the results text.
    static QByteArray result_line(const dbf::Table& row);

  private:
    std::optional<double> open_and_identify();
    void tell();

    std::unique_ptr<dbf::Table> table_;
    std::unique_ptr<BenchTest> test_;
    int port_ = 1;
    int found_ = 0;
    std::array<QByteArray, 4> labels_;
    QByteArray results_;
};

// A number as the results and boxes write it: without leading blanks or trailing zeros.
QByteArray bench_number(double value);

} // namespace zelk
