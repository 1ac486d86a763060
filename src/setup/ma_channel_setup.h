// The "mA Channel Setup" window's logic (zelk_ma_channel_setup): for a channel whose probe is a
// current-loop input, the units and scaling from the values wanted at the two ends of a 4-20 mA
// or 0-20 mA loop, and the calibration of its A/D count with a known low current and 20 mA
// applied. Nothing goes to the logger from here: the results are put into the channel
// calibration editor Calibration1 of the open Logger Control window, whose write button sends
// them (the channel that editor shows at that moment gets them).
//
// The low reading lives in the public cal_firstread_a2d (kNoData: not taken); the 20 mA reading
// only for the press that reads it.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace zelk {

// The loop: its low end in mA.
enum class MaLoop { FourTo20 = 4, ZeroTo20 = 0 };
inline int low_ma(MaLoop loop) {
    return int(loop);
}

// "Send to Logger": stored value = output in mA x gain + offset.
struct MaScale {
    double offset = 0, gain = 0;
};
MaScale ma_scale(MaLoop loop, double low_value, double high_value);

// Counts x gain - offset gives the low end at `low_count` and 20 mA at `high_count`.
struct MaCalibration {
    double offset = 0, gain = 0;
};
MaCalibration ma_calibration(MaLoop loop, double low_count, double high_count);

// The acceptance check of a reading, both ends inclusive: 4 mA 7703-9703, 0 mA at most 500,
// 20 mA 41519-45519. Nothing when accepted, else the box text (the fault, an empty line,
// "Please check the input and try again").
enum class MaPoint { Low, High };
std::optional<QByteArray> ma_reading_fault(MaLoop loop, MaPoint point, double count);
inline constexpr char kMaLimitsTitle[] = "Reading Outside Acceptable Limits";

// What the window drives in the calibration editor: a box by its name ("Text1" ...) and the
// write button Command9. Both false when the editor is not there.
struct MaTarget {
    std::function<bool(const QByteArray& box, const QByteArray& text)> set_box;
    std::function<bool()> press_write;
};
// Calibration1 of the Logger Control window held in the public zelk_control.
MaTarget logger_control_target();

class MaChannelSetup {
  public:
    // Opening: the channel and the editor's names and units; the low reading not taken.
    MaChannelSetup(int channel, const QByteArray& long_name, const QByteArray& short_name,
                   const QByteArray& units);

    // The calibration editor; logger_control_target() unless a test sets its own.
    MaTarget target = logger_control_target();

    int channel() const { return channel_; }
    const QByteArray& long_name() const { return long_; }
    const QByteArray& short_name() const { return short_; }
    const QByteArray& units() const { return units_; }
    // "Channel n is setup as a mA input.  The Long name is ...  The Short name is ...".
    QByteArray top_line() const;
    // The calibration pages' instructions.
    QByteArray low_instruction(MaLoop loop) const;
    QByteArray high_instruction() const;

    // "Send to Logger" of a set-up page: names, scale and units into the editor, then its
    // write. False when the editor was not there (the user has been told).
    bool send_to_logger(MaLoop loop, double low_value, double high_value, const QByteArray& units,
                        const QByteArray& long_name, const QByteArray& short_name);
    // The "4 mA" / "0 mA" button: true when a reading was taken and accepted.
    bool low_point(MaLoop loop);
    // The "20 mA" button: true when the calibration went to the editor.
    bool high_point(MaLoop loop);

    bool low_taken() const;

  private:
    std::optional<double> read_count();

    int channel_;
    QByteArray long_, short_, units_;
};

} // namespace zelk
