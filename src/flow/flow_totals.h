// The flow report's arithmetic: a flow channel's units, the calendar keys that group samples
// into hours, days, weeks and months, and the volume and average flow of each period. Pure
// functions over plain values.
//
// A period is a run of consecutive samples with the same key, and every key carries the whole
// date: the hour with its date, the week and the month with their year. So samples of the same
// hour on different days, or of the same month in different years, are never one period, and
// 31 December and 1 January always fall in different rows.
#pragma once

#include "app/environment.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

#include <optional>
#include <vector>

namespace zelk {

enum class FlowPeriod { Hourly = 1, Daily = 2, Weekly = 3, Monthly = 4 };
// "hour", "day", "week", "month": the start of flowreport's field names and of the layouts'.
const char* flow_period_word(FlowPeriod period);

// The week of the year: weeks begin on Sunday, week 1 is the one that holds 1 January.
int flow_week(const QDate& date);
// The days of the date's month (February 29 in a leap year).
int days_in_month(const QDate& date);

// What a flow channel's units text says: its volume unit (0 Litre, 1 UK Gallon, 2 US Gallon,
// 3 Cubic Meter) and, for a flow rate, the factor M that makes its rate volume per hour
// (3600 per second, 60 per minute, 1 per hour).
struct FlowUnits {
    int volume = 0;
    double per_hour = 1;
};
// Probe 85: the units begin "lt", "UKgal", "USgal" or "m³"; probe 86: the first two characters
// "lt", "ga", "gl", "m³" and the end (trimmed, any letter case) "sec", "min" or "hr". Nothing
// for a units text that names none of them (texts are cp1252).
std::optional<FlowUnits> flow_units(qint64 probe, const QByteArray& units);

struct FlowSample {
    QDateTime time; // wall clock
    double value = 0;
};

struct FlowRow {
    QByteArray label;
    double flow = 0;  // the period's volume (probe 85) or coverage-weighted average rate (86)
    double total = 0; // the period's volume in the unit of the totals
};

struct FlowTotalsSpec {
    FlowPeriod period = FlowPeriod::Hourly;
    qint64 probe = 85;
    double factor = 1;         // F: channel volume unit to the unit of the totals
    double per_hour = 1;       // M (rates only)
    double logging_period = 0; // P, seconds
};

// The rows of the samples (in table order), one per period. The no-data value does not count;
// a period without a valid sample has flow 0 and total 0. Labels: "Hour 7 " + date, the date,
// "Week 9 2024..starting " + date, "March 2024", each date that of the period's first sample
// in `format`.
std::vector<FlowRow> flow_rows(const std::vector<FlowSample>& samples, const FlowTotalsSpec& spec,
                               const DateTimeFormat& format);

} // namespace zelk
