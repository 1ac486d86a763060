// The logic of the technician's clock, timing and cable testers: "Realtime Clock Checker"
// (`rtclock_test`), "Long Duration Real Time Clock Tester" (`rtclock_longtest`), "Time Test"
// (`time_test`), "Vr3 Cable Tester" (`vr3cabletest`) and "D Tester" (`dtester`).
//
// The logger clock is never read directly: the logger time is the registry record's lastprog
// plus the logger's count of seconds since then, logtime, both refreshed by a configuration
// read. The windows own the timers; the logic does one reading per call.
#pragma once

#include "views/gauge_colours.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace zelk {

namespace dbf {
class Table;
}

// The configuration read of both clock windows: "Downloading Configeration", then "Configeration
// Download Sucessful" or "Configeration Download Failed" on the status bar.
bool clock_config_read();
// lastprog + logtime of the connected logger's record.
QDateTime logger_time();

// Opens `name` of the station folder, made first from the structure table `structure` when
// missing.
std::unique_ptr<dbf::Table> open_result_table(const QString& name, const QString& structure,
                                              const QString& folder = {});

class RtClockTest {
  public:
    // Opens rtclock_test (made from rtclock_stru when missing) and empties it.
    explicit RtClockTest(const QString& folder = {});
    ~RtClockTest();
    dbf::Table* table() const { return table_.get(); }

    // "Start Test": the first record; the timer's interval in ms (the period x 1000) or
    // nothing when the configuration read failed (the window then closes).
    std::optional<qint64> start(double period_seconds);
    // A timer tick: one more record; false when the read failed.
    bool tick();
    double timeoffset() const { return timeoffset_; }

  private:
    bool append(bool first);

    std::unique_ptr<dbf::Table> table_;
    double timeoffset_ = 0;
};

class LongRtcTest {
  public:
    // Opens longrtc (made from rtclong_stru when missing).
    explicit LongRtcTest(const QString& folder = {});
    ~LongRtcTest();
    dbf::Table* table() const { return table_.get(); }

    // "Update PC Clock and read logger time": the three labels ("Logger Time ...",
    // "Computer Time ...", "Difference ..."); nothing when the read failed. `waiting` is told
    // when the labels show "Waiting... ".
    std::optional<std::array<QByteArray, 3>> update(const std::function<void()>& waiting = {});
    // "Browse other RTC Tests for this logger": the record numbers of the current logger's
    // readings.
    QList<qint64> this_loggers_records();

  private:
    std::unique_ptr<dbf::Table> table_;
};

// "Ping X" and "Ping XP": the box's text.
QByteArray time_test_ping_x();
QByteArray time_test_ping_xp();
// Seconds as the time test writes them.
QByteArray elapsed_text(double seconds);

// The cable tester: the main serial port at "19200,n,8,1" on opening; each tick the three
// lights.
struct CableLights {
    Rgb high_baud, lines, cable;
};
inline constexpr Rgb kLightGreen{0, 255, 0};
inline constexpr Rgb kLightRed{255, 0, 0};
void open_cable_tester_port();
CableLights cable_tester_tick();

// The D tester: the pauses under test in order, and one trial (true when page 1 came back
// whole and its checksum held; errormessage otherwise).
std::vector<double> dtester_pauses();
bool dtester_trial(double pause_seconds);
// The run: a trial per pause until one fails ("Failed at " + d in `failed_at`) or `stop`
// holds after a trial; `showing` is told each pause before its trial.
struct DTesterRun {
    std::function<bool()> stop;
    std::function<void(double)> showing;
};
std::optional<double> dtester_run(const DTesterRun& run);

} // namespace zelk
