// What the batch production stations share (water-level and humidity calibration): one cycle
// of the watch on the logger link, the station's colour and sounds, the stop request, the
// five-read mean and the reset-and-stop of a logger.
//
// A pass is a loop inside a button's handler: run_pass repeats the station's cycle until the
// stop request is set, letting events through between cycles (and pausing a little, so an idle
// station does not spin), so "Stop" and the other buttons work while it runs.
#pragma once

#include "views/gauge_colours.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

namespace zelk {

class RegistryRecord;

// The registry record of the connected logger, made the current one; nothing while no logger is
// connected or the registry is not open.
std::optional<RegistryRecord> live_record();

// The link a station's loop watches, opened before its first ping: the current link when it is
// open, else the one the main window's connection panel names, opened as its Connect opens it
// but with no logger read (the loop connects whatever answers); without a main window the
// current transport as it stands. False, the reason told by the opening, when none is open.
bool open_station_link();

// The pause between cycles, ms.
inline constexpr qint64 kBatchCyclePauseMs = 100;

inline constexpr Rgb kBatchRed{255, 0, 0};
inline constexpr Rgb kBatchYellow{255, 255, 0};
inline constexpr Rgb kBatchGreen{0, 255, 0};

// How a station watches the link.
struct BatchWatch {
    bool second_ping = false;       // a failed ping is tried once more before the logger is lost
    bool extra_x = false;           // one more "X" is sent after an answered ping
    QList<qint64> types;            // the logger types the station works
    QByteArray refusal;             // the box shown for any other type ("Not a water logger")
    bool yellow_on_connect = false; // the window turns yellow before the connection is made
};

enum class CycleEvent {
    Skipped,        // comm_port_in_use was set: no ping
    Connected,      // a logger of a worked type has just connected
    StillConnected, // the connected logger answered
    Refused,        // a logger of another type connected: refused and dropped; the pass ends
    NotMade,        // it answered, but the connection could not be made
    Lost,           // the connected logger stopped answering and was dropped
    Silent,         // nothing answered and nothing was connected
};

class BatchStation {
  public:
    explicit BatchStation(BatchWatch watch);
    virtual ~BatchStation() = default;

    // --- What the window shows -----------------------------------------------------------
    Rgb colour() const { return colour_; }
    QByteArray label() const { return label_; }
    bool running() const { return running_; }
    // Told after every change of colour or label.
    std::function<void()> changed;

    // "Stop": the running pass ends after its current cycle.
    void stop() { stop_requested_ = true; }
    bool stop_requested() const { return stop_requested_; }

    // One cycle of the watch (the station's work is its caller's).
    CycleEvent watch_cycle();

    // The sounds: every beep plays "bulkwater.wav"; a refusal "zelk_alarm.wav"; a loss
    // "blip.wav"; each from the program folder.
    static void play(const char* wav);
    static void beep() { play("bulkwater.wav"); }
    static void beeps(int count, qint64 apart_ms);

    // Drops the connected logger at once: disconnects 4, then ConnectionLost.
    static void drop_at_once();

    // Five real-time reads ("Downloading Realtime Data"), a beep before each and errormessage on
    // the status bar after each; the mean of `value` over the reads that succeeded. Nothing when
    // none did (errormessage "No good real-time reads"): a mean over no reads is no reading.
    static std::optional<double> mean_of_five(const std::function<double()>& value);

    // The reset that leaves a logger stopped with no trips: the live record's start 100, stop
    // 0, trips 0, logstatus `status`, period 60 and lastprog now + 2 s, up to ten configuration
    // writes (with the retry line), then the stop. `done` goes on the status bar at the end.
    static void reset_and_stop(int status, const QByteArray& done);

    // The stop of the live logger with its wait window; `done` on the status bar. True when the
    // logger stopped.
    static bool stop_logger(const QByteArray& done);

    // Up to ten configuration writes (Normal) with comm_port_in_use set, each preceded by
    // `prepare` and followed on failure by errormessage + " Retry " + try (10 wide); then
    // errormessage on the status bar. True when one succeeded.
    static bool write_configuration_ten(const std::function<void(RegistryRecord&)>& prepare);

  protected:
    void set_colour(Rgb colour);
    void set_label(const QByteArray& label);
    // Repeats `cycle` until the stop request is set or `cycle` returns false.
    void run_pass(const std::function<bool()>& cycle);
    void clear_stop() { stop_requested_ = false; }

  private:
    BatchWatch watch_;
    Rgb colour_{192, 192, 192};
    QByteArray label_;
    bool stop_requested_ = false;
    bool running_ = false;
};

} // namespace zelk
