// The four trend periods of the trends window: how many bins of what width each draws, the
// span it needs, the longest logging period it can show, its time labels and the warnings for
// a dataset it cannot show.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace zelk {

enum class TrendPeriod { Hour = 1, Day, Week, Month };

inline constexpr std::array<TrendPeriod, 4> kTrendPeriods = {TrendPeriod::Hour, TrendPeriod::Day,
                                                             TrendPeriod::Week, TrendPeriod::Month};

// The most bins a period draws; every tile has this many bars.
inline constexpr int kTrendBars = 31;

struct TrendPeriodInfo {
    const char* choice; // the option button's caption, "Last Hour"
    int bins;
    qint64 bin_width; // seconds; also the longest logging period the period can show
    qint64 span;      // seconds: bins x bin_width
    const char* left_label;
    const char* right_label;
    const char* too_long;  // warning for a logging period above bin_width
    const char* too_short; // warning for a dataset spanning less than span
};

const TrendPeriodInfo& trend_period_info(TrendPeriod period);

// The period the window opens on: up to 60 s Hour, up to 3600 s Day, up to 21600 s Week, else
// Month.
TrendPeriod preselected_trend_period(double logging_period);

// Whether `period` can be drawn for a dataset logged every `logging_period` seconds whose first
// and last samples lie `data_span` seconds apart; the warning text when not (logging period
// checked first). Empty when it can.
QByteArray trend_period_refusal(TrendPeriod period, double logging_period, double data_span);

// Title of the warning boxes.
inline constexpr char kTrendDisplayTitle[] = "Trend Display";

} // namespace zelk
