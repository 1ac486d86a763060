/*
 * Adds up the bytes one sample takes from the ticked readings, and from that, the memory size and
 * the period works out when a logger's memory is full.
 */
#include "setup/stop_date.h"

#include "logger_model/logger_texts.h"
#include "platform/cp1252.h"

namespace zelk {

qint64 bytes_per_sample(std::span<const ModeTicks> editors) {
    qint64 bytes = 0;
    for (const ModeTicks& t : editors) {
        const int each = t.hires ? 2 : 1;
        for (bool ticked : {t.point, t.average, t.max, t.min})
            if (ticked) bytes += each;
    }
    return bytes;
}

std::optional<QByteArray> stop_date_estimate(const StopDateInputs& in,
                                             const DateTimeFormat& format) {
    QDateTime from;
    switch (in.option) {
    case StartOption::Now:
        from = in.now;
        break;
    case StartOption::OnTime:
        from = in.start_time;
        break;
    case StartOption::OnTrigger:
    case StartOption::OnCondition:
        return std::nullopt;
    }
    // Must precede the division, which would otherwise divide by zero.
    if (in.bytes_per_sample <= 0) return QByteArray(kNoReadingSelected);
    // A partial sample is dropped. With 32768 bytes at 4 a sample, 8192 samples fit; at 60 seconds
    // each the stop falls 5 days 16:32:00 after the start.
    const qint64 samples = in.data_memory / in.bytes_per_sample;
    // On the wall clock, as the logger counts: a change to summer time moves nothing.
    const QDateTime wall(from.date(), from.time(), Qt::UTC);
    QByteArray text = to_cp1252(format.datetime_text(wall.addSecs(samples * in.period)));
    if (isZN(in.logtype) || isKW(in.logtype)) text += " for 32K";
    return text;
}

} // namespace zelk
