// The dataset file procedures: default-name parts, the names that go with a Zelk7DS file, the
// save hook and the graph printout's plotting arrays.
#include "app/publics.h"
#include "download_fixture.h"
#include "link/dataset_procedures.h"
#include "link/link_context.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

TEST(DatasetProceduresTest, ShortNameAndTripsOfTheCurrentRecord) {
    DownloadApp d;
    d.set({{"logtype", 60}, {"trips", 7}});
    EXPECT_EQ(logtype_to_shortname(), "ZN-5");
    EXPECT_EQ(trips_to_text(), "7");
    // Type 99 has no row in the shipped logtype catalogue, so the lookup runs to the end of that
    // table and the fallback text comes back.
    d.set({{"logtype", 99}});
    EXPECT_EQ(logtype_to_shortname(), "UNKNOWN?");
    EXPECT_TRUE(d.tables().table("logtype")->eof());
}

TEST(DatasetProceduresTest, TableAndLogNamesOfADatasetFile) {
    DownloadApp d;
    Publics& p = d.publics();
    p.folder_log = "/data/ZELK7/log/";
    // One path uses slashes and the other backslashes, with the extension in different case; both
    // must reduce to the base name Site_4.
    for (const QString& file :
         {QString("/home/u/ZELK7/Site_4.Zelk7DS"), QString("C:\\ZELK7\\Site_4.zelk7ds")}) {
        // Set before the call so that the last check shows the call leaves the dataset's own name
        // untouched.
        p.full_data_file_name = file;
        create_log_and_dbf_full_file_name(file);
        EXPECT_EQ(p.full_dbf_file_name, d.work() + "Site_4.dbf");
        EXPECT_EQ(p.full_log_file_name, "/data/ZELK7/log/Site_4.log");
        EXPECT_EQ(p.full_data_file_name, file);
    }
}

TEST(DatasetProceduresTest, SaveGoesThroughTheStoreOrFails) {
    DownloadApp d;
    // With no save hook installed there is nothing to store through, so the result is false.
    EXPECT_FALSE(make_Zelk7DS());
    int saves = 0;
    // True on the first call only, so a second call to the hook would show both in the result and
    // in the count.
    link_context().hooks.save_dataset = [&saves] { return ++saves == 1; };
    EXPECT_TRUE(make_Zelk7DS());
    EXPECT_EQ(saves, 1);
}

TEST(DatasetProceduresTest, GraphArraysPlaceSamplesInPercentOfTheArea) {
    DownloadApp d;
    const QString path = d.work() + "dataset.dbf";
    {
        dbf::Table t;
        ASSERT_TRUE(t.create(path, {dbf::numeric_field("sam_num", 8),
                                    dbf::numeric_field("sam_type", 2),
                                    dbf::typed_field("sam_dt", dbf::FieldType::DateTime),
                                    {"ch1", dbf::FieldType::Double, 0, 3},
                                    {"ch2", dbf::FieldType::Double, 0, 3}}));
        const QDateTime at(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
        const struct {
            int type, minutes;
            double ch1, ch2;
        } rows[] = {{1, 0, 5, 20}, {2, 10, 1, 1}, {1, 30, -999999999, 10}, {1, 60, 25, 0}};
        // The type 2 row at 10:10 must leave no point in the type 1 graph, and -999999999 is the
        // no-value marker.
        for (const auto& r : rows) {
            t.append_blank();
            t.replace("sam_type", r.type);
            t.replace("sam_dt", at.addSecs(r.minutes * 60));
            t.replace("ch1", r.ch1);
            t.replace("ch2", r.ch2);
        }
        // Closed first, because the same file is opened again below under the alias the plotting
        // code reads.
        ASSERT_TRUE(t.close());
    }
    ASSERT_TRUE(d.tables().open("dataset", path));
    d.publics().min_chx = 0;
    d.publics().max_chx = 20;
    // The first argument picks rows by sam_type, the flags pick channels: here ch1 only, so key 2
    // stays absent.
    ASSERT_TRUE(calc_graph_arrays_for_printing(1, {true, false}));
    const auto& g = graph_arrays().graph;
    ASSERT_EQ(g.count(1), 1u);
    EXPECT_EQ(g.count(2), 0u);
    // 10:00, 10:30 and 11:00 at 0, 50 and 100; 5 of 0-20 at 75, no value on the bottom line,
    // 25 above the top.
    EXPECT_EQ(g.at(1), (std::vector<PlotPoint>{{0, 75}, {50, 100}, {100, -25}}));
    EXPECT_EQ(d.publics().max_dt.time(), QTime(11, 0));

    // A zero value span and a single sample row do not fail.
    d.publics().max_chx = 0;
    ASSERT_TRUE(calc_graph_arrays_for_printing(1, {false, true}));
    // Min and max are both 0 here, so ch2's 10 at 10:30 goes to mid-height instead of being
    // divided by zero.
    EXPECT_EQ(graph_arrays().graph.at(2).at(1), (PlotPoint{50, 50}));
    // Type 2 leaves one row, hence no time span, and the call returns false.
    EXPECT_FALSE(calc_graph_arrays_for_printing(2, {true}));
}

} // namespace
} // namespace zelk::test
