/*
 * Turns the active dataset's samples into the work table `trend`, one row of averages per bin.
 * trend_span gives the start that build_trends_table takes; the build picks the value columns,
 * averages each over the bins and writes the rows, and trend_column_values reads a column back by
 * the same field number. The table is shared under one alias, so each build closes the previous
 * one, and values can be read only while it is open.
 */
#include "views/trends/trend_table.h"

#include "app/app.h"
#include "app/tables.h"
#include "datasets/registry.h"
#include "platform/dbf/table.h"
#include "views/statistics.h"

#include <QDir>

#include <limits>

namespace zelk {

namespace {

constexpr char kTrendAlias[] = "trend";
constexpr int kDateTimeColumn = 1; // 0-based: Sample, then the date-time

// The date-time text cut to its date, hours and minutes.
QByteArray range_text(const char* lead, const QDateTime& when) {
    const QString text = app().environment.date_time.datetime_text(when);
    return QByteArray(lead) + text.left(16).toLatin1();
}

} // namespace

// A table of 10 columns gives a logger dataset N = 4, fields 7 to 10, and a derived one N = 7,
// fields 3 to 9. A table too narrow for a value column gives an empty list and leaves firstfield
// and lastfield at 0.
TrendFields trend_fields(int column_count, bool is_dds) {
    TrendFields f;
    if (is_dds) {
        f.num_of_fields = qMax(0, column_count - 3);
        for (int i = 0; i < f.num_of_fields; ++i)
            f.fieldnumber.push_back(3 + i);
    } else {
        f.num_of_fields = qMax(0, (column_count - 2) / 2);
        for (int i = 0; i < f.num_of_fields; ++i)
            f.fieldnumber.push_back(f.num_of_fields + 3 + i);
    }
    if (f.num_of_fields > 0) {
        f.firstfield = f.fieldnumber.front();
        f.lastfield = f.fieldnumber.back();
    }
    return f;
}

TrendSpan trend_span(dbf::Table& table, TrendPeriod period) {
    TrendSpan s;
    if (table.field_count() <= kDateTimeColumn) return s;
    const QList<dbf::Value> times = table.column(kDateTimeColumn);
    if (times.isEmpty() || times.front().is_null() || times.back().is_null()) return s;
    s.first = times.front().datetime();
    s.last = times.back().datetime();
    const qint64 first_ms = times.front().msecs(), last_ms = times.back().msecs();
    s.data_span = double(last_ms - first_ms) / 1000.0;
    // For Hour and a last sample at 12:00 the search begins at 11:00; with samples at 10:58 and
    // 11:03 the trend starts at 11:03. The last sample itself passes the test, so a start is found
    // even when the data are shorter than the span.
    const qint64 from = last_ms - trend_period_info(period).span * 1000;
    for (const dbf::Value& t : times)
        if (!t.is_null() && t.msecs() >= from) {
            s.start = t.datetime();
            break;
        }
    return s;
}

std::vector<double> trend_bin_averages(std::span<const qint64> msecs,
                                       std::span<const double> values, qint64 start_msecs,
                                       TrendPeriod period) {
    const TrendPeriodInfo& info = trend_period_info(period);
    const qint64 width = info.bin_width * 1000;
    const qint64 bins = info.bins;
    std::vector<double> sum(size_t(bins), 0.0);
    std::vector<qint64> count(size_t(bins), 0);
    const size_t n = std::min(msecs.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        const double v = values[i];
        // A blank date-time is held as the lowest number: before every bin.
        if (is_no_data(v) || msecs[i] < start_msecs) continue;
        // The start test above must come first: taking a positive start from the lowest qint64
        // would overflow.
        const qint64 offset = msecs[i] - start_msecs;
        // The end of the last bin is still inside. For Hour, offset 3600000 ms gives k = 30, which
        // is no bin, so the sample counts only in bin 29 through the border rule below; offset
        // 240000 counts in bins 2 and 1.
        if (offset < 0 || offset > bins * width) continue;
        const qint64 k = offset / width;
        if (k < bins) {
            sum[size_t(k)] += v;
            ++count[size_t(k)];
        }
        // On the border with the bin before: counts there too.
        if (offset % width == 0 && k >= 1) {
            sum[size_t(k - 1)] += v;
            ++count[size_t(k - 1)];
        }
    }
    // Bins start as no-data and only those with a count are averaged, which avoids a division by
    // zero.
    std::vector<double> averages(size_t(bins), kNoDataValue);
    for (size_t k = 0; k < size_t(bins); ++k)
        if (count[k] > 0) averages[k] = sum[k] / double(count[k]);
    return averages;
}

TrendTable build_trends_table(TrendPeriod period, const QDateTime& start, const QString& folder) {
    Tables* tables = shared_tables();
    dbf::Table* active = tables ? tables->table("active") : nullptr;
    if (!active) {
        TrendTable t;
        t.error = "No Active Data Set";
        return t;
    }
    bool is_dds = false;
    if (std::optional<Registry> reg = registry()) {
        if (const qint64 rec = active_recno(reg->master)) reg->go(rec);
        is_dds = reg->master.get("is_dds").logical();
    }
    const QDir dir = folder.isEmpty() ? QDir::current() : QDir(folder);
    return build_trends_table(*active, is_dds, period, start, dir.absoluteFilePath("trend.dbf"));
}

TrendTable build_trends_table(dbf::Table& active, bool is_dds, TrendPeriod period,
                              const QDateTime& start, const QString& path) {
    TrendTable t;
    t.path = path;
    t.fields = trend_fields(active.field_count(), is_dds);
    const TrendPeriodInfo& info = trend_period_info(period);
    const qint64 start_ms = dbf::Value(start).msecs();
    t.from_text = range_text("From ", start);
    t.to_text = range_text("To ", start.addSecs(info.span));

    // Closes an earlier `trend` first, since the structure may be copied to the very file it holds
    // open, and the alias is needed again below.
    close_trend_table();
    Tables* tables = shared_tables();
    if (!tables) {
        t.error = "The shared tables are not open";
        return t;
    }
    // Copying the structure keeps the column numbers of `active`, so one field number serves both
    // tables.
    if (!active.copy_structure(path)) {
        t.error = active.error();
        return t;
    }
    if (!tables->open(kTrendAlias, path)) {
        t.error = tables->error();
        return t;
    }
    dbf::Table& trend = *tables->table(kTrendAlias);

    // The samples: their times once, then every value column in one pass.
    std::vector<qint64> msecs;
    std::vector<bool> dated;
    const QList<dbf::Value> times = active.column(kDateTimeColumn);
    msecs.reserve(size_t(times.size()));
    // A blank date-time still gets an entry, since times and values are matched by index.
    for (const dbf::Value& v : times)
        msecs.push_back(v.is_null() ? std::numeric_limits<qint64>::min() : v.msecs());
    QList<int> value_fields;
    for (int f : t.fields.fieldnumber)
        value_fields << f - 1;
    const std::vector<std::vector<double>> columns = active.columns_numbers(value_fields);

    std::vector<std::vector<double>> averages;
    for (const std::vector<double>& column : columns)
        averages.push_back(trend_bin_averages(msecs, column, start_ms, period));

    // The values of each row must follow this order: the bin's start, then the averages. The
    // Sample column is not listed, so it is given no value. Day with 4 value columns makes 24 x 5
    // = 120 values.
    QList<int> row_fields{kDateTimeColumn};
    row_fields << value_fields;
    std::vector<dbf::Value> rows;
    rows.reserve(size_t(info.bins) * size_t(row_fields.size()));
    for (int k = 0; k < info.bins; ++k) {
        const dbf::Value bin_start =
            dbf::Value::from_msecs(start_ms + qint64(k) * info.bin_width * 1000);
        t.bin_start.push_back(bin_start.datetime());
        rows.push_back(bin_start);
        for (const std::vector<double>& a : averages)
            rows.emplace_back(a[size_t(k)]);
    }
    // An average never needs more room than the column's own values; a value kept with fewer
    // decimals is no failure, so only the final write decides.
    trend.append_rows(row_fields, rows);
    if (!trend.flush()) {
        t.error = trend.error();
        return t;
    }
    trend.go_top();
    t.ok = true;
    return t;
}

// Field number 0, as held when a dataset has no value columns, gives an empty result.
std::vector<double> trend_column_values(int fieldnumber) {
    Tables* tables = shared_tables();
    dbf::Table* trend = tables ? tables->table(kTrendAlias) : nullptr;
    if (!trend || fieldnumber < 1 || fieldnumber > trend->field_count()) return {};
    return trend->column_numbers(fieldnumber - 1, kNoDataValue);
}

// Without an App or shared tables this returns quietly.
void close_trend_table() {
    if (!has_app()) return;
    if (Tables* tables = shared_tables()) tables->close(kTrendAlias);
}

} // namespace zelk
