/*
 * Composes the status byte that starts a logger, choosing the bit layout by the logger's
 * generation. The older layout is built here from the start option and channel 1's mode byte; the
 * newer one comes from start_status.
 */
#include "logger_model/status_byte.h"

#include "logger_model/logger_family.h"

namespace zelk {

namespace {

// Channel 1's readings in its mode byte.
constexpr qint64 kModeAverage = 0x02;
constexpr qint64 kModeMaximum = 0x04;
constexpr qint64 kModeMinimum = 0x08;

} // namespace

int older_start_status(qint64 logtype, StartOption option, qint64 ch1modes) {
    using namespace status_bit;
    // Every option other than OnTime starts an older logger as logging.
    int status = option == StartOption::OnTime ? kOlderOnTime : kOlderLogging;
    // The mode bits are translated, not copied: type 10 on time with modes 0x06 (average and
    // maximum) gives 0x01 | 0x40 | 0x10 = 0x51.
    if (logtype == 10) {
        if (ch1modes & kModeAverage) status |= kOlderAverage;
        if (ch1modes & kModeMaximum) status |= kOlderMaximum;
        if (ch1modes & kModeMinimum) status |= kOlderMinimum;
    } else if (logtype == 11 && (ch1modes & kModeAverage)) {
        status |= kOlderAverage;
    }
    return status;
}

int start_status_byte(qint64 logtype, StartOption option, bool stop_when_full, bool stop_on_time,
                      qint64 ch1modes) {
    // The two stop choices have no effect on the older generation.
    if (is_older_generation(logtype)) return older_start_status(logtype, option, ch1modes);
    return start_status(option, stop_when_full, stop_on_time);
}

} // namespace zelk
