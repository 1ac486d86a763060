// The trends' logic: the periods and their refusals, the bins of the work table `trend` against
// averages worked out by hand on a logger dataset and a derived dataset, the tile drawing, and
// what the window reads of the dataset.
#include "app/publics.h"
#include "datasets/registry.h"
#include "platform/dbf/table.h"
#include "view_fixture.h"
#include "views/trends/trend_period.h"
#include "views/trends/trend_setup.h"
#include "views/trends/trend_table.h"
#include "views/trends/trend_tile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

constexpr double X = kNoDataValue;

TEST(TrendPeriodTest, PreselectionAndRefusals) {
    const std::pair<double, TrendPeriod> preselect[] = {
        {10, TrendPeriod::Hour},    {60, TrendPeriod::Hour},     {61, TrendPeriod::Day},
        {120, TrendPeriod::Day},    {3600, TrendPeriod::Day},    {3601, TrendPeriod::Week},
        {21600, TrendPeriod::Week}, {21601, TrendPeriod::Month}, {86400, TrendPeriod::Month}};
    for (const auto& [period, expected] : preselect)
        EXPECT_EQ(preselected_trend_period(period), expected) << period;

    struct Case {
        TrendPeriod period;
        double logging, span;
        const char* refusal;
    };
    const Case cases[] = {
        {TrendPeriod::Hour, 120, 3600, ""},
        {TrendPeriod::Hour, 121, 100000, "Logging period too large to display 1 hour trend graph"},
        {TrendPeriod::Hour, 60, 3599, "Insufficient data to display 1 hour trend graph"},
        // The logging period is looked at first.
        {TrendPeriod::Hour, 121, 10, "Logging period too large to display 1 hour trend graph"},
        {TrendPeriod::Day, 3600, 86400, ""},
        {TrendPeriod::Day, 3601, 86400, "Logging period too large to display 24 hour trend graph"},
        {TrendPeriod::Day, 600, 86399.5, "Insufficient data to display 24 hour trend graph"},
        {TrendPeriod::Week, 21601, 1e7, "Logging period too large to display 7 day trend graph"},
        {TrendPeriod::Week, 600, 604799, "Insufficient data to display 7 days trend graph"},
        {TrendPeriod::Month, 86401, 1e8, "Logging period too large to display 1 month trend graph"},
        {TrendPeriod::Month, 86400, 2678399, "Insufficient data to display 1 month trend graph"},
        {TrendPeriod::Month, 86400, 2678400, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trend_period_refusal(c.period, c.logging, c.span), c.refusal)
            << int(c.period) << " " << c.logging << " " << c.span;
}

TEST(TrendBinTest, BordersCountTwiceAndMissingReadingsNever) {
    // Hour bins are 120 s wide; times in seconds from the start.
    const qint64 t0 = 1'000'000'000'000;
    const auto at = [&](qint64 s) { return t0 + s * 1000; };
    const std::vector<qint64> times = {at(-1),   at(0),    at(60),  at(120), at(121),
                                       at(200),  at(240),  at(300), at(600), at(3599),
                                       at(3600), at(3601), at(400), at(420)};
    const std::vector<double> values = {1000, 1, 2, 4, 8, 16, 32, X, NAN, 100, 200, 5000, X, X};
    const std::vector<double> bins = trend_bin_averages(times, values, t0, TrendPeriod::Hour);
    ASSERT_EQ(bins.size(), 30u);
    EXPECT_DOUBLE_EQ(bins[0], (1 + 2 + 4) / 3.0);       // 0 .. 120: both ends
    EXPECT_DOUBLE_EQ(bins[1], (4 + 8 + 16 + 32) / 4.0); // 120 .. 240; 300 is missing
    EXPECT_DOUBLE_EQ(bins[2], 32);                      // 240 .. 360
    EXPECT_EQ(bins[3], X);                              // only missing readings: empty
    EXPECT_EQ(bins[4], X);                              // blank (600 lies in bin 5)
    EXPECT_EQ(bins[5], X);
    EXPECT_DOUBLE_EQ(bins[29], (100 + 200) / 2.0); // up to the end, not past it
}

class TrendTableTest : public ViewTest {
  protected:
    // Sample s at 60 s intervals from kFirstSampleTime reads s and s / 2; some samples are
    // missing or have no reading.
    void make_minute_dataset(std::vector<FixtureRow> rows) {
        make_dataset("Minute Logger",
                     {{1, 1, "Water Temp", "C", 1, 1}, {2, 1, "Ext Temp", "C", 2, 150}}, rows, 60);
    }
    static std::vector<FixtureRow> minute_rows() {
        std::vector<FixtureRow> rows;
        for (qint64 s = 1; s <= 121; ++s) {
            if (s >= 70 && s <= 75) continue; // a gap in the logging
            rows.push_back(
                {s, kFirstSampleTime.addSecs((s - 1) * 60), {double(s), s == 63 ? X : s / 2.0}});
        }
        return rows;
    }
};

TEST_F(TrendTableTest, LoggerDatasetBinsMatchTheHandWorkedAverages) {
    make_minute_dataset(minute_rows());
    dbf::Table& active = *s().active();
    const TrendSpan span = trend_span(active, TrendPeriod::Hour);
    EXPECT_DOUBLE_EQ(span.data_span, 7200);
    QDir::setCurrent(s().publics().folder_temp); // `trend` is made in the current folder
    // Sample 121 is the last; the trend starts at the first sample at or after 60 minutes
    // earlier: sample 61.
    EXPECT_EQ(span.start, kFirstSampleTime.addSecs(60 * 60));

    const TrendTable t = build_trends_table(TrendPeriod::Hour, span.start);
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    EXPECT_EQ(t.path, QDir(s().publics().folder_temp).absoluteFilePath("trend.dbf"));
    EXPECT_EQ(t.fields.fieldnumber, (std::vector<int>{5, 6}));
    // The user's date format, cut after the minutes (month-day-year by default here).
    EXPECT_EQ(t.from_text,
              "From " + app().environment.date_time.datetime_text(span.start).left(16).toLatin1());
    EXPECT_EQ(t.to_text.left(3), "To ");
    EXPECT_TRUE(t.to_text.endsWith("12:01")) << t.to_text.data();

    dbf::Table* trend = s().tables().table("trend");
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->fields(), active.fields()); // the columns of `active`, number for number
    ASSERT_EQ(trend->reccount(), 30);
    const std::vector<double> water = trend->column_numbers(4);
    const std::vector<double> ext = trend->column_numbers(5);
    // Bin k holds samples 59 + 2k to 61 + 2k (both borders).
    EXPECT_DOUBLE_EQ(water[0], 62);
    EXPECT_DOUBLE_EQ(ext[0], (30.5 + 31) / 2); // sample 63 has no reading
    EXPECT_DOUBLE_EQ(water[1], 64);
    EXPECT_DOUBLE_EQ(ext[1], (32 + 32.5) / 2);
    EXPECT_DOUBLE_EQ(water[4], 69); // 69 alone; 70 and 71 were not logged
    EXPECT_EQ(water[5], X);         // 71 .. 73: nothing logged, so no measurement, not 0
    EXPECT_EQ(water[6], X);
    EXPECT_DOUBLE_EQ(water[7], 76.5);
    EXPECT_DOUBLE_EQ(water[29], 120);
    EXPECT_DOUBLE_EQ(ext[29], 60);
    // The bins' starts in the date-time column; the raw columns stay empty.
    trend->go(2);
    EXPECT_EQ(trend->get(1).datetime(), span.start.addSecs(120));
    EXPECT_TRUE(trend->get(0).is_null() || trend->get(0).integer() == 0);
    EXPECT_EQ(trend->get(2).integer(), 0);

    // Built anew each time: a second build replaces the rows.
    ASSERT_TRUE(build_trends_table(TrendPeriod::Hour, span.start).ok);
    EXPECT_EQ(s().tables().table("trend")->reccount(), 30);
    close_trend_table();
    EXPECT_EQ(s().tables().table("trend"), nullptr);
    EXPECT_TRUE(QFile::exists(t.path)); // closed, not deleted
}

TEST_F(TrendTableTest, DerivedDatasetBinsAndColumns) {
    // Two channels hourly over 26 hours: D1 reads the hour, D2 has no reading on even hours.
    std::vector<FixtureRow> rows;
    for (qint64 h = 0; h <= 26; ++h)
        rows.push_back({h + 1,
                        kFirstSampleTime.addSecs(h * 3600),
                        {double(h), h % 2 == 0 ? X : 10.0 * double(h)}});
    make_derived("join_day.dds", {{"Flow:Ave", 2, "l/s", 3}, {"Rain total", 1, "mm", 12}}, rows);
    dbf::Table& active = *s().active();
    EXPECT_EQ(trend_fields(active.field_count(), true).fieldnumber, (std::vector<int>{3, 4}));

    const TrendSpan span = trend_span(active, TrendPeriod::Day);
    EXPECT_DOUBLE_EQ(span.data_span, 26 * 3600);
    EXPECT_EQ(span.start, kFirstSampleTime.addSecs(2 * 3600)); // hour 2
    QDir::setCurrent(s().publics().folder_temp);
    const TrendTable t = build_trends_table(TrendPeriod::Day, span.start);
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    dbf::Table* trend = s().tables().table("trend");
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->fields(), active.fields()); // the header memo included
    ASSERT_EQ(trend->reccount(), 24);
    const std::vector<double> d1 = trend->column_numbers(2);
    const std::vector<double> d2 = trend->column_numbers(3);
    // Bin k (from 1) runs from hour k + 1 to hour k + 2.
    EXPECT_DOUBLE_EQ(d1[0], 2.5);
    EXPECT_DOUBLE_EQ(d2[0], 30);
    EXPECT_DOUBLE_EQ(d1[23], 25.5);
    EXPECT_DOUBLE_EQ(d2[23], 250);

    const std::optional<TrendDataset> d = read_trend_dataset();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->is_dds);
    EXPECT_EQ(d->caption, "Historic Trends for join_day");
    EXPECT_DOUBLE_EQ(d->period, 3600); // the registry record's
    EXPECT_EQ(d->preselected, TrendPeriod::Day);
    ASSERT_EQ(d->columns.size(), 2u);
    EXPECT_EQ(trend_tile_caption(d->columns[0]), "Flow:Ave:AVE");
    EXPECT_EQ(trend_tile_caption(d->columns[1]), "Rain total:");
    EXPECT_EQ(d->columns[1].units, "mm");
    EXPECT_EQ(d->columns[1].decimalplace, 1);
    EXPECT_EQ(d->columns[1].fieldnumber, 4);
}

TEST_F(TrendTableTest, LoggerDatasetColumnsAndColours) {
    make_minute_dataset(minute_rows());
    const std::optional<TrendDataset> d = read_trend_dataset();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->connected);
    EXPECT_EQ(d->caption, "Historic Trends for Minute Logger");
    EXPECT_EQ(d->preselected, TrendPeriod::Hour);
    EXPECT_EQ(d->fields.num_of_fields, 2);
    EXPECT_EQ(d->fields.firstfield, 5);
    EXPECT_EQ(d->fields.lastfield, 6);
    ASSERT_EQ(d->columns.size(), 2u);
    EXPECT_EQ(trend_tile_caption(d->columns[0]), "Water Temp:PNT");
    EXPECT_EQ(d->columns[0].decimalplace, 1);
    EXPECT_EQ(d->columns[1].probe, 150);
    // Probe 1 has scheme 1 (red on blue); probe 150 is not in the catalogue, so its tile keeps
    // the designed colours.
    EXPECT_EQ(d->columns[0].colours, (GaugeColours{{255, 0, 0}, {0, 0, 255}}));
    EXPECT_EQ(d->columns[1].colours, kDesignedTrendColours);
}

TEST_F(TrendTableTest, StaleSamplesAreOlderThanOneLoggingPeriod) {
    make_minute_dataset(minute_rows());
    dbf::Table& active = *s().active();
    const QDateTime last = kFirstSampleTime.addSecs(120 * 60);
    // The clock's now is local time; the table's times are wall-clock times.
    const auto local = [](const QDateTime& t) { return QDateTime(t.date(), t.time()); };
    EXPECT_FALSE(trend_samples_stale(active, 600, local(last.addSecs(599))));
    EXPECT_FALSE(trend_samples_stale(active, 600, local(last.addSecs(600))));
    EXPECT_TRUE(trend_samples_stale(active, 600, local(last.addSecs(601))));
    // Not the connected logger: never downloaded.
    EXPECT_FALSE(fetch_newer_trend_samples());
    ASSERT_TRUE(active.zap());
    EXPECT_TRUE(trend_samples_stale(active, 600, local(last)));
}

TEST(TrendTileTest, ScaleBarsAndEmptyBins) {
    struct Case {
        const char* what;
        std::vector<double> bins;
        int dp;
        const char* top;
        const char* middle;
        const char* bottom;
        std::vector<int> heights;
    };
    const Case cases[] = {
        {"the smallest bin is not drawn", {10, 15, 20}, 1, "20.0C", "15.0C", "10.0C", {0, 50, 100}},
        // An empty bin neither draws nor pulls the scale down to 0.
        {"an empty bin", {10, X, 20}, 1, "20.0C", "15.0C", "10.0C", {0, 0, 100}},
        {"equal averages widen", {5, 5, 5}, 1, "5.5C", "5.00C", "4.5C", {50, 50, 50}},
        {"equal at the places shown", {5.01, 5.04}, 1, "5.5C", "5.0C", "4.5C", {49, 51}},
        {"a span of 1 shows one place more", {1, 2}, 1, "2.0C", "1.50C", "1.0C", {0, 100}},
        {"a wider span does not", {0, 2.5}, 0, "3C", "1C", "0C", {0, 100}},
        {"negative values", {-4, -2, -3}, 0, "-2C", "-3C", "-4C", {0, 100, 50}},
    };
    for (const Case& c : cases) {
        const TrendTileDrawing d = draw_trend_tile(c.bins, c.dp, " C ", TrendPeriod::Hour);
        EXPECT_EQ(d.scale_top, c.top) << c.what;
        EXPECT_EQ(d.scale_middle, c.middle) << c.what;
        EXPECT_EQ(d.scale_bottom, c.bottom) << c.what;
        EXPECT_EQ(d.bar_height, c.heights) << c.what;
    }

    const TrendTileDrawing none =
        draw_trend_tile(std::vector<double>(28, X), 1, "C", TrendPeriod::Week);
    EXPECT_FALSE(none.has_data);
    EXPECT_EQ(none.scale_middle, "No Data");
    EXPECT_EQ(none.bar_height, std::vector<int>(28, 0));
    EXPECT_EQ(none.plot_width, 142);
    EXPECT_EQ(none.left_label, "-7Days");
    EXPECT_EQ(none.right_label, "0Day");
    const TrendTileDrawing month =
        draw_trend_tile(std::vector<double>(31, 1), 0, "", TrendPeriod::Month);
    EXPECT_EQ(month.plot_width, 157);
    EXPECT_EQ(month.left_label, "-31Days");
}

} // namespace
} // namespace zelk::test
