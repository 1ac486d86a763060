// What the print button reads of a view window, and the report heading of the logger ID.
#include "app/publics.h"
#include "app_fixture.h"
#include "views/view_report.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Fills the report's arrays from a hand-made view, first as a logger dataset and then as a derived
// one, and checks the headings that depend on the block and the log type. The second test runs
// set_line3 against option and logger records, with the option off and then on.
TEST(ViewReport, ArraysAndHeadingsFromTheView) {
    ViewReportInfo v;
    v.filename = "f";
    v.masterfilename = "Site";
    v.logtype = 0;
    v.serialnum = "0000123";
    v.firstsamplenum = 1;
    v.lastsampledatetime = "2024-01-02";
    v.totaltime = "1 day";
    v.viewblockstartnum = 0;
    v.viewblockstartdatetime = 0;
    v.viewblockenddatetime = "2024-01-01 12:00"; // a block's text stays
    v.viewblocktime = 0;
    v.numberofchannels = 2;
    v.long_names = {"Temp  ", "Hum"};
    v.readingtype = {"Pnt", "Ave"};
    v.units = {"C ", "%"};
    v.decimalplace = {1, 0};
    v.fieldnumber = {5, 6};
    Publics p;
    fill_report_arrays(v, p);
    EXPECT_EQ(p.reportlong, (std::vector<QByteArray>{"Temp:Pnt", "Hum:Ave"}));
    EXPECT_EQ(p.reportunits, (std::vector<QByteArray>{"C", "%"}));
    // Fields 5 and 6 become 1 and 2 here, a shift of 4; with is_dds set below, the same fields
    // shift by 2.
    EXPECT_EQ(p.reportfieldnumberstat, (std::vector<qint64>{1, 2}));
    EXPECT_EQ(p.reportheadings[3], "Site"); // logtype 0: the master file name
    EXPECT_EQ(p.reportheadings[12], 1);     // no block: heading 7
    EXPECT_EQ(p.reportheadings[15].toString(), "2024-01-01 12:00");
    // The block time is the number 0, so the whole dataset's time stands in.
    EXPECT_EQ(p.reportheadings[17].toString(), "1 day");

    v.is_dds = true;
    v.logtype = 60;
    // Filling the same Publics again replaces the arrays: two entries each, not four.
    fill_report_arrays(v, p);
    EXPECT_EQ(p.reportlong, (std::vector<QByteArray>{"Temp", "Hum"}));
    EXPECT_EQ(p.reportfieldnumberstat, (std::vector<qint64>{3, 4}));
    // With a log type other than 0 the serial number takes the master file name's place.
    EXPECT_EQ(p.reportheadings[3], "0000123");
}

using ReportLineThree = test::AppTest;

TEST_F(ReportLineThree, TakesTheActiveLoggerId) {
    tables_->add_record("options", {{"useid4l3", false}, {"reporttxt3", QByteArray("Mine")}});
    // The inactive logger comes first, so taking simply the first record would give "Other".
    tables_->add_record("master", {{"active", false}, {"user", QByteArray("Other")}});
    tables_->add_record("master", {{"active", true}, {"user", QByteArray("Cold Room 2")}});
    set_line3();
    EXPECT_EQ(tables_->field("options", "reporttxt3").toByteArray(), "Mine");
    // Only this option changes between the two calls: off, the user's own text stays; on, the
    // active logger's ID overwrites it.
    tables_->replace("options", "useid4l3", true);
    set_line3();
    EXPECT_EQ(tables_->field("options", "reporttxt3").toByteArray(), "Cold Room 2");
}

} // namespace
} // namespace zelk
