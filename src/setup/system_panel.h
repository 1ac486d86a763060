// The system front panel prototype zelk_system ("System"): its logging intervals and its
// run-time calculator, "Calculate Run Time with Current Setup".
#pragma once

#include "setup/logger_status.h"

#include <QByteArray>

#include <array>

namespace zelk {

struct LoggingInterval {
    const char* text;   // "10 Minute"
    qint64 seconds;     // 600
    const char* button; // "Start Logger on Next 10 Minute Boundary"
};
extern const std::array<LoggingInterval, 8> kLoggingIntervals;
// The start button's caption before any choice.
inline constexpr char kFirstStartCaption[] = "Start Logger on Next  10 Minute Boundary";
inline constexpr char kRunTimeTitle[] = "Calculate Logger Run Time";

// The box's lines, each ended by a carriage return: status, period, memory, sample size,
// samples to full memory and the time they take at `interval` seconds a sample. With no
// reading ticked (`bytes_per_sample` 0) the memory never fills, and the last lines say so.
QByteArray run_time_text(const LoggerStatusFacts& facts, qint64 data_memory,
                         qint64 bytes_per_sample, qint64 interval);

} // namespace zelk
