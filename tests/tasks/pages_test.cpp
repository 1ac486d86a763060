// The real-time gauge page and the dataset page: the gauge's golden file at a fixed clock that
// `tidy` passes, the gauge scale and bar arithmetic, the period codes, and the dataset page of a
// derived dataset. The dataset pages of a download are in tests/integration.
#include "app/publics.h"
#include "app/table_access.h"
#include "datasets/dds_format.h"
#include "datasets/dds_table.h"
#include "logger_model/no_data.h"
#include "report_fixture.h"
#include "tasks/dataset_page.h"
#include "tasks/gauge_page.h"
#include "tasks/task_recipes.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using GaugeMathTest = ::testing::Test;

// Six labels run from top to bottom in steps of a fifth of the span. For 8 down to -120 the span
// is 128 and the step 25.6, which gives 8.0, -17.6, -43.2 and so on. The labels are compared as
// text, so the number of decimals counts as well as the value.
TEST_F(GaugeMathTest, ScaleLabels) {
    struct Case {
        double top, bottom;
        std::array<QByteArray, 6> labels;
    };
    const Case cases[] = {
        {50, 0, {"50", "40", "30", "20", "10", "0"}},
        {5, 0, {"5.0", "4.0", "3.0", "2.0", "1.0", "0.0"}},
        {0.5, 0, {"0.50", "0.40", "0.30", "0.20", "0.10", "0.00"}},
        {0.05, 0, {"0.050", "0.040", "0.030", "0.020", "0.01", "0.00"}},
        {110, 10, {"110", "90", "70", "50", "30", "10"}}, // 0..50 with gain 2, offset 10
        {8, -120, {"8.0", "-17.6", "-43.2", "-68.8", "-94.4", "-120"}}, // decimals give way to room
    };
    for (const Case& c : cases)
        EXPECT_EQ(gauge_labels(c.top, c.bottom).text, c.labels) << c.top;
    // The result also carries the top of the scale as a number, which must stay 0.05 and not a
    // rounded label.
    EXPECT_EQ(gauge_labels(0.05, 0).top, 0.05);
}

// In each case bar and background add up to 200. The bar runs from 15 at the bottom of the scale
// to 182 at the top, so 30 on 0..50 gives 15 + 0.6 * 167 = 115.2, expected as 115. A value below
// the scale stays at 15 without a flag, while one above it sets over_range and splits the height
// 100 to 100.
TEST_F(GaugeMathTest, BarHeights) {
    struct Case {
        double value, top, bottom;
        int bar, background;
        bool over;
    };
    const Case cases[] = {
        {30, 50, 0, 115, 85, false}, {0, 50, 0, 15, 185, false},  {50, 50, 0, 182, 18, false},
        {51, 50, 0, 100, 100, true}, {-1, 50, 0, 15, 185, false}, {0, 0, 0, 15, 185, false},
        {1, 0, 0, 100, 100, true}, // equal labels: no division
    };
    for (const Case& c : cases) {
        const BarHeights h = bar_heights(c.value, c.top, c.bottom);
        EXPECT_EQ(h.bar, c.bar) << c.value << " on " << c.bottom << ".." << c.top;
        EXPECT_EQ(h.background, c.background);
        EXPECT_EQ(h.over_range, c.over);
    }
    EXPECT_EQ(page_gauge_colours(1).bar, "#FF0000");
    EXPECT_EQ(page_gauge_colours(24).background, "#000000");
    EXPECT_EQ(page_gauge_colours(29).background, "#0000FF");
    EXPECT_EQ(page_gauge_colours(0).background, "#FFFFFF");
}

// With the clock at Wednesday 10:00, the full periods end at a midnight that has already passed:
// code 240 covers the 19th, and code 70 runs from Sunday the 10th to Sunday the 17th. The codes
// 7000, 4800 and 3100 start where 70, 480 and 310 do but run on to the present.
TEST_F(GaugeMathTest, PeriodCodes) {
    const QDateTime now(QDate(2024, 3, 20), QTime(10, 0), Qt::UTC); // a Wednesday
    const auto at = [](int month, int day, int hour = 0) {
        return QDateTime(QDate(2024, month, day), QTime(hour, 0), Qt::UTC);
    };
    // Both inside times must be accepted, so the limits are inclusive; `before` and `after` lie
    // just outside them. An invalid `after` means that the upper end is not tested.
    struct Case {
        qint64 code;
        QDateTime inside_first, inside_last, before, after;
    };
    // Code 24 is the exception at its lower end: a sample 86399 seconds old is in, one exactly
    // 86400 seconds old is out.
    const Case cases[] = {
        {240, at(3, 19), at(3, 20), at(3, 19).addSecs(-1), at(3, 20).addSecs(1)},
        {480, at(3, 18), at(3, 20), at(3, 18).addSecs(-1), at(3, 20).addSecs(1)},
        {70, at(3, 10), at(3, 17), at(3, 10).addSecs(-1), at(3, 17).addSecs(1)},
        {310, at(2, 1), at(3, 1), at(2, 1).addSecs(-1), at(3, 1).addSecs(1)},
        {24, now.addSecs(-86399), now, now.addSecs(-86400), {}},
        {7000, at(3, 10), now, at(3, 10).addSecs(-1), {}},
        {4800, at(3, 18), now, at(3, 18).addSecs(-1), {}},
        {3100, at(2, 1), now, at(2, 1).addSecs(-1), {}},
    };
    for (const Case& c : cases) {
        const SamplePeriod p = sample_period(c.code, now);
        EXPECT_TRUE(p.contains(c.inside_first)) << c.code;
        EXPECT_TRUE(p.contains(c.inside_last)) << c.code;
        EXPECT_FALSE(p.contains(c.before)) << c.code;
        if (c.after.isValid()) EXPECT_FALSE(p.contains(c.after)) << c.code;
    }
    EXPECT_TRUE(sample_period(5, now).contains(at(1, 1))) << "an unknown code takes everything";
    // From a day in January the last full month is December of the year before, so the year has to
    // step back with the month.
    const SamplePeriod january =
        sample_period(310, QDateTime(QDate(2024, 1, 9), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(january.from, QDateTime(QDate(2023, 12, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(january.to, QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    // Spaces around the text are ignored, and the code found is the one tested above as starting
    // on the 18th.
    EXPECT_EQ(dataperiod_code(" Last Full 2 days to Now "), 4800);
    EXPECT_EQ(dataperiod_code("Last Full 2 Days to Now"), std::nullopt) << "case counts";
}

class PageTest : public ReportTest {};

TEST_F(PageTest, GaugePageGolden) {
    // The channels cover one special case each: markup in names that must be escaped, switch
    // values of 0.5 and 0.51 on either side of the on/off limit, a wind direction, and a reading
    // without data.
    RegistryRecord r = logger_record("Cold <store> & \"yard\"");
    set_channel(r, {1, 1, "Air Temp", "AT", "C", 1, 21.456});
    set_channel(r, {2, 62, "Door", "DR", "", 0, 0.5});
    set_channel(r, {3, 27, "Wind", "WD", "deg", 0, 13});
    set_channel(r, {4, 2, "Probe <4>", "P4", "C", 1, kNoData});
    set_channel(r, {5, 62, "Pump", "PU", "", 0, 0.51});
    set_channel(r, {6, 1, "Hot", "HT", "C", 1, 95});
    set_channel(r, {12, 1, "Diag", "DG", "C", 1, 3}); // counted, drawn only with diag_rt
    GaugePageInput input;
    input.freq = 15;
    input.frequnits = 1;
    input.settings = {"https://site.example", "https://pictures.example"};
    const QByteArray page = realtime_gauge_page(r, *tables().table("probes"), input);
    compare_golden("realtime.html", page);
    EXPECT_TRUE(page.contains("<table border=\"1\" width=\"848\"")) << "7 counted channels";
    EXPECT_FALSE(page.contains(">Diag<"));
    // A direction of 13 degrees is past 11.25, the border between N and NNE on a 16-point compass,
    // so the NNE picture is due.
    EXPECT_TRUE(page.contains("circNNE.gif (1455 bytes)"));
    EXPECT_TRUE(page.contains("updated every 15 Minutes<br>"));
    EXPECT_TRUE(page.contains("Cold &lt;store&gt; &amp; &quot;yard&quot;"));
    const auto [code, report] = tidy(page);
    // tidy exits with 1 for warnings and 2 for errors, so a page with mere warnings passes.
    EXPECT_GE(code, 0) << report.toStdString();
    EXPECT_LT(code, 2) << report.toStdString();

    input.diag_rt = true;
    // Together with the first page this covers both units and both word forms: 15 with unit 1
    // reads "15 Minutes", 1 with unit 2 reads "1 Hour".
    input.freq = 1;
    input.frequnits = 2;
    const QByteArray diag = realtime_gauge_page(r, *tables().table("probes"), input);
    EXPECT_TRUE(diag.contains(">Diag<"));
    EXPECT_TRUE(diag.contains("updated every 1 Hour<br>"));
}

class DatasetPageTest : public ReportTest {};

TEST_F(DatasetPageTest, DerivedDatasetColumns) {
    const std::vector<DdsChannel> channels = {{"Flow Ave", 2, "L/s", 1}, {"Pump <A>", 0, "", 62}};
    DdsRows d;
    for (qint64 n = 1; n <= 3; ++n) {
        d.sample.push_back(n);
        d.time.push_back(QDateTime(QDate(2024, 3, 1), QTime(10, int(n)), Qt::UTC));
    }
    // The values go sample by sample, one per channel: the flow reads 1.234, no data, 2.5 and the
    // pump 1, 0.5, 0.51.
    d.values = {1.234, 1, kNoData, 0.5, 2.5, 0.51};
    QString why;
    const QString path = get_zelk_dbf_folder_path() + "d1.dds";
    ASSERT_TRUE(write_dds_table(path, channels, d, &why)) << why.toStdString();
    // The page input names no dataset, so the table has to be registered, and thereby made the
    // active one, before dataset_page() runs.
    ASSERT_TRUE(register_derived_dataset(path)) << publics().errormessage.data();
    DatasetPageInput input;
    input.now = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    const std::optional<QByteArray> page = dataset_page(input);
    ASSERT_TRUE(page);
    // A mode at the end of the channel name is repeated after the colon in capitals; a name
    // without one, such as the pump's, ends in a bare colon.
    EXPECT_TRUE(page->contains(">Flow Ave:AVE<")) << page->data();
    EXPECT_TRUE(page->contains(">Pump &lt;A&gt;:<"));
    EXPECT_TRUE(page->contains(">1.23L/s<"));
    EXPECT_TRUE(page->contains(">No Data<"));
    EXPECT_EQ(page->count(">ON<"), 2) << "on/off: above 0.5, as on every page";
    EXPECT_EQ(page->count(">OFF<"), 1) << "0.5 is off";
    EXPECT_TRUE(page->contains(">3 Samples</font>"));
}

TEST_F(DatasetPageTest, MissingDatasetTableIsReportedAsSuch) {
    add_task(TaskConnection::Direct);
    tables().close("active");
    // Set to Ready first, so that the Fail checked below can only come from the step under test.
    publics().revo_module_status = TaskStatus::Ready;
    subtask_make_html(0);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    EXPECT_EQ(publics().revo_message, "Active not present");
}

} // namespace
} // namespace zelk::test
