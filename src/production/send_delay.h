// The inter-character send delay `delaybeforecharsend` as the technician tools show and set
// it: 1000 timed passes of the pause the transports wait before each paced character, and the
// five fixed choices of the Diagnostic window.
#pragma once

#include <QByteArray>

#include <array>

namespace zelk {

inline constexpr int kDelayTimingPasses = 1000;
inline constexpr std::array<qint64, 5> kSendDelayChoices = {1, 1000, 10000, 100000, 1000000};
inline constexpr int kDefaultSendDelayChoice = 2; // "10000", shown at open

// Seconds that `passes` pauses of the present delay took on the current clock. Events run
// during whole milliseconds of a pause.
double time_send_delay(int passes = kDelayTimingPasses);

// "Average of 1000 DelayBeforeCharSend's" CR, the sum and " milliSeconds" (the sum in seconds
// of 1000 passes is the mean of one in milliseconds).
QByteArray send_delay_timing_text(double seconds);

// The Diagnostic window's timing button: the box "Time test" (information).
void show_send_delay_timing();
// The General Toolbox's "Computer Speed Check": the same with "DelayBeforeCharSend = " and the
// present count in front.
void computer_speed_check();

} // namespace zelk
