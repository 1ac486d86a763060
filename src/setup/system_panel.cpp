/*
 * Holds the table of logging intervals and writes the run-time text, which leads from the logger's
 * status and sample size to the time its memory takes to fill.
 */
#include "setup/system_panel.h"

#include "logger_model/logger_texts.h"

namespace zelk {

const std::array<LoggingInterval, 8> kLoggingIntervals = {{
    {"10 Minute", 600, "Start Logger on Next 10 Minute Boundary"},
    {"15 Minute", 900, "Start Logger on Next 15 Minute Boundary"},
    {"30 Minute", 1800, "Start Logger on Next 30 Minute Boundary"},
    {"1 Hour", 3600, "Start Logger on Next 1 Hour Boundary"},
    {"2 Hour", 7200, "Start Logger on Next 2 Hour Boundary"},
    {"3 Hour", 10800, "Start Logger on Next 3 Hour Boundary"},
    {"4 Hour", 14400, "Start Logger on Next 4 Hour Boundary"},
    {"6 Hour", 21600, "Start Logger on Next 6 Hour Boundary"},
}};

QByteArray run_time_text(const LoggerStatusFacts& f, qint64 data_memory, qint64 bytes_per_sample,
                         qint64 interval) {
    QByteArray text = "Logger is " + statustext(f.logstatus, f.logtype) + "\r";
    text += "Logging Period is " + periodtext(f.period) + " hh:mm:ss\r";
    text += "Logging Data Memory Size is " + QByteArray::number(data_memory) + " bytes\r";
    text += "Sample Size is " + QByteArray::number(bytes_per_sample) + " bytes\r";
    // Ends the text before the division, which a sample size of zero would break.
    if (bytes_per_sample <= 0) return text + "No reading is ticked, so the memory never fills\r";
    const qint64 samples = data_memory / bytes_per_sample;
    text += "Total Samples to full memory is " + QByteArray::number(samples) + " samples\r";
    // Uses the interval passed in, not the record's period shown above. 32768 bytes at 2 a sample
    // hold 16384 samples, which at 600 seconds last 9830400 seconds.
    text +=
        "Total Time to full memory is " + longtimetotext(double(samples) * double(interval)) + "\r";
    return text;
}

} // namespace zelk
