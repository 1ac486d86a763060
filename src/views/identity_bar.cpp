/*
 * Turns a view's properties into the captions, object names and texts of the identity bar. The
 * order of the entries matters, because the bar takes captions and names from one call and texts
 * from later ones, matching them by index.
 */
#include "views/identity_bar.h"

#include "app/environment.h"
#include "datasets/dataset_texts.h"
#include "logger_model/logger_texts.h"
#include "platform/cp1252.h"
#include "views/view_data.h"

namespace zelk {

namespace {

// Sample 42 gets four leading spaces, so the colons line up in a fixed-width font. A number longer
// than six digits is not cut: 1234567 is shown whole.
QString sample_text(qint64 sample, const QDateTime& when, const DateTimeFormat& format) {
    return QString::number(sample).rightJustified(6, ' ') + " : " + format.datetime_text(when);
}

} // namespace

std::array<IdentityField, kIdentityFields> identity_fields(const ViewProperties& p,
                                                           const DateTimeFormat& format) {
    return {{
        {"Logger Type:", "logger_type", from_cp1252(logtypetext(p.logtype).trimmed())},
        {"Serial Number:", "serial_number", from_cp1252(p.serialnum)},
        {"Trip Number:", "trip_number", QString::number(p.trips)},
        {"Period h:m:s", "period", from_cp1252(periodtext(qint64(p.period)))},
        {"From Sample:", "from_sample",
         sample_text(p.firstsamplenum, p.firstsampledatetime, format)},
        {"To      Sample:", "to_sample",
         sample_text(p.lastsamplenum, p.lastsampledatetime, format)},
        {"Total Samples:", "total_samples", QString::number(p.totalsamples)},
        {"Total Time", "total_time", from_cp1252(p.totaltime)},
    }};
}

} // namespace zelk
