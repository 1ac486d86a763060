// The division lines of the printed graph as pure functions: the width and name of a time
// division, the time divisions with their two label lines, and the value divisions with steps
// from the table `yspan`.
//
// Times are wall-clock readings in milliseconds since 1970-01-01 (dbf::Value::msecs); the
// divisions fall on whole multiples of their width counted from 1 January 2000 00:00:00, so
// 7-day divisions fall on Saturdays at midnight. Spans over 92 days get calendar divisions:
// months, quarters or years, each on the first day of its month.
#pragma once

#include "app/environment.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace zelk {

namespace dbf {
class Table;
}

struct TimeAxisStep {
    qint64 seconds = 0; // the width of a division; 0 for calendar months
    int months = 0;     // calendar divisions: months between two, else 0
    QByteArray div_name;
};

// The first row of the table whose limit a span of `span_seconds` does not exceed: up to 120 s
// 10-second divisions ("10 Seconds"), ..., up to 92 days 14-day divisions ("14 Days"); above
// that one month ("1 Month") up to 366 days, three months ("3 Months") up to 3 years, one
// year ("1 Year") up to 12 years, and beyond a whole number of years in steps of 1, 2, 5, 10...
// that gives at most about ten divisions.
TimeAxisStep calc_print_graph_time_axis(double span_seconds);

struct TimeDivision {
    qint64 msecs = 0;       // wall clock
    QString line1;          // first label line
    QString line2;          // second label line; " " when there is none
    QDateTime when() const; // Qt::UTC, as the table engine gives date-times
};

struct TimeDivisions {
    std::vector<TimeDivision> rows;
    QByteArray div_name; // printed after "Time Div = "
};

// The divisions strictly after `min_msecs` up to `max_msecs`. Labels by the span: up to 12
// hours the time and a blank line, up to 7 days the time over the date, longer the date and a
// blank line, in the program's date and time formats. A span of zero (or less) has none.
TimeDivisions calc_x_divisions_for_graph(qint64 min_msecs, qint64 max_msecs,
                                         const DateTimeFormat& format);

// One entry of `yspan`: the largest span it serves, its division width and label decimals.
struct YSpanEntry {
    double span = 0;
    double div_width = 0;
    int dec_places = 0;
};

// The entries of an open `yspan` table in ascending order of span (the table carries no index
// file); entries with a width of 0 or less are left out.
std::vector<YSpanEntry> read_yspan(dbf::Table& yspan);
// The entry whose span equals `span`, else the first with a greater one. Past the last entry
// (or without a table) the next 1-2-5 step of the same rule stands in, so every span has one.
YSpanEntry yspan_entry(std::span<const YSpanEntry> entries, double span);

struct ValueDivision {
    double value = 0;
    QString label;
};

struct ValueDivisions {
    std::vector<ValueDivision> rows; // lowest first
    int dec_places = 0;              // of the entry used, for the end labels
};

// The entry for the span max_chx - min_chx gives the width w: divisions on the multiples of w
// from the first strictly above `min_chx`, as many as whole widths fit into the span, and one
// more when that one still lies strictly below `max_chx` (0 to 10 by 2: 2, 4, 6, 8, 10; 0.5 to
// 10: 2, 4, 6, 8). Labels carry the entry's decimals. A range of zero, or one upside down, has
// none.
ValueDivisions calc_y_divisions_for_graph(double min_chx, double max_chx,
                                          std::span<const YSpanEntry> entries);

// The number in a field of `width` characters with `decimals` decimals, right-aligned (fewer
// decimals when it does not fit, scientific form when its whole part does not).
QString str_number(double value, int width, int decimals);

} // namespace zelk
