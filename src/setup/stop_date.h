// The stop-date estimate of the Start Logger page (calculatestopdate): when a logger started
// with the page's choices fills its memory.
#pragma once

#include "app/environment.h"
#include "logger_model/status_byte.h"

#include <QByteArray>
#include <QDateTime>

#include <optional>
#include <span>

namespace zelk {

// The ticks of one channel mode editor, counted whether or not a box is shown.
struct ModeTicks {
    bool point = false, average = false, max = false, min = false, hires = false;
};
// Bytes per sample: per ticked reading 2 with HiRes ticked, else 1.
qint64 bytes_per_sample(std::span<const ModeTicks> editors);

struct StopDateInputs {
    qint64 bytes_per_sample = 0;
    qint64 data_memory = 0; // DataMemorySize of the record
    qint64 period = 0;      // seconds, the sample period picker's time of day
    StartOption option = StartOption::Now;
    QDateTime now;        // the computer's date-time
    QDateTime start_time; // the start-time picker
    qint64 logtype = 0;
};
// The estimate label's new text: the stop date-time, with " for 32K" for the older generation
// (isZN or isKW). Nothing for a start on trigger or condition, where the label keeps its text.
// With no reading ticked there is no estimate: "No reading selected".
std::optional<QByteArray> stop_date_estimate(const StopDateInputs& in,
                                             const DateTimeFormat& format);
inline constexpr char kNoReadingSelected[] = "No reading selected";

} // namespace zelk
