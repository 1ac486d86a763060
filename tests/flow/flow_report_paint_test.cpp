// The flow reports as PDF files, read back with pdftotext and pdftoppm: the layout each choice
// runs, a daily report across the end of a year with its accumulated totals, and a monthly
// flow-rate report of period totals ending with the span's total.
#include "app/publics.h"
#include "output/report_pages.h"
#include "print_fixture.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class FlowReportPdfTest : public FlowDatasetTest<PrintTest> {
  protected:
    // The report of the wizard's choices to PDF, as Print runs it.
    QString report_pdf(FlowReportWizard& w, const QString& name) {
        const std::unique_ptr<ReportListener> report = w.make_report(true);
        EXPECT_NE(report, nullptr) << s().publics().errormessage.data();
        if (!report) return {};
        QString why;
        const QString path = out(name);
        EXPECT_TRUE(write_report_pdf(*report, path, &why)) << why.toStdString();
        return path;
    }
};

TEST_F(FlowReportPdfTest, EachChoiceRunsItsLayout) {
    make_flow_dataset();
    FlowReportWizard w;
    const char* names[2][4][2] = {{{"volhour2", "volhour1"},
                                   {"volday2", "volday1"},
                                   {"volweek2", "volweek1"},
                                   {"volmonth2", "volmonth1"}},
                                  {{"vthour2", "vthour1"},
                                   {"vtday2", "vtday1"},
                                   {"vtweek2", "vtweek1"},
                                   {"vtmonth2", "vtmonth1"}}};
    for (int probe = 0; probe < 2; ++probe)
        for (int period = 0; period < 4; ++period)
            for (int totals = 0; totals < 2; ++totals) {
                w.channel = probe;
                w.period_kind = FlowPeriod(period + 1);
                w.accumulated = totals == 0;
                const auto report = w.make_report(true);
                ASSERT_NE(report, nullptr);
                const auto* flow = dynamic_cast<const FlowReport*>(report.get());
                ASSERT_NE(flow, nullptr);
                EXPECT_EQ(flow->flow_layout().name(), names[probe][period][totals]);
                // The period totals end with the span's total.
                EXPECT_EQ(flow->row_count(), qint64(w.rows().size()) + (totals == 1));
            }
}

TEST_F(FlowReportPdfTest, ADailyReportOverTheYearEndHasARowPerDay) {
    make_flow_dataset();
    FlowReportWizard w;
    w.period_kind = FlowPeriod::Daily;
    const QString path = report_pdf(w, "daily.pdf");
    const QString text = pdf_text(path);
    for (const char* words :
         {"North Catchment Monitoring", "Daily Flow Report - Accumulated Totals", "Flow Logger",
          "Channel", "Volume:PNT", "Report from", "Period", "Accumulated Total", "(lt)",
          "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(words))) << words;
    // 4, 24, 24 and 4 samples of 2 litres: 31 December and 1 January on rows of their own.
    for (const char* row : {"30/12/2024\\s+8\\.0\\s+8\\.000\\s+8\\.000",
                            "31/12/2024\\s+48\\.0\\s+48\\.000\\s+56\\.000",
                            "01/01/2025\\s+48\\.0\\s+48\\.000\\s+104\\.000",
                            "02/01/2025\\s+8\\.0\\s+8\\.000\\s+112\\.000"})
        EXPECT_TRUE(text.contains(QRegularExpression(row))) << row << "\n" << text.toStdString();
    const QImage page = pdf_page(path, 1, 70, "flow_report_daily");
    EXPECT_FALSE(page.isNull());
}

TEST_F(FlowReportPdfTest, AMonthlyRateReportEndsWithTheSpansTotal) {
    make_flow_dataset();
    FlowReportWizard w;
    w.channel = 1;
    w.period_kind = FlowPeriod::Monthly;
    w.accumulated = false;
    w.volume_units = 4;
    const QString text = pdf_text(report_pdf(w, "monthly.pdf"));
    for (const char* words : {"Monthly Flow Report - Period Totals", "Average Flow", "Total Volume",
                              "(lt/min)", "December 2024", "January 2025"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
    EXPECT_TRUE(text.contains(QString::fromUtf8("(m\xC2\xB3)")));
    EXPECT_FALSE(text.contains("Accumulated Total"));
    // 28 and 28 hours of 60 l/min: 100.8 m³ each, 201.6 together.
    EXPECT_TRUE(text.contains(QRegularExpression("December 2024\\s+[\\d.]+\\s+100\\.800")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Total\\s+201\\.600"))) << text.toStdString();
}

} // namespace
} // namespace zelk::test
