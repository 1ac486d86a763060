// A view's data: the copy of `active`, its properties, the marked block, go-to and clean-up.
#include "app/publics.h"
#include "view_fixture.h"
#include "views/view_data.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class ViewDataTest : public ViewTest {
  protected:
    // Channel 1 "Level" point (mm, 1 dp); channel 2 "Air" point and average (C, 2 dp).
    void make_level_air(qint64 samples) {
        make_dataset("Site a", {{1, 1, "Level", "mm", 1, 30}, {2, 3, "Air", "C", 2, 1}},
                     fixture_rows(1, samples, 3, [](qint64 s, int k) { return s + k / 10.0; }));
    }
};

TEST_F(ViewDataTest, OpensOnItsOwnCopyWithTheRegistrysProperties) {
    make_level_air(20);
    auto v = DatasetView::open(1, 4);
    ASSERT_NE(v, nullptr) << s().publics().errormessage.data();
    const ViewProperties& p = v->props();
    EXPECT_TRUE(p.filename.startsWith("temp"));
    EXPECT_EQ(p.filename.size(), 12);
    EXPECT_TRUE(QFile::exists(temp(QString::fromLatin1(p.filename) + ".dbf")));
    EXPECT_NE(s().tables().table(p.filename), nullptr);
    EXPECT_EQ(p.caption, "Data View 1: Site a");
    EXPECT_EQ(p.masterfilename, "Site a");
    EXPECT_FALSE(p.is_dds);
    EXPECT_EQ(p.logtype, 60);
    EXPECT_EQ(p.serialnum, "0001234");
    EXPECT_EQ(p.trips, 3);
    EXPECT_EQ(p.period, 600);
    EXPECT_EQ(p.firstsamplenum, 1);
    EXPECT_EQ(p.lastsamplenum, 20);
    EXPECT_EQ(p.firstsampledatetime, kFirstSampleTime);
    EXPECT_EQ(p.lastsampledatetime, kFirstSampleTime.addSecs(19 * 600));
    EXPECT_EQ(p.totalsamples, 20);
    EXPECT_EQ(p.totaltime, "3hrs:20min");
    EXPECT_EQ(p.viewtype, 4);
    EXPECT_EQ(v->current_row(), 1);

    ASSERT_EQ(p.numberofchannels(), 3);
    const struct {
        const char *long_name, *units, *type, *column;
        int dp, field;
        qint64 probe;
    } want[] = {{"Level", "mm", "PNT", "SI1PNT", 1, 6, 30},
                {"Air", "C", "PNT", "SI2PNT", 2, 7, 1},
                {"Air", "C", "AVE", "SI2AVE", 2, 8, 1}};
    for (int i = 0; i < 3; ++i) {
        const ViewReading& r = p.readings[size_t(i)];
        EXPECT_EQ(r.long_name, want[i].long_name);
        EXPECT_EQ(r.units, want[i].units);
        EXPECT_EQ(r.readingtype, want[i].type);
        EXPECT_EQ(r.column, want[i].column);
        EXPECT_EQ(r.decimalplace, want[i].dp);
        EXPECT_EQ(r.fieldnumber, want[i].field);
        EXPECT_EQ(r.probe, want[i].probe);
    }
    EXPECT_DOUBLE_EQ(v->rows().value(3, 2), 3.2);

    // The print button reads a fresh view's block values as the number 0.
    const QVariantMap m = view_property_map(p);
    for (const char* name : {"viewblockstartnum", "viewblockendnum", "viewblockstartdatetime",
                             "viewblockenddatetime", "viewblocksamples", "viewblocktime"})
        EXPECT_EQ(m.value(name), QVariant(0)) << name;
    EXPECT_EQ(m.value("long").toList().size(), 3);
    EXPECT_EQ(m.value("fieldnumber").toList().value(2).toInt(), 8);

    // A later download into the dataset leaves the open view as it was.
    append(*s().active(), fixture_rows(21, 5, 3, [](qint64, int) { return 1.0; }));
    EXPECT_EQ(s().active()->reccount(), 25);
    EXPECT_EQ(v->copy()->reccount(), 20);
    EXPECT_EQ(v->rows().count(), 20);
}

TEST_F(ViewDataTest, RecordsMarkedDeletedStayOutOfTheCopy) {
    make_level_air(5);
    dbf::Table& active = *s().active();
    ASSERT_TRUE(active.go(2));
    ASSERT_TRUE(active.delete_record());
    ASSERT_TRUE(active.flush());
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->props().totalsamples, 4);
    EXPECT_EQ(v->copy()->reccount(), 4);
    EXPECT_EQ(v->rows().sample(2), 3); // row numbers stay the copy's record numbers
    EXPECT_EQ(v->goto_sample(2), 2);
}

TEST_F(ViewDataTest, MarkedBlockFollowsTheCurrentRow) {
    make_level_air(20);
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr);
    int told = 0;
    v->block_changed = [&] { ++told; };
    const ViewProperties& p = v->props();
    EXPECT_FALSE(p.block_marked());
    EXPECT_FALSE(v->in_block(1));

    v->set_current_row(5);
    v->ViewStartBlock(); // row 5 to the last row
    EXPECT_EQ(p.viewblockstartnum, 5);
    EXPECT_EQ(p.viewblockendnum, 20);
    EXPECT_TRUE(p.block_marked());
    v->set_current_row(8);
    v->ViewEndBlock(); // shrinks to 5 .. 8
    EXPECT_EQ(p.viewblockendnum, 8);
    EXPECT_EQ(p.viewblocksamples, 3);
    EXPECT_EQ(p.viewblocktime, "30min");
    EXPECT_EQ(p.viewblockstartdatetime, kFirstSampleTime.addSecs(4 * 600));
    EXPECT_EQ(p.viewblockenddatetime, kFirstSampleTime.addSecs(7 * 600));
    EXPECT_EQ(v->current_row(), 8); // marking never moves the copy
    for (qint64 sample : {5, 6, 7, 8})
        EXPECT_TRUE(v->in_block(sample));
    EXPECT_FALSE(v->in_block(4));
    EXPECT_FALSE(v->in_block(9));

    // Start of Block on the first row moves the start there.
    v->set_current_row(1);
    v->ViewStartBlock();
    EXPECT_EQ(p.viewblockstartnum, 1);
    EXPECT_EQ(p.viewblockendnum, 8);

    v->ViewClearBlock();
    EXPECT_EQ(p.viewblockstartnum, 0);
    EXPECT_EQ(p.viewblockendnum, 0);
    EXPECT_EQ(p.viewblocksamples, 0);
    EXPECT_FALSE(v->in_block(5));
    EXPECT_EQ(view_property_map(p).value("viewblocktime"), QVariant(0));
    // Start alone marks nothing; End alone then marks from "sample 0" to that row.
    v->set_current_row(3);
    v->ViewStartBlock();
    EXPECT_FALSE(p.block_marked());
    v->ViewClearBlock();
    v->set_current_row(6);
    v->ViewEndBlock();
    EXPECT_EQ(p.viewblockstartnum, 0);
    EXPECT_EQ(p.viewblockendnum, 6);
    EXPECT_TRUE(p.block_marked());

    // Both marks on one row: the grid colours it, the statistics see no block.
    v->set_current_row(4);
    v->ViewStartBlock();
    v->ViewEndBlock();
    EXPECT_TRUE(v->in_block(4));
    EXPECT_FALSE(p.block_marked());
    // Row numbers past the end (a graph's pan) are held at the last row.
    v->set_block_rows(2, 99);
    EXPECT_EQ(p.viewblockendrec, 20);
    EXPECT_EQ(p.viewblockendnum, 20);
    EXPECT_EQ(told, 10);
}

TEST_F(ViewDataTest, GotoLandsOnTheNextSampleThatExists) {
    // Samples 1-3, 10-12 and 20, a minute apart within each run.
    std::vector<FixtureRow> rows;
    for (qint64 sample : {1, 2, 3, 10, 11, 12, 20})
        rows.push_back({sample, kFirstSampleTime.addSecs(sample * 60), {double(sample)}});
    make_dataset("Gaps", {{1, 1, "Level", "mm", 1, 30}}, rows);
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->goto_sample(11), 5);
    EXPECT_EQ(v->current_sample(), 11);
    EXPECT_EQ(v->goto_sample(4), 4); // missing: the next sample, 10
    EXPECT_EQ(v->current_sample(), 10);
    EXPECT_EQ(v->goto_sample(500), 7);
    EXPECT_EQ(v->goto_sample(-3), 1);
    // Between two samples: the later one; after the last: the last; before the first: the first.
    EXPECT_EQ(v->goto_datetime(kFirstSampleTime.addSecs(5 * 60)), 4);
    EXPECT_EQ(v->current_sample(), 10);
    EXPECT_EQ(v->goto_datetime(kFirstSampleTime.addDays(3)), 7);
    EXPECT_EQ(v->goto_datetime(kFirstSampleTime.addDays(-3)), 1);
    EXPECT_EQ(v->goto_datetime(kFirstSampleTime.addSecs(12 * 60)), 6);
}

TEST_F(ViewDataTest, DerivedDatasetTakesItsChannelsFromTheHeader) {
    make_derived("join1.dds", {{"Temperature:Ave", 1, "C", 1}, {"Rainfall total", 2, "mm", 19}},
                 fixture_rows(
                     1, 4, 2, [](qint64 s, int) { return double(s); }, 300));
    auto v = DatasetView::open(2, 1);
    ASSERT_NE(v, nullptr) << s().publics().errormessage.data();
    const ViewProperties& p = v->props();
    EXPECT_TRUE(p.is_dds);
    EXPECT_EQ(p.logtype, 256);
    EXPECT_EQ(p.serialnum, "N/A");
    EXPECT_EQ(p.trips, 0);
    EXPECT_EQ(p.period, 300); // from its first two rows
    ASSERT_EQ(p.numberofchannels(), 2);
    EXPECT_EQ(p.readings[0].readingtype, "AVE");
    EXPECT_EQ(p.readings[0].short_name, "Temperatu:Ave");
    EXPECT_EQ(p.readings[0].fieldnumber, 3);
    EXPECT_EQ(p.readings[1].readingtype, "");
    EXPECT_EQ(p.readings[1].short_name, "Rainfall tot");
    EXPECT_EQ(p.readings[1].units, "mm");
    EXPECT_EQ(p.readings[1].decimalplace, 2);
    EXPECT_EQ(p.readings[1].probe, 19);
    EXPECT_EQ(p.readings[1].fieldnumber, 4);
    EXPECT_DOUBLE_EQ(v->rows().value(4, 1), 4.0);
}

TEST_F(ViewDataTest, DatasetWithoutSamplesAndNoDatasetAtAll) {
    make_dataset("Empty run", {{1, 1, "Level", "mm", 1, 30}}, {});
    auto v = DatasetView::open(1, 1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->props().totalsamples, 0);
    EXPECT_EQ(v->current_row(), 0);
    v->ViewStartBlock();
    v->ViewEndBlock();
    EXPECT_FALSE(v->props().block_marked());
    EXPECT_EQ(v->goto_sample(3), 0);
    v.reset();

    s().tables().close("active");
    EXPECT_EQ(DatasetView::open(2, 1), nullptr);
    EXPECT_EQ(s().publics().errormessage, "No Active Data Set");
}

TEST_F(ViewDataTest, ClosingRemovesItsTablesButShuttingDownKeepsThem) {
    make_level_air(3);
    auto v = DatasetView::open(1, 2);
    ASSERT_NE(v, nullptr);
    const QString stem = temp(QString::fromLatin1(v->props().filename));
    // The statistics table and its backup lie beside the copy.
    for (const char* ext : {"stat.dbf", "stat.bak"})
        write_bytes(stem + ext, "x");
    const QStringList before = files_in(temp());
    EXPECT_EQ(before.size(), 3);

    s().publics().shutdownflag = true;
    v->discard();
    EXPECT_EQ(files_in(temp()), before);
    s().publics().shutdownflag = false;
    v->discard();
    EXPECT_TRUE(files_in(temp()).isEmpty());
    EXPECT_EQ(s().tables().table(v->props().filename), nullptr);
    // The dataset itself is untouched.
    EXPECT_EQ(s().active()->reccount(), 3);
}

} // namespace
} // namespace zelk::test
