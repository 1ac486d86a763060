// The flow report wizard over datasets of the store: its refusals on opening, the flow channels
// it offers and the report publics it fills, the table flowreport with one row per period (a
// year boundary always between rows), the span and the unit of the totals, the logging period
// it uses, the hourly report's limit and derived datasets.
#include "app/publics.h"
#include "app/tables.h"
#include "platform/dbf/table.h"
#include "report_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using FlowReportTest = FlowDatasetTest<ViewTest>;

// The cases hold functions rather than prepared data, because the store must be changed after the
// restart inside the loop, not while the table of cases is built.
TEST_F(FlowReportTest, RefusesWithoutADatasetSamplesOrFlowChannels) {
    const struct {
        std::function<void()> make;
        const char* text;
    } cases[] = {
        {[] {}, "Active dataset NOT Found"},
        {[this] { clear_flags(s().master(), false); }, "Active dataset NOT Found in Master Record"},
        {[this] { make_dataset("No Rows", kFlowChannels, {}); },
         "There are no samples in the Current Dataset"},
        {[this] { make_dataset("Temps", {kFlowChannels[2]}, year_end_rows()); },
         "There are no Flow Channels in this Dataset"},
    };
    for (const auto& c : cases) {
        restart();
        c.make();
        // Cleared after the dataset is made, so that the comparison below sees the wizard's own
        // message alone.
        s().display.boxes.clear();
        FlowReportWizard w;
        // Refusing does not prevent construction. The wizard exists with its flag set, and the
        // report publics carry the same flag for code that does not hold the wizard.
        EXPECT_TRUE(w.noflow()) << c.text;
        EXPECT_TRUE(flow_report_publics().noflow);
        EXPECT_EQ(box_texts(), QByteArrayList{QByteArray("Flow Report Wizard: ") + c.text});
        EXPECT_EQ(s().display.boxes[0].icon, MessageIcon::Warning);
        // Checked while the refused wizard is still alive, so the absence of a copy is not the
        // result of closing it.
        EXPECT_TRUE(copies().isEmpty()) << c.text;
    }
}

TEST_F(FlowReportTest, OffersTheFlowChannelsAndFillsTheReportPublics) {
    make_flow_dataset();
    {
        // The inner block ends the wizard's life before the last two checks, which look at what
        // closing it leaves behind.
        FlowReportWizard w;
        ASSERT_FALSE(w.noflow());
        EXPECT_EQ(w.caption(), "Flow Report Wizard: Flow Logger");
        EXPECT_EQ(w.channellist(),
                  (QByteArrayList{"Volume:PNT", "Flow lt/min:PNT", "Flow lt/min:AVE"}));
        // The span starts out as the first and last sample. From 20:00 on 30 December to 03:00 on
        // 2 January are 55 hours, so 56 hourly samples with both ends counted.
        EXPECT_EQ(w.from, QDateTime(QDate(2024, 12, 30), QTime(20, 0), Qt::UTC));
        EXPECT_EQ(w.to, QDateTime(QDate(2025, 1, 2), QTime(3, 0), Qt::UTC));
        EXPECT_EQ(copies().size(), 1);

        const Publics& p = s().publics();
        const FlowReportPublics& fp = flow_report_publics();
        EXPECT_FALSE(fp.noflow);
        // The report lists cover all four channels, the temperature included, although the wizard
        // offers three. The size is asserted because index 3 is read next.
        ASSERT_EQ(p.reportlong.size(), 4u);
        EXPECT_EQ(p.reportlong[3], "Temp:PNT");
        EXPECT_EQ(p.reportunits[1], "lt/min");
        EXPECT_EQ(p.reportdecimalplace[1], 2);
        EXPECT_EQ(p.reportfieldnumber[0], 7);
        EXPECT_EQ(p.reportfieldnumberstat[0], 1);
        EXPECT_EQ(fp.reportprobes, (std::vector<qint64>{85, 86, 86, 1}));
        // The temperature channel keeps an empty entry instead of being left out, so one index
        // means the same channel in each of these lists.
        EXPECT_EQ(fp.reportlongflow, (std::vector<QByteArray>{"Volume:PNT", "Flow lt/min:PNT",
                                                              "Flow lt/min:AVE", ""}));
        EXPECT_EQ(fp.reportlongswitch.size(), 4u);
        EXPECT_TRUE(p.reportheadings[0].toByteArray().startsWith("temp"));
        EXPECT_EQ(p.reportheadings[1].toByteArray(), "Flow Logger");
        EXPECT_EQ(p.reportheadings[2].toLongLong(), 60);
        EXPECT_EQ(p.reportheadings[5].toDouble(), 3600);
        EXPECT_EQ(p.reportheadings[10].toLongLong(), qint64(year_end_rows().size()));
        EXPECT_EQ(p.reportheadings[19].toLongLong(), 4);
    }
    // Closing removes the copy.
    EXPECT_TRUE(copies().isEmpty());
    // Closing also has to select the master table again, or later code working on the selected
    // table would act on another one.
    EXPECT_EQ(s().tables().selected(), "master");
}

// One wizard builds the table again for each period kind. Channel, unit and span stay as last set,
// so each part below changes just what it needs.
TEST_F(FlowReportTest, EachPeriodIsOneRowAndTheYearBoundaryIsBetweenRows) {
    make_flow_dataset();
    FlowReportWizard w;
    w.period_kind = FlowPeriod::Daily;
    ASSERT_TRUE(w.createflowtable()) << s().publics().errormessage.data();
    std::vector<Row> rows = table_rows(w, "day");
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<QByteArray> days = {"30/12/2024", "31/12/2024", "01/01/2025", "02/01/2025"};
    const std::vector<double> samples = {4, 24, 24, 4};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, days[i]);
        // Each hourly sample counts 2 litres: 4 samples on 30 December give 8, the 24 of the next
        // day 48. The total equals the flow because it belongs to the day alone and does not run
        // on.
        EXPECT_EQ(rows[i].flow, 2 * samples[i]);
        EXPECT_EQ(rows[i].total, 2 * samples[i]);
    }
    // Only the fields of the period kind are filled.
    dbf::Table t;
    ASSERT_TRUE(t.open(w.flowreport_path(), dbf::OpenMode::ReadOnly));
    EXPECT_TRUE(t.get("hourname").text().isEmpty());
    EXPECT_TRUE(t.get("weektotal").is_null());

    w.period_kind = FlowPeriod::Weekly;
    ASSERT_TRUE(w.createflowtable());
    rows = table_rows(w, "week");
    ASSERT_EQ(rows.size(), 2u);
    // 30 December 2024 is a Monday, and its calendar week reaches into January. The report cuts
    // that week at the year's end, so week 53 has two days and week 1 starts on 1 January.
    EXPECT_EQ(rows[0].name, "Week 53 2024..starting 30/12/2024");
    EXPECT_EQ(rows[1].name, "Week 1 2025..starting 01/01/2025");

    // The flow rate's average, in cubic metres, over the span's months.
    w.period_kind = FlowPeriod::Monthly;
    w.channel = 1;
    w.volume_units = 4;
    ASSERT_TRUE(w.createflowtable());
    rows = table_rows(w, "month");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "December 2024");
    EXPECT_EQ(rows[1].name, "January 2025");
    // 28 hours of 60 l/min in December: 100.8 m³.
    EXPECT_NEAR(rows[0].total, 60 * 60 * 28 * 0.001, 1e-4);
    // The average is taken over all 31 days of December, not over the 28 hours that have samples:
    // 60 * 28 / 744 is about 2.26 l/min.
    EXPECT_NEAR(rows[0].flow, 60.0 * 28 * 3600 / (86400 * 31), 1e-4);
    EXPECT_EQ(flow_report_publics().reportvolunits, "m\xB3");
    EXPECT_EQ(flow_report_publics().reportflowunits, "lt/min");
    EXPECT_EQ(flow_report_publics().reportprobetypenumber, 86);
    EXPECT_EQ(flow_report_publics().reportfieldname, "Flow lt/min:PNT");
    EXPECT_EQ(s().publics().reportheadings[13].toDateTime(), w.from);

    // The span: both ends included; a finish before the start gives an empty table.
    w.period_kind = FlowPeriod::Hourly;
    w.channel = 0;
    w.volume_units = 2;
    w.from = QDateTime(QDate(2024, 12, 31), QTime(23, 0), Qt::UTC);
    w.to = QDateTime(QDate(2025, 1, 1), QTime(1, 0), Qt::UTC);
    ASSERT_TRUE(w.createflowtable());
    rows = table_rows(w, "hour");
    // Samples at 23:00, 0:00 and 1:00 give three rows; leaving out either end would give two.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Hour 23 31/12/2024");
    EXPECT_EQ(rows[1].name, "Hour 0 01/01/2025");
    // Unit 2 is the UK gallon, so the 2 litres of one hour become about 0.44.
    EXPECT_NEAR(rows[0].total, 2 * 0.219969, 1e-4);
    std::swap(w.from, w.to);
    // A reversed span is not an error: the call succeeds and replaces the earlier rows with none.
    ASSERT_TRUE(w.createflowtable());
    EXPECT_TRUE(table_rows(w, "hour").empty());
}

TEST_F(FlowReportTest, TheTotalsUseTheLoggingPeriodOfTheDatasetOpened) {
    make_flow_dataset(3600);
    const qint64 flow_record = s().active_record();
    FlowReportWizard w;
    // Another registry record becomes current meanwhile, with its own period.
    ASSERT_TRUE(s().tables().append_registry());
    s().master().replace("period", dbf::Value(60));
    // Makes sure the current record really moved. Otherwise the totals would come out right even
    // if the period were read from the current record.
    ASSERT_NE(s().master().recno(), flow_record);
    w.channel = 1;
    w.period_kind = FlowPeriod::Daily;
    ASSERT_TRUE(w.createflowtable());
    const std::vector<Row> rows = table_rows(w, "day");
    ASSERT_EQ(rows.size(), 4u);
    // An hour at 60 l/min is 3600 litres, so the day has 86400. With the other record's period of
    // 60 seconds it would be 1440.
    EXPECT_NEAR(rows[1].total, 60 * 60 * 24, 1e-6); // 24 hours of 60 l/min
}

TEST_F(FlowReportTest, AnHourlyReportNeedsSamplesAtLeastHourly) {
    // The two periods lie on either side of the limit: exactly one hour is still allowed, one
    // second more is not.
    for (int period : {3600, 3601}) {
        restart();
        s().app().environment.date_time.apply_codes(1, 2);
        make_flow_dataset(period);
        s().display.boxes.clear();
        FlowReportWizard w;
        const bool allowed = period == 3600;
        // The period kind is left at its initial value, which is the hourly report.
        EXPECT_EQ(w.prepare_report(), allowed) << period;
        // Holds for the refused period too: the table is written even when the report may not run.
        EXPECT_TRUE(QFile::exists(w.flowreport_path()));
        const QByteArrayList refusal = {"Flow Report: Logging period is greater than 1 hour\r\r"
                                        "One Hour Report will be invalid"};
        EXPECT_EQ(box_texts(), allowed ? QByteArrayList{} : refusal);
        // Other kinds run all the same.
        w.period_kind = FlowPeriod::Daily;
        // The refusal belongs to the period kind and leaves the wizard usable, so the same one
        // goes on with a daily report.
        EXPECT_TRUE(w.prepare_report());
    }
}

TEST_F(FlowReportTest, TwoChannelsOfOneLabelAreReportedByTheirEntry) {
    make_flow_dataset(3600, {{1, 1, "Flow", "lt/sec", 1, 86}, {2, 1, "Flow", "lt/min", 1, 86}});
    FlowReportWizard w;
    EXPECT_EQ(w.channellist(), (QByteArrayList{"Flow:PNT", "Flow:PNT"}));
    ASSERT_TRUE(w.createflowtable());
    // With equal labels a search by name would find the first channel both times. The differing
    // units show which entry was really used.
    EXPECT_EQ(flow_report_publics().reportflowunits, "lt/sec");
    w.channel = 1;
    ASSERT_TRUE(w.createflowtable());
    EXPECT_EQ(flow_report_publics().reportflowunits, "lt/min");
}

TEST_F(FlowReportTest, AChannelOfUnknownUnitsIsNotReported) {
    make_flow_dataset(3600, {{1, 1, "Volume", "gal", 1, 85}});
    FlowReportWizard w;
    // The probe code 85 is enough for the channel to be offered. Its unit matters first when the
    // report is prepared, because the volume cannot be converted from "gal".
    ASSERT_FALSE(w.noflow());
    EXPECT_FALSE(w.prepare_report());
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_TRUE(s().display.boxes[0].text.contains("gal")) << s().display.boxes[0].text.data();
}

TEST_F(FlowReportTest, ADerivedDatasetReportsByItsChannelNames) {
    std::vector<FixtureRow> rows;
    const QDateTime first(QDate(2024, 2, 28), QTime(12, 0), Qt::UTC);
    // 48 half-hourly samples from noon: the 24th falls at 23:30 on 28 February and the 25th at
    // midnight, so each day gets 24 of them.
    for (qint64 s = 1; s <= 48; ++s)
        rows.push_back({s, first.addSecs((s - 1) * 1800), {1.5, 20}});
    make_derived("flows.dds", {{"Flowmeter", 1, "USgal", 85}, {"Temp", 1, "C", 1}}, rows);
    FlowReportWizard w;
    ASSERT_FALSE(w.noflow()) << box_texts().join(" / ").data();
    // A derived dataset's channel has nothing after the colon, where a logger's channel shows PNT
    // or AVE.
    EXPECT_EQ(w.channellist(), QByteArrayList{"Flowmeter:"});
    EXPECT_EQ(w.period(), 1800);
    EXPECT_EQ(s().publics().reportheadings[2].toLongLong(), 256);
    w.period_kind = FlowPeriod::Daily;
    w.volume_units = 1;
    ASSERT_TRUE(w.createflowtable());
    const std::vector<Row> days = table_rows(w, "day");
    ASSERT_EQ(days.size(), 2u); // 28 and 29 February
    EXPECT_EQ(days[1].name, "29/02/2024");
    // 24 samples of 1.5 US gallons are 36 gallons, or about 136.27 litres in unit 1.
    EXPECT_NEAR(days[0].total, 24 * 1.5 * 3.785412, 1e-4);
}

} // namespace
} // namespace zelk::test
