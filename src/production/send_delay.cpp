/*
 * Times a run of the paced-send pause on the current clock and shows the result in a "Time test"
 * box, with or without the present delay count in front.
 */
#include "production/send_delay.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "link/command.h"
#include "platform/clock.h"

namespace zelk {

double time_send_delay(int passes) {
    Clock& clock = current_clock();
    const qint64 start = clock.elapsed_ms();
    for (int k = 0; k < passes; ++k)
        char_pause();
    return double(clock.elapsed_ms() - start) / 1000.0;
}

QByteArray send_delay_timing_text(double seconds) {
    // The pass count printed is the constant, so `seconds` has to come from a run of
    // kDelayTimingPasses passes. Such a run taking 2.5 s averages 2.5 ms a pause and prints "2.500
    // milliSeconds" with no conversion.
    return "Average of " + QByteArray::number(kDelayTimingPasses) + " DelayBeforeCharSend's\r" +
           QByteArray::number(seconds, 'f', 3) + " milliSeconds";
}

void show_send_delay_timing() {
    app().display().message_box(send_delay_timing_text(time_send_delay()), "Time test",
                                MessageIcon::Information);
}

void computer_speed_check() {
    const QByteArray count = QByteArray::number(app().publics.delaybeforecharsend);
    app().display().message_box("DelayBeforeCharSend = " + count + "\r" +
                                    send_delay_timing_text(time_send_delay()),
                                "Time test", MessageIcon::Information);
}

} // namespace zelk
