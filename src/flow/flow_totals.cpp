/*
 * Turns a time-ordered list of samples into one row per calendar period. flow_rows walks the
 * samples once, cutting a new row whenever period_key changes, and labels each row from its first
 * sample. Probe 85 values are volumes and are summed; other probes are treated as rates, averaged
 * and scaled by period_length. flow_units supplies the volume unit and hourly factor read from a
 * channel's units text.
 */
#include "flow/flow_totals.h"

#include "logger_model/no_data.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <tuple>

namespace zelk {

namespace {

// The cp1252 byte for a superscript three, so the text is two bytes long and can match the
// two-byte head in flow_units.
constexpr char kCubic[] = "m\xB3";

using Key = std::tuple<int, int, int>;

// Parts a period does not need stay 0, so keys compare equal exactly when the samples share a
// period.
Key period_key(const QDateTime& t, FlowPeriod period) {
    const QDate d = t.date();
    switch (period) {
    case FlowPeriod::Hourly:
        return {int(d.toJulianDay()), t.time().hour(), 0};
    case FlowPeriod::Daily:
        return {int(d.toJulianDay()), 0, 0};
    case FlowPeriod::Weekly:
        return {d.year(), flow_week(d), 0};
    case FlowPeriod::Monthly:
        break;
    }
    return {d.year(), d.month(), 0};
}

QByteArray period_label(const QDateTime& t, FlowPeriod period, const DateTimeFormat& format) {
    const QDate d = t.date();
    const QByteArray date = format.date_text(d).toLatin1();
    switch (period) {
    case FlowPeriod::Hourly:
        return "Hour " + QByteArray::number(t.time().hour()) + " " + date;
    case FlowPeriod::Daily:
        return date;
    case FlowPeriod::Weekly:
        return "Week " + QByteArray::number(flow_week(d)) + " " + QByteArray::number(d.year()) +
               "..starting " + date;
    case FlowPeriod::Monthly:
        break;
    }
    return QLocale(QLocale::English).monthName(d.month()).toLatin1() + " " +
           QByteArray::number(d.year());
}

// Seconds (L) and hours (H) of a period beginning at `first`.
std::pair<double, double> period_length(const QDateTime& first, FlowPeriod period) {
    switch (period) {
    case FlowPeriod::Hourly:
        return {3600, 1};
    case FlowPeriod::Daily:
        return {86400, 24};
    case FlowPeriod::Weekly:
        return {604800, 168};
    case FlowPeriod::Monthly:
        break;
    }
    const double days = days_in_month(first.date());
    return {86400 * days, 24 * days};
}

// NaN needs its own test because it compares unequal to everything, kNoData included.
bool valid(double value) {
    return !std::isnan(value) && value != kNoData;
}

} // namespace

const char* flow_period_word(FlowPeriod period) {
    switch (period) {
    case FlowPeriod::Hourly:
        return "hour";
    case FlowPeriod::Daily:
        return "day";
    case FlowPeriod::Weekly:
        return "week";
    case FlowPeriod::Monthly:
        break;
    }
    return "month";
}

int flow_week(const QDate& date) {
    // Qt numbers Sunday 7, and % 7 makes it 0. In 2024, 1 January is a Monday, giving 1: Saturday
    // the 6th yields (5 + 1) / 7 + 1 = 1 and Sunday the 7th (6 + 1) / 7 + 1 = 2.
    const int first_weekday = QDate(date.year(), 1, 1).dayOfWeek() % 7; // Sunday 0
    return (date.dayOfYear() - 1 + first_weekday) / 7 + 1;
}

int days_in_month(const QDate& date) {
    return date.daysInMonth();
}

std::optional<FlowUnits> flow_units(qint64 probe, const QByteArray& units) {
    if (probe == 85) {
        const std::array<const char*, 4> starts = {"lt", "UKgal", "USgal", kCubic};
        for (int k = 0; k < 4; ++k)
            if (units.startsWith(starts[size_t(k)])) return FlowUnits{k, 1};
        return std::nullopt;
    }
    if (probe != 86) return std::nullopt;
    // The head is taken from the text as it stands, so a leading space or other letter case fails
    // here, while the end below is matched trimmed and in lower case.
    const QByteArray head = units.left(2);
    const std::array<const char*, 4> heads = {"lt", "ga", "gl", kCubic};
    int volume = -1;
    for (int k = 0; k < 4; ++k)
        if (head == heads[size_t(k)]) volume = k;
    const QByteArray end = units.trimmed().toLower();
    double per_hour = 0;
    if (end.endsWith("sec"))
        per_hour = 3600;
    else if (end.endsWith("min"))
        per_hour = 60;
    else if (end.endsWith("hr"))
        per_hour = 1;
    if (volume < 0 || per_hour == 0) return std::nullopt;
    return FlowUnits{volume, per_hour};
}

std::vector<FlowRow> flow_rows(const std::vector<FlowSample>& samples, const FlowTotalsSpec& spec,
                               const DateTimeFormat& format) {
    std::vector<FlowRow> rows;
    size_t i = 0;
    while (i < samples.size()) {
        const QDateTime& first = samples[i].time;
        const Key key = period_key(first, spec.period);
        double sum = 0;
        qint64 n = 0;
        // The first pass always matches, as the key came from this very sample, so i advances and
        // the outer loop ends. Invalid samples are skipped but still belong to the period.
        for (; i < samples.size() && period_key(samples[i].time, spec.period) == key; ++i) {
            if (!valid(samples[i].value)) continue;
            sum += samples[i].value;
            ++n;
        }
        FlowRow row;
        row.label = period_label(first, spec.period, format);
        if (n > 0) {
            if (spec.probe == 85) {
                row.flow = sum;
                row.total = sum * spec.factor;
            } else {
                const double average = sum / double(n);
                const auto [seconds, hours] = period_length(first, spec.period);
                // Weights the average by the share of the period that valid samples cover. In an
                // hourly period, 30 samples of 10 logged every 60 seconds give 10 * 30 * 60 / 3600
                // = 5; with per_hour 60 and factor 1 the total is 5 * 60 * 1 = 300.
                row.flow = average * double(n) * spec.logging_period / seconds;
                row.total = row.flow * spec.per_hour * hours * spec.factor;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace zelk
