/*
 * Works out how many samples fit a logger family's memory and how long that lasts, and supplies
 * the hour rule for the period picker. It keeps no state beyond the constant family table.
 */
#include "setup/logging_time.h"

#include "logger_model/logger_texts.h"
#include "setup/stop_date.h"

#include <algorithm>

namespace zelk {

// Position plus one is the choice number, so reordering entries changes what each choice means.
const std::array<LoggerFamily, 10> kLoggerFamilies = {{
    {"ZN Series 32K", 32000},
    {"ZN Series 64K", 64768},
    {"KV-RX 1Meg", 1046016},
    {"Korvex 8K", 8192 - 768},
    {"Wardel 32K", 32768 - 768},
    {"KWSeries 8K", 8192 - 96},
    {"KW Series 32K", 32768 - 96},
    {"Old ZN Series 2pin 32K", 32768 - 109},
    {"QD Series 1 Meg", 1048576 - 4096},
    {"ZN UJ Series 1 Meg", 1048576 - 4096},
}};

LoggingTimeTexts logging_time(const LoggingTimeInputs& in) {
    // Out-of-range choices are pulled to 1 or 10; the upper bound must follow the table's size.
    const LoggerFamily& family = kLoggerFamilies[size_t(std::clamp(in.family, 1, 10) - 1)];
    const qint64 bytes = qint64(in.low_res) + 2 * qint64(in.high_res);
    LoggingTimeTexts t;
    t.samples = "Samples  ";
    t.total_time = "Total Logging Time   ";
    if (bytes <= 0) {
        t.samples += kNoReadingSelected;
        t.total_time += kNoReadingSelected;
        return t;
    }
    // Choice 4 has 7424 bytes; one low and one high reading take 3, giving 2474 samples.
    const qint64 samples = family.data_memory / bytes;
    t.samples += QByteArray::number(samples);
    t.total_time += longtimetotext(double(samples) * double(in.period));
    return t;
}

int calculator_hour(int hour) {
    if (hour > 11) return 9;
    if (hour >= 10) return 0;
    return hour;
}

} // namespace zelk
