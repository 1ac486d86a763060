/*
 * Drives the channel calibration editor from code: load a channel, fill its boxes, press its
 * buttons. Each call makes its own editor, so no box contents carry over from one calibration to
 * the next.
 */
#include "production/battery_calibration.h"

#include "app/openers.h"
#include "platform/wait.h"
#include "setup/channel_calibration.h"

namespace zelk {

bool open_logger_control_for_station() {
    // Without a registered opener nothing is opened, yet the 1 s wait still runs and the result is
    // true.
    if (openers().has("zelk_control")) {
        openers().run("zelk_control");
        if (!openers().is_open("zelk_control")) return false;
    }
    pause(1000);
    return true;
}

void close_logger_control_for_station() {
    openers().close("zelk_control");
}

void calibrate_first_point(int channel, double actual) {
    ChannelCalibration editor;
    editor.reload(channel);
    editor.set_box(6, box_number(actual));
    editor.Command4();
    // Events run during this second, between the first-point press and the write.
    pause(1000);
    editor.Command9();
}

void write_channel_calibration(int channel, double offset, double gain) {
    ChannelCalibration editor;
    editor.reload(channel);
    editor.set_box(10, box_number(offset));
    editor.set_box(11, box_number(gain));
    editor.Command9();
}

} // namespace zelk
