// The weather-station tools of the Vindra line (logger types 100 "Solo-Plus" and 102 "Solo",
// channel 3 humidity, channel 5 air pressure): the sensor-board table vnsensor, its two
// reports, the copy of a board's calibration into the logger, the switch of the offsets'
// signs between the Zizizez form (humidity offset positive, pressure offset negative) and the
// Vindra form, and the trend read of "Vindra Trends".
//
// The logger's fields are those of the current registry record; the calibration changes are
// written to the logger as calibration page 2 (up to 10 tries).
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <array>
#include <optional>

namespace zelk {

inline constexpr char kVnBoardTitle[] = "Vindra Utility";
inline constexpr char kVnLoggerTitle[] = "Vindra Utilities";
inline constexpr int kVnCalibrationTries = 10;

// The diagnostic hot key Alt+V: a new vnsensor record holding the current registry record's
// channel 3 and 5 calibration and today's date, left current so that the technician types the
// board number. False, with a box, when vnsensor or the record is missing.
bool append_vnsensor_record();
// Closes vnsensor (the hot key's grid closes it with itself).
void close_vnsensor_table();

// The board number box read as a number: 0 for an empty box or text.
double board_number(const QByteArray& text);

// The board number check: "No value entered for Sensor Board Number" for 0; then vnsensor
// (opened from the program folder when not open) on the first record of that number, or
// "Sensor Board Number not found". True when found.
bool vn_board_found(const QByteArray& text);
// The logger type check: 100 or 102, else "This is not a Vindra Logger".
bool vn_logger_check();
// Calibration page 2 from the current record, up to 10 tries; the outcome on the status bar.
bool vn_calibration_write();

// "Print Sensor Board Report" before its printout: the lines of layout vns over every record of
// the board; then vnsensor is closed. Nothing when a check failed.
std::optional<QByteArrayList> sensor_board_report(const QByteArray& text);
// "Print Logger Board Report" before its printout: the board, the logger type, the humidity
// offset check (a negative offset, the Vindra form, passes), then the station's serial number
// and edition stored in the board's record, and the lines of layout vnmaster over that record.
std::optional<QByteArrayList> logger_board_report(const QByteArray& text);
// "Invert Zizizez Offset for Vindra" and "Invert Vindra Offset for Zizizez".
bool invert_zizizez_for_vindra();
bool invert_vindra_for_zizizez();
// "Copy Hum & Press Cal values to VN": the board's first record's calibration into the
// logger, its offsets negated; then vnsensor is closed.
bool copy_cal_to_vn(const QByteArray& text);

// The text "Vindra Trends" shows after a good read.
QByteArray vn_trend_text(qint64 logtype, qint64 totsamples, int almstatus,
                         const QByteArray& alarm1name, const QByteArray& alarm2name,
                         const QByteArray& trendstring, const std::array<double, 16>& trends);

// "Realtime Read" of "Vindra Trends", with the window's count of failed reads in a row.
class VnTrends {
  public:
    // The new text after a good read; nothing after a failed one (the text stays). After the
    // third failure in a row disconnects is 3 and close_window() holds.
    std::optional<QByteArray> read();
    int failures() const { return failures_; }
    bool close_window() const { return failures_ >= 3; }

  private:
    int failures_ = 0;
};

} // namespace zelk
