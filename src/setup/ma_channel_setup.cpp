/*
 * Turns the wanted display values, or two measured counts, of a current-loop channel into a gain
 * and an offset and puts them as text into boxes of the calibration editor. Scaling needs no
 * reading: send_to_logger computes, fills Text1 to Text5 and presses write. Calibration takes two
 * steps, low_point before high_point, joined by the public cal_firstread_a2d, which holds the
 * accepted low count in between. Both paths reach the editor through target, and a false from it
 * ends them with a message to the user.
 */
#include "setup/ma_channel_setup.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "link/command.h"
#include "link/read_commands.h"
#include "logger_model/no_data.h"
#include "setup/channel_calibration.h"

#include <QMetaObject>

namespace zelk {

namespace {

constexpr char kTryAgain[] = "\r\rPlease check the input and try again";
constexpr char kSetupTitle[] = "mA Channel Setup";

Publics& publics() {
    return app().publics;
}

QByteArray ma_text(MaLoop loop) {
    return QByteArray::number(low_ma(loop)) + "mA";
}

// The Logger Control window was closed after this window opened.
void tell_no_editor() {
    app().display().message_box("The Logger Control window is not open\r\rOpen it on its "
                                "Channel and Probe Setup page and try again",
                                kSetupTitle, MessageIcon::Warning);
}

// Null both when no Logger Control window is held and when the one held has no child named
// Calibration1, so one test covers either case.
QObject* calibration_editor() {
    QObject* control = publics().zelk_control.data();
    return control ? control->findChild<QObject*>("Calibration1") : nullptr;
}

} // namespace

// A straight line through both ends of the loop. For 4-20 mA shown as 0 to 100 the span is 16, the
// gain 100 / 16 = 6.25 and the offset 0 - 4 x 6.25 = -25, so 20 mA gives 125 - 25 = 100.
MaScale ma_scale(MaLoop loop, double low_value, double high_value) {
    const double span = 20.0 - low_ma(loop);
    MaScale s;
    s.gain = (high_value - low_value) / span;
    s.offset = low_value - low_ma(loop) * s.gain;
    return s;
}

// The offset is subtracted when applied, unlike the one in MaScale. Counts 8703 and 43519 on a
// 4-20 mA loop give the gain -16 / -34816, about 0.00046. The counts must differ or this divides
// by zero; ma_reading_fault sees to that, since an accepted low count is at most 9703 and an
// accepted 20 mA count at least 41519.
MaCalibration ma_calibration(MaLoop loop, double low_count, double high_count) {
    MaCalibration c;
    c.gain = (low_ma(loop) - 20.0) / (low_count - high_count);
    c.offset = high_count * c.gain - 20.0;
    return c;
}

std::optional<QByteArray> ma_reading_fault(MaLoop loop, MaPoint point, double count) {
    double lowest = 0, highest = 0;
    bool has_floor = true;
    QByteArray at;
    if (point == MaPoint::High) {
        lowest = 43519 - 2000;
        highest = 43519 + 2000;
        at = "20mA";
    } else if (loop == MaLoop::FourTo20) {
        lowest = 8703 - 1000;
        highest = 8703 + 1000;
        at = "4mA";
    } else {
        // Zero current has no lower limit, so lowest plays no part in the check.
        has_floor = false;
        highest = 500;
        at = "0mA";
    }
    if (has_floor && count < lowest) return "The Reading is too low for " + at + kTryAgain;
    if (count > highest) return "The Reading is too high for " + at + kTryAgain;
    return std::nullopt;
}

// Both functions look the editor up at the moment of the call and keep no pointer, so a window
// closed or reopened in between is noticed by the next call.
MaTarget logger_control_target() {
    MaTarget t;
    t.set_box = [](const QByteArray& box, const QByteArray& text) {
        QObject* editor = calibration_editor();
        return editor && QMetaObject::invokeMethod(editor, "set_box",
                                                   Q_ARG(QString, QString::fromLatin1(box)),
                                                   Q_ARG(QString, QString::fromLatin1(text)));
    };
    t.press_write = [] {
        QObject* editor = calibration_editor();
        bool known = false;
        // Two results count: invokeMethod tells whether press could be called, known what press
        // itself returned.
        return editor &&
               QMetaObject::invokeMethod(editor, "press", Q_RETURN_ARG(bool, known),
                                         Q_ARG(QString, QStringLiteral("Command9"))) &&
               known;
    };
    return t;
}

MaChannelSetup::MaChannelSetup(int channel, const QByteArray& long_name,
                               const QByteArray& short_name, const QByteArray& units)
    : channel_(channel), long_(long_name), short_(short_name), units_(units) {
    // A low count left from an earlier channel must not be paired with this channel's 20 mA
    // reading.
    publics().cal_firstread_a2d = kNoData;
}

QByteArray MaChannelSetup::top_line() const {
    return "Channel " + QByteArray::number(channel_) +
           " is setup as a mA input.  The Long name is " + long_.trimmed() +
           ".  The Short name is " + short_.trimmed();
}

QByteArray MaChannelSetup::low_instruction(MaLoop loop) const {
    return "First apply " + ma_text(loop) + " to the input of Channel " +
           QByteArray::number(channel_) + " and then click this button >>>";
}

QByteArray MaChannelSetup::high_instruction() const {
    return "Next apply 20mA to the input of Channel " + QByteArray::number(channel_) +
           " and then click this button >>>";
}

bool MaChannelSetup::low_taken() const {
    return publics().cal_firstread_a2d != kNoData;
}

bool MaChannelSetup::send_to_logger(MaLoop loop, double low_value, double high_value,
                                    const QByteArray& units, const QByteArray& long_name,
                                    const QByteArray& short_name) {
    const MaScale s = ma_scale(loop, low_value, high_value);
    // The boxes in the order the editor's own page has them, then its write.
    const bool put = target.set_box("Text1", long_name) && target.set_box("Text2", short_name) &&
                     target.set_box("Text3", box_number(s.offset)) &&
                     target.set_box("Text4", box_number(s.gain)) && target.set_box("Text5", units);
    if (!put || !target.press_write()) {
        tell_no_editor();
        return false;
    }
    // Kept only once the write press succeeded; after a failure the old names and units still
    // stand, though some boxes may already hold new text.
    long_ = long_name;
    short_ = short_name;
    units_ = units;
    return true;
}

// Nothing means that the download failed and the user has been told; kNoData means that the
// channel number lies outside 1 to kRealTimeChannels.
std::optional<double> MaChannelSetup::read_count() {
    if (!command(CommandRead, "Downloading Calibration Data")) {
        app().display().message_box("Read Error", "Read Error", MessageIcon::Warning);
        return std::nullopt;
    }
    if (channel_ < 1 || channel_ > kRealTimeChannels) return kNoData;
    return publics().rt_a2d[size_t(channel_ - 1)];
}

// A failed download leaves an earlier accepted low count in place, but a rejected reading clears
// it, so high_point then refuses until this step succeeds again.
bool MaChannelSetup::low_point(MaLoop loop) {
    const std::optional<double> count = read_count();
    if (!count) return false;
    if (const std::optional<QByteArray> fault = ma_reading_fault(loop, MaPoint::Low, *count)) {
        app().display().message_box(*fault, kMaLimitsTitle, MessageIcon::Warning);
        publics().cal_firstread_a2d = kNoData;
        return false;
    }
    publics().cal_firstread_a2d = *count;
    return true;
}

// The 20 mA count stays local, so after a rejected reading or a No the low count still stands and
// only this step has to be repeated.
bool MaChannelSetup::high_point(MaLoop loop) {
    if (!low_taken()) {
        const QByteArray at = ma_text(loop);
        app().display().message_box("The reading at " + at +
                                        " was not valid\r\rPlease repeat this reading",
                                    at + " Reading not Valid", MessageIcon::Warning);
        return false;
    }
    const std::optional<double> count = read_count();
    if (!count) return false;
    if (const std::optional<QByteArray> fault = ma_reading_fault(loop, MaPoint::High, *count)) {
        app().display().message_box(*fault, kMaLimitsTitle, MessageIcon::Warning);
        return false;
    }
    const MaCalibration c = ma_calibration(loop, publics().cal_firstread_a2d, *count);
    if (app().dialogs().ask("The Calibration Readings are within acceptable limits\r\rDo you wish "
                            "to calibrate the Logger ?",
                            "Calibrate the Logger", MessageIcon::Question,
                            Buttons::YesNo) != Answer::Yes)
        return false;
    if (!target.set_box("Text10", box_number(c.offset)) ||
        !target.set_box("Text11", box_number(c.gain)) || !target.press_write()) {
        tell_no_editor();
        return false;
    }
    return true;
}

} // namespace zelk
