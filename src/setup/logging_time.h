// The logging time calculator totaltimecalc ("Logging Time Calculator"): how many samples a
// logger family holds and how long it logs until its memory is full, for a number of one-byte
// and two-byte readings per sample and a sample period. No logger, no table.
#pragma once

#include <QByteArray>

#include <array>

namespace zelk {

struct LoggerFamily {
    const char* caption;
    qint64 data_memory; // bytes
};
// The ten choices of "Select the Logger Type", in order (choice 1 first).
extern const std::array<LoggerFamily, 10> kLoggerFamilies;

struct LoggingTimeInputs {
    int family = 1; // 1-10
    int low_res = 0;
    int high_res = 1;
    qint64 period = 60; // seconds
};
inline constexpr char kCalculatorCaption[] = "Logging Time Calculator";

// "Samples  " + samples, and "Total Logging Time   " + the duration text. A sample without a
// byte holds no samples: both lines then say that no reading is selected.
struct LoggingTimeTexts {
    QByteArray samples, total_time;
};
LoggingTimeTexts logging_time(const LoggingTimeInputs& in);

// The period picker's hour rule (it keeps to 0-9): an hour above 11 becomes 9, 10 or 11
// becomes 0, so stepping past either end wraps round.
int calculator_hour(int hour);

} // namespace zelk
