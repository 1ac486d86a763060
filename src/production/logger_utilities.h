// The logger utilities of the Diagnostic window's first page, and the steps the production
// stations share with them: the stop with the trip count set, the configuration write of ten
// tries, the battery-channel calibration against a reference voltage, the factory serial
// number of the connected logger, and the battery reading from page 0.
//
// Each runs inside its button's handler and reports through the status bar, the wait window
// and the message boxes of the App's display. A success line ("Logger Stopped Trips Reset")
// is shown only when the logger took what was sent; a failure shows its reason instead.
#pragma once

#include "production/serial_numbers.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace zelk {

inline constexpr int kConfigTries = 10;
inline constexpr qint64 kCalibrationSettleMs = 1000;

// The status byte the stop tool and the test starts write: a start on time that stops when
// full (start_status_byte), 66 for types 50 and above, 1 and channel 1's readings below.
int stop_status(qint64 logtype, qint64 ch1modes);

// "Sending Configeration", comm_port_in_use, and up to ten tries of CommandPutConfig(Normal)
// until one succeeds, a retry line (errormessage, " Retry ", the try right-aligned in ten)
// after each failure; then errormessage on the status bar. `before_try` runs before each try.
bool put_config_tries(const std::function<void()>& before_try = {},
                      const QByteArray& sending = "Sending Configeration");

// The retry line of a failed try: errormessage, " Retry " and the try right-aligned in ten.
QByteArray retry_line(int attempt);

// A station's sound clip in the program folder ("bulkwater.wav", "blip.wav", ...).
QString station_sound(const char* wav);

// The stop tool: the live record gets start `start`, stop 0, trips `trips`, the stop status,
// period 60 and lastprog now + 2 s; the configuration (ten tries) and the stop (three tries)
// go to the logger. True, with "Logger Stopped Trips Reset", when both succeeded; otherwise
// "Logger NOT Stopped: " and the reason. The record keeps the values either way.
bool stop_logger_set_trips(int trips, qint64 start);

// The reference voltage of the battery channel: by vrefch (4, 5 or 11) and type; none for any
// other channel.
std::optional<double> battery_reference_voltage(int vrefch, qint64 logtype);

// The battery calibration of the connected logger's channel `vrefch` with `volts` as the first
// point: the Logger Control window opened, 1 s, the channel loaded into a calibration editor,
// its First Point pressed with `volts`, 1 s, Write pressed, the window closed. `volts` unset:
// the reference voltage of the record; without one only the window is opened. True when the
// calibration was written.
bool calibrate_battery_channel(std::optional<double> volts = std::nullopt);

// "Battery V from Page 0": the "U" page 0, its A/D count at bytes 124-125 (from 1) through
// channel 5; the box "Good Read>>> ...". A failed read shows errormessage.
bool battery_from_page0();

// The serial number the connected logger holds, read back from its configuration (three
// tries, nothing stored); none when it could not be read.
std::optional<qint64> read_back_serial();

// The two serial-number boxes of a window: their texts, and the proposal each was last given,
// so that a box still holding it gets a fresh one under the table's lock.
class SerialBoxes {
  public:
    // Both boxes proposed again.
    void propose_all();
    void propose(SerialFamily family);
    QByteArray& box(SerialFamily family) { return boxes_[size_t(family)]; }

    // "Write New Serial" for the connected logger's family (the current registry record's
    // type), with the boxes of the Diagnostic window: a missing table, a text that is no
    // number or too large, a number already issued, a busy table and a refused write each
    // show their box and write nothing. A number written other than the box's (another station
    // issued that one meanwhile) is told in a box naming both, and so is a write that could be
    // neither confirmed nor read back. After a recorded write the family's box is proposed
    // again.
    // `log`, when set, also gets the refusals and failures.
    SerialWrite write_new_serial(const std::function<void(const QByteArray&)>& log = {});

  private:
    std::array<QByteArray, 2> boxes_, proposals_;
};

} // namespace zelk
