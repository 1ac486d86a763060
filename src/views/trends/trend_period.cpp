/*
 * Holds the fixed figures of each trend period and makes two decisions from them: which period
 * suits a logging period, and whether a given one can be drawn.
 */
#include "views/trends/trend_period.h"

namespace zelk {

namespace {

// Rows stand in the enum's order, since the lookup uses the value less one; span is bins times
// width, as 30 x 120 = 3600.
constexpr TrendPeriodInfo kInfo[] = {
    {"Last Hour", 30, 120, 3600, "-1Hr", "0Hr",
     "Logging period too large to display 1 hour trend graph",
     "Insufficient data to display 1 hour trend graph"},
    {"Last Day", 24, 3600, 86400, "-24Hrs", "0Hr",
     "Logging period too large to display 24 hour trend graph",
     "Insufficient data to display 24 hour trend graph"},
    {"Last Week", 28, 21600, 604800, "-7Days", "0Day",
     "Logging period too large to display 7 day trend graph",
     "Insufficient data to display 7 days trend graph"},
    {"Last Month", 31, 86400, 2678400, "-31Days", "0Day",
     "Logging period too large to display 1 month trend graph",
     "Insufficient data to display 1 month trend graph"},
};

} // namespace

// A value outside 1 to 4 falls back to the first row, so the index stays inside the table.
const TrendPeriodInfo& trend_period_info(TrendPeriod period) {
    const int index = int(period) - 1;
    return kInfo[index >= 0 && index < 4 ? index : 0];
}

TrendPeriod preselected_trend_period(double logging_period) {
    if (logging_period <= 60) return TrendPeriod::Hour;
    if (logging_period <= 3600) return TrendPeriod::Day;
    if (logging_period <= 21600) return TrendPeriod::Week;
    return TrendPeriod::Month;
}

// A 300 s logging period is refused for Hour, as 300 > 120, but passes for Day once the samples
// span 86400 s.
QByteArray trend_period_refusal(TrendPeriod period, double logging_period, double data_span) {
    const TrendPeriodInfo& info = trend_period_info(period);
    if (logging_period > double(info.bin_width)) return info.too_long;
    if (data_span < double(info.span)) return info.too_short;
    return {};
}

} // namespace zelk
