// The statistics table of a view: catalogue limits, the marked block, one computation per block
// and the table the print window reads.
#include "app/publics.h"
#include "view_fixture.h"
#include "views/statistics_table.h"
#include "views/view_data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>

namespace zelk::test {
namespace {

constexpr double X = kNoDataValue;

class StatisticsTableTest : public ViewTest {};

TEST_F(StatisticsTableTest, TenSamplesWithTwoMissingAndThreeAboveTheLimit) {
    // Probe 1 measures Temperature, whose default limits are 30 and 0.
    const double values[] = {10, 20, X, 31, 25, 35, X, 40, 15, 5};
    make_dataset("Ten", {{1, 1, "Air", "C", 1, 1}},
                 fixture_rows(1, 10, 1, [&](qint64 s, int) { return values[s - 1]; }));
    auto v = DatasetView::open(1, 2);
    ASSERT_NE(v, nullptr);
    ViewStatistics stats(*v);
    EXPECT_TRUE(stats.update());
    const StatisticsSheet& sheet = stats.sheet();
    ASSERT_EQ(sheet.cells.size(), 1u);
    EXPECT_EQ(sheet.columns, QByteArrayList{"SI1PNT"});
    EXPECT_EQ(sheet.headings, QByteArrayList{"Air:PNT"});
    EXPECT_FALSE(sheet.block);
    const auto& c = sheet.cells[0];
    EXPECT_EQ(c[0], "22.63 C");
    EXPECT_EQ(c[4], "11.543");
    EXPECT_EQ(c[5], "133.234");
    EXPECT_EQ(c[7], "30.0 C");
    EXPECT_EQ(c[8], "3 Samples");
    EXPECT_EQ(c[9], "30%");
    EXPECT_EQ(c[20], "5 Samples"); // the two missing samples are neither inside nor outside

    // The table beside the copy: value columns in order, then Type; 23 rows of text.
    dbf::Table t;
    ASSERT_TRUE(t.open(v->statistics_table_path(), dbf::OpenMode::ReadOnly));
    ASSERT_EQ(t.field_count(), 2);
    EXPECT_EQ(t.field(0).name, "SI1PNT");
    EXPECT_EQ(t.field(1).name, "TYPE");
    EXPECT_EQ(t.field(1).length, 20);
    EXPECT_EQ(t.reccount(), 23);
    t.go(9);
    EXPECT_EQ(t.get("Type").text(), "    Samples Above");
    EXPECT_EQ(t.get(0).text(), "3 Samples");
    const QByteArrayList status = s().display.status_texts;
    EXPECT_EQ(
        std::count_if(status.begin(), status.end(),
                      [](const QByteArray& t) { return t.endsWith("Calculating Statistics 99%"); }),
        1)
        << status.join('|').data();
    EXPECT_EQ(s().publics().waitwindowmesg, "Clear");

    // The user lowers the limit with the view open: the next update counts against the new one.
    dbf::Table* quanity = shared_tables()->table("quanity");
    ASSERT_NE(quanity, nullptr);
    for (quanity->go_top(); !quanity->eof(); quanity->skip())
        if (quanity->get("name").text().trimmed() == "Temperature") {
            ASSERT_TRUE(quanity->replace("ulimit", dbf::Value(20.0)));
        }
    EXPECT_TRUE(stats.update());
    EXPECT_EQ(stats.sheet().cells[0][8], "4 Samples");
}

TEST_F(StatisticsTableTest, TheMarkedBlockDrivesTheStatisticsOncePerBlock) {
    // Sample s reads s, so a block's mean is the middle of its sample numbers.
    make_dataset("Three hundred", {{1, 1, "Level", "mm", 0, 30}},
                 fixture_rows(1, 300, 1, [](qint64 s, int) { return double(s); }));
    auto v = DatasetView::open(1, 4);
    ASSERT_NE(v, nullptr);
    ViewStatistics stats(*v);
    ASSERT_TRUE(stats.update());
    EXPECT_EQ(stats.sheet().cells[0][0], "150.5 mm");
    EXPECT_FALSE(stats.update()); // a resize: the same block, nothing computed
    EXPECT_EQ(stats.computations(), 1);

    v->set_current_row(101);
    v->ViewStartBlock();
    v->set_current_row(200);
    v->ViewEndBlock();
    ASSERT_TRUE(stats.update());
    const auto& c = stats.sheet().cells[0];
    EXPECT_TRUE(stats.sheet().block);
    EXPECT_EQ(c[0], "150.5 mm");
    EXPECT_EQ(c[1], "200 mm");
    EXPECT_EQ(c[2], "101 mm");
    EXPECT_EQ(c[20], "100 Samples"); // exactly samples 101 to 200
    EXPECT_EQ(stats.computations(), 2);

    v->ViewClearBlock();
    ASSERT_TRUE(stats.update());
    EXPECT_EQ(stats.sheet().cells[0][20], "300 Samples");
    EXPECT_FALSE(stats.sheet().block);
    // A later build of the same samples writes the same texts as the first.
    dbf::Table t;
    ASSERT_TRUE(t.open(v->statistics_table_path(), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(t.reccount(), 23);
    t.go(21);
    EXPECT_EQ(t.get(0).text(), "300 Samples");
}

// A block reads only its own rows, found by halving over the sample order; its figures are those
// of the samples within it, whatever the holes in the numbering or deleted rows.
TEST(TableStatistics, ABlockCountsExactlyItsOwnSamples) {
    QTemporaryDir dir;
    dbf::Table t;
    ASSERT_TRUE(t.create(dir.filePath("copy.dbf"),
                         {dbf::numeric_field("Sample", 10), dbf::numeric_field("V", 10, 2)}));
    std::vector<qint64> samples;
    for (qint64 s = 1; s <= 5000; ++s)
        if (s % 7 != 3) samples.push_back(s); // holes in the numbering
    std::vector<dbf::Value> rows;
    for (qint64 s : samples) {
        rows.emplace_back(s);
        rows.emplace_back(s % 11 == 0 ? X : double(s % 97));
    }
    ASSERT_TRUE(t.append_rows({}, rows));
    ASSERT_TRUE(t.go(1000));
    ASSERT_TRUE(t.delete_record()); // hidden from the figures
    const qint64 deleted_sample = samples[999];
    ASSERT_TRUE(t.flush());

    const SampleRange ranges[] = {{false, 1, 100}, {false, 4990, 5000}, {false, 3, 3},
                                  {false, 2, 3},   {false, 990, 1010},  {false, 6000, 7000},
                                  {false, -5, 0},  {false, 4999, 9999}, {true, 0, 0}};
    for (const SampleRange& range : ranges) {
        SCOPED_TRACE(std::to_string(range.first) + ".." + std::to_string(range.last));
        std::vector<double> expected;
        for (qint64 s : samples)
            if (s != deleted_sample && (range.all || (s >= range.first && s <= range.last)))
                expected.push_back(s % 11 == 0 ? X : double(s % 97));
        const ColumnStatistics want = column_statistics(expected, 50, 10);
        const std::vector<ColumnStatistics> got = table_statistics(t, {1}, {50}, {10}, range);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].considered, want.considered);
        EXPECT_EQ(got[0].valid, want.valid);
        EXPECT_DOUBLE_EQ(got[0].sum, want.sum);
        EXPECT_EQ(got[0].above, want.above);
        EXPECT_EQ(got[0].below, want.below);
    }
    EXPECT_EQ(t.recno(), 1000); // the pointer stays where it was
    EXPECT_EQ(t.number_at(2, 0), 2.0);
    EXPECT_TRUE(std::isnan(t.number_at(0, 0)));
    EXPECT_TRUE(std::isnan(t.number_at(t.reccount() + 1, 0)));
}

TEST_F(StatisticsTableTest, DerivedColumnsByPositionAndTextsNeverCut) {
    make_derived("join2.dds", {{"Flow", 1, "L/min", 50}, {"Level:Pnt", 2, "m", 30}},
                 fixture_rows(
                     1, 301, 2, [](qint64, int k) { return k ? 1.0 : 30.0; }, 3601));
    auto v = DatasetView::open(1, 2);
    ASSERT_NE(v, nullptr);
    ViewStatistics stats(*v);
    ASSERT_TRUE(stats.update());
    EXPECT_EQ(stats.sheet().columns, QByteArrayList({"S1", "S2"}));
    EXPECT_EQ(stats.sheet().headings, QByteArrayList({"Flow", "Level:Pnt"}));
    // 30 L/min for 301 samples 3601 seconds apart.
    EXPECT_EQ(stats.sheet().cells[0][6], "541950.5 L");
    // 301 x 3601 seconds inside: a duration text longer than 20 characters is kept whole.
    const QByteArray inside = stats.sheet().cells[1][22];
    EXPECT_EQ(inside, "12day:13hrs:5min:1sec");
    dbf::Table t;
    ASSERT_TRUE(t.open(v->statistics_table_path(), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(t.field(0).name, "S1");
    t.go(23);
    EXPECT_EQ(t.get("S2").text(), inside);
}

} // namespace
} // namespace zelk::test
