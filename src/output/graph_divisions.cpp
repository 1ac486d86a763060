/*
 * Picks round division widths for the two axes of the printed graph and turns a range into lines
 * with labels. For time, the span selects a step from a fixed table or from calendar rules, and
 * the lines are counted from the start of 2000, so they fall on the same readings wherever the
 * range begins. For values, the width comes from the `yspan` entries or, past their end, from a
 * 1-2-5 rule, and str_number formats the labels. The value lookup is a binary search, so its
 * entries must be in ascending order, as read_yspan returns them.
 */
#include "output/graph_divisions.h"

#include "platform/dbf/table.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelk {

namespace {

struct Step {
    double up_to; // seconds
    qint64 width; // seconds
    const char* name;
};

// The search takes the first row that fits, so the limits must stay in ascending order. A span of
// exactly 120 s still gets 10-second divisions, 121 s gets 30-second ones.
constexpr std::array<Step, 16> kSteps = {{
    {120, 10, "10 Seconds"},
    {300, 30, "30 Seconds"},
    {600, 60, "1 Minute"},
    {1200, 120, "2 Minutes"},
    {3600, 300, "5 Minutes"},
    {7200, 600, "10 Minutes"},
    {21600, 1800, "30 Minutes"},
    {43200, 3600, "1 Hour"},
    {86400, 7200, "2 Hours"},
    {172800, 14400, "4 Hours"},
    {432000, 43200, "12 Hours"},
    {604800, 86400, "1 Day"},
    {1209600, 172800, "2 Days"},
    {2678400, 259200, "3 Days"},
    {5356800, 604800, "7 Days "},
    {7948800, 1209600, "14 Days"},
}};

constexpr double kDay = 86400;
constexpr double kYear = 365.25 * kDay;

qint64 epoch_2000() {
    static const qint64 ms = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return ms;
}

// Wall-clock readings are held as UTC, so no time zone or summer time can shift a label or change
// the length of a day.
QDateTime wall(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// Months counted from January 2000, and back.
qint64 month_index(qint64 msecs) {
    const QDate d = wall(msecs).date();
    return qint64(d.year() - 2000) * 12 + (d.month() - 1);
}

qint64 month_start(qint64 index) {
    // Integer division rounds towards zero, so months before 2000 need their own formula: index -1
    // gives the year 2000 - 12 / 12 = 1999 and the month -1 + 12 + 1 = 12, December 1999.
    const qint64 year = 2000 + (index >= 0 ? index / 12 : -((11 - index) / 12));
    const int month = int(index - (year - 2000) * 12) + 1;
    return QDateTime(QDate(int(year), month, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

// Rounds down for a negative `a` as well: floor_div(-1, 3) is -1 where plain division gives 0. `b`
// must be positive.
qint64 floor_div(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A generous guard: no graph needs more divisions than this.
constexpr size_t kMostDivisions = 2000;

// The rule the shipped table follows, for spans it does not reach: keys 1, 2 and 5 of each
// decade with widths of a fifth, a tenth and a tenth of the key.
YSpanEntry decade_entry(double span) {
    // Zero or less has no logarithm, so a tiny span stands in. A span of 3 starts in decade 1,
    // passes keys 1 and 2 and gets key 5 with width 0.5 and one decimal; 7 passes all three keys
    // and gets key 10 of the next decade with width 2.
    const double s = span > 0 ? span : 1e-12;
    double decade = std::pow(10.0, std::floor(std::log10(s)));
    for (int guard = 0; guard < 4; ++guard, decade *= 10) {
        for (const auto& [mant, wmant] : {std::pair{1.0, 0.2}, {2.0, 0.2}, {5.0, 0.5}}) {
            const double key = mant * decade;
            if (key * (1 + 1e-12) < s) continue;
            const double width = wmant * decade;
            const int dec = width >= 1 ? 0 : int(std::ceil(-std::log10(width) - 1e-9));
            return {key, width, dec};
        }
    }
    return {s, s / 5, 0};
}

} // namespace

TimeAxisStep calc_print_graph_time_axis(double span) {
    for (const Step& s : kSteps)
        if (span <= s.up_to) return {s.width, 0, s.name};
    if (span <= 366 * kDay) return {0, 1, "1 Month"};
    // The added day makes room for a leap day: three calendar years can have 1096 days, more than
    // 3 x 365.25 = 1095.75.
    if (span <= 3 * kYear + kDay) return {0, 3, "3 Months"};
    if (span <= 12 * kYear + kDay) return {0, 12, "1 Year"};
    // Whole years: 2, 5, 10, 20, 50 ... so that about ten divisions or fewer remain.
    const double years = span / kYear;
    // For 30 years a step of 2 would leave 15 divisions, a step of 5 leaves 6, so the result is 5
    // years, returned as 60 months.
    for (double decade = 1;; decade *= 10)
        for (double mant : {2.0, 5.0, 10.0})
            if (years / (mant * decade) <= 10.5) {
                const int step = int(mant * decade);
                return {0, 12 * step, QByteArray::number(step) + " Years"};
            }
}

QDateTime TimeDivision::when() const {
    return wall(msecs);
}

TimeDivisions calc_x_divisions_for_graph(qint64 min_msecs, qint64 max_msecs,
                                         const DateTimeFormat& format) {
    TimeDivisions d;
    const qint64 span_ms = max_msecs - min_msecs;
    const double span = double(span_ms) / 1000.0;
    const TimeAxisStep step = calc_print_graph_time_axis(span);
    d.div_name = step.div_name;
    if (span_ms <= 0) return d;

    std::vector<qint64> at;
    if (step.months == 0) {
        const qint64 w = step.seconds * 1000;
        // The second "+ w) % w" keeps the remainder from being negative for readings before 2000.
        // A start 7 s past a multiple of 10 s gives r = 7 and a first division 3 s later; a start
        // on a multiple gives r = 0 and a first division one full width later, not on the box's
        // left edge.
        const qint64 r = ((min_msecs - epoch_2000()) % w + w) % w;
        const qint64 first = min_msecs + (w - r);
        qint64 n = span_ms / w;
        if (first + w * n < max_msecs) ++n;
        n = std::min<qint64>(n, kMostDivisions);
        for (qint64 k = 0; k < n; ++k)
            at.push_back(first + w * k);
    } else {
        // The month boundaries strictly after the start whose count from January 2000 is a
        // multiple of the step, up to the end.
        const qint64 m = step.months;
        // With quarters and a start in February 2001 the month index is 13, floored to 4 quarters;
        // the next one is 5 x 3 = 15, April 2001.
        for (qint64 j = (floor_div(month_index(min_msecs), m) + 1) * m; at.size() < kMostDivisions;
             j += m) {
            const qint64 t = month_start(j);
            if (t > max_msecs) break;
            if (t > min_msecs) at.push_back(t);
        }
    }

    const int mode = span <= 43200 ? 1 : span <= 604800 ? 2 : 3;
    for (qint64 t : at) {
        const QDateTime when = wall(t);
        TimeDivision row{t, {}, " "};
        if (mode == 3) {
            row.line1 = format.date_text(when.date());
        } else {
            row.line1 = format.time_text(when.time());
            if (mode == 2) row.line2 = format.date_text(when.date());
        }
        d.rows.push_back(std::move(row));
    }
    return d;
}

std::vector<YSpanEntry> read_yspan(dbf::Table& yspan) {
    std::vector<YSpanEntry> entries;
    const int span = yspan.field_index("span");
    const int width = yspan.field_index("div_width");
    const int dec = yspan.field_index("dec_places");
    if (span < 0 || width < 0) return entries;
    yspan.scan([&](const dbf::RecordView& r) {
        const YSpanEntry e{r.number(span), r.number(width), dec < 0 ? 0 : int(r.number(dec))};
        if (e.div_width > 0) entries.push_back(e);
        return true;
    });
    // Entries of equal span keep their table order, so the lookup settles on the one that came
    // first in the table.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const YSpanEntry& a, const YSpanEntry& b) { return a.span < b.span; });
    return entries;
}

YSpanEntry yspan_entry(std::span<const YSpanEntry> entries, double span) {
    const auto it =
        std::lower_bound(entries.begin(), entries.end(), span, [](const YSpanEntry& e, double s) {
            // An entry a rounding error below the span still counts as equal to it: a span
            // computed as 0.30000000000000004 finds the entry for 0.3 instead of the next larger
            // one.
            return e.span < s && !(std::abs(e.span - s) <= 1e-12 * std::abs(s));
        });
    if (it != entries.end()) return *it;
    return decade_entry(span);
}

ValueDivisions calc_y_divisions_for_graph(double min_chx, double max_chx,
                                          std::span<const YSpanEntry> entries) {
    ValueDivisions d;
    const double span = max_chx - min_chx;
    // Written as a negation so that a NaN span is turned away too.
    if (!(span > 0) || !std::isfinite(span)) return d;
    const YSpanEntry e = yspan_entry(entries, span);
    d.dec_places = e.dec_places;
    const double w = e.div_width;
    // Counted in whole widths, so that no step adds up rounding: the first multiple strictly
    // above the bottom, then as many as fit.
    constexpr double eps = 1e-9;
    // Without eps a bottom of 0.6 with width 0.2 would divide to 2.9999999999999996, and the first
    // line would land on the bottom edge itself.
    const double k0 = std::floor(min_chx / w + eps) + 1;
    double n = std::floor(span / w + eps);
    if ((k0 + n) * w < max_chx - eps * w) ++n;
    n = std::min<double>(n, double(kMostDivisions));
    for (double k = 0; k < n; ++k) {
        const double v = (k0 + k) * w;
        d.rows.push_back({v, str_number(v, 10, e.dec_places).trimmed()});
    }
    return d;
}

// Drops decimals one at a time until the number fits: 12345678.9 with two decimals needs 11
// characters, so a width of 10 gets "12345678.9". A value that is not finite, or fits in no form,
// fills the field with "*".
QString str_number(double value, int width, int decimals) {
    if (!std::isfinite(value)) return QString(width, '*');
    for (int dec = std::max(0, decimals); dec >= 0; --dec) {
        QString t = QString::number(value, 'f', dec);
        // Never "-0" or "-0.00".
        if (t.startsWith('-') && t.mid(1).count('0') + t.mid(1).count('.') == t.size() - 1)
            t.remove(0, 1);
        if (t.size() <= width) return t.rightJustified(width);
    }
    // Sign, leading digit, point and a two-digit exponent such as "E+10" take 7 characters; the
    // rest of the width is left for decimals.
    for (int prec = std::max(0, width - 7); prec >= 0; --prec) {
        const QString t = QString::number(value, 'E', prec);
        if (t.size() <= width) return t.rightJustified(width);
    }
    return QString(width, '*');
}

} // namespace zelk
