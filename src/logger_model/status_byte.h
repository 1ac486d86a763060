// The logger's status byte (page 0 offset 5; byte 7 of the older image) as a start or a stop
// composes it, with its bits named once for every window and station that starts a logger.
#pragma once

#include <QtGlobal>

namespace zelk {

// How a logger is told to start, by the Start Logger page's option values.
enum class StartOption { Now = 1, OnTime = 2, OnTrigger = 3, OnCondition = 4 };

namespace status_bit {
// Types 50 and above.
inline constexpr int kRunning = 0x01;          // logging, or armed for its trigger
inline constexpr int kWaiting = 0x02;          // for its trigger (with kRunning) or start time
inline constexpr int kWaitingCondition = 0x04; // for its start condition
inline constexpr int kStopWhenFull = 0x40;     // clear: loops over its oldest samples
inline constexpr int kStopOnTime = 0x80;
// The older generation: the low nibble tells the state, 1 waiting for its start time and 3
// logging; types 10 and 11 keep channel 1's readings in the bits above it.
inline constexpr int kOlderState = 0x0F;
inline constexpr int kOlderOnTime = 1;
inline constexpr int kOlderLogging = 3;
inline constexpr int kOlderAverage = 0x40; // types 10 and 11
inline constexpr int kOlderMaximum = 0x10; // type 10
inline constexpr int kOlderMinimum = 0x20; // type 10
} // namespace status_bit

// Types 50 and up: waiting (now and on time differ only in the start offset), armed for a
// trigger, or waiting for the condition; then stop when full and stop on time.
constexpr int start_status(StartOption option, bool stop_when_full, bool stop_on_time) {
    using namespace status_bit;
    int status = kWaiting;
    if (option == StartOption::OnTrigger) status = kRunning | kWaiting;
    if (option == StartOption::OnCondition) status = kWaitingCondition;
    if (stop_when_full) status |= kStopWhenFull;
    if (stop_on_time) status |= kStopOnTime;
    return status;
}
// The older generation: 1 on time, else 3; type 10 adds the average, maximum and minimum of
// channel 1's mode byte, type 11 its average.
int older_start_status(qint64 logtype, StartOption option, qint64 ch1modes);
// The status byte of a start of a logger of `logtype`, for either generation.
int start_status_byte(qint64 logtype, StartOption option, bool stop_when_full, bool stop_on_time,
                      qint64 ch1modes);

// An older-generation logger that is logging, whatever readings its upper bits carry.
constexpr bool older_logging(qint64 status) {
    return (status & status_bit::kOlderState) == status_bit::kOlderLogging;
}

} // namespace zelk
