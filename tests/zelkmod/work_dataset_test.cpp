// The work table `dataset`: loading a sample table, the DT order without an index, the shared
// time filter, and a copy of what the filter shows.
#include "zelk2_fixture.h"

#include <QFile>

namespace zelk::test {
namespace {

class WorkDatasetTest : public Zelk2Test {
  protected:
    WorkDataset& d() { return zelk2().dataset; }
    std::vector<qint64> nums(std::span<const qint64> rows) {
        std::vector<qint64> out;
        for (qint64 r : rows)
            out.push_back(d().sam_num(r));
        return out;
    }
};

TEST_F(WorkDatasetTest, SortsByTimeOnlyWhenAskedAndFiltersBothEndsIncluded) {
    // Record order is not time order: a late row was appended first.
    std::vector<Z2Row> rows = {{1, 1, at(2, 10, 30), {}, {3.0}, 0},
                               {2, 1, at(2, 10, 0), {}, {1.0}, 0},
                               {3, 6, at(2, 10, 10), "Start", {kNoData}, 0},
                               {4, 1, at(2, 10, 20), {}, {2.0}, 0},
                               {5, 1, at(2, 10, 20), {}, {2.5}, 900}};
    Zelk2Test::write_samples("Mixed", rows, 1);
    ASSERT_TRUE(d().load(sample_table_path("Mixed")));
    EXPECT_EQ(d().row_count(), 5);
    EXPECT_EQ(nums(d().visible()), (std::vector<qint64>{1, 2, 3, 4, 5}));
    d().set_dt_order(true);
    // Equal times keep their record order.
    EXPECT_EQ(nums(d().visible()), (std::vector<qint64>{2, 3, 4, 5, 1}));
    d().set_filter(at(2, 10, 10), at(2, 10, 20));
    EXPECT_EQ(nums(d().visible()), (std::vector<qint64>{3, 4, 5}));
    d().set_dt_order(false);
    EXPECT_EQ(nums(d().visible()), (std::vector<qint64>{3, 4, 5}));
    EXPECT_EQ(d().sample_count(), 2);
    EXPECT_EQ(d().type_name(*d().first_visible()), "Start");
    EXPECT_EQ(d().sam_num(*d().last_visible_sample()), 5);
    EXPECT_DOUBLE_EQ(d().timediff(*d().last_visible()), 900);
    EXPECT_DOUBLE_EQ(d().value(1, *d().first_visible()), kNoData);
    // The whole table's sample times, whatever the filter.
    const auto range = d().sample_time_range();
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, dbf::Value(at(2, 10, 0)).msecs());
    EXPECT_EQ(range->second, dbf::Value(at(2, 10, 30)).msecs());

    // A copy holds what the filter lets through, no more.
    const QString copy = root_.filePath("copy.dbf");
    ASSERT_TRUE(d().copy_visible_to(copy));
    WorkDataset other;
    ASSERT_TRUE(other.open(copy));
    EXPECT_EQ(other.row_count(), 3);
    d().clear_filter();
    EXPECT_EQ(d().visible().size(), 5u);
}

TEST_F(WorkDatasetTest, ADamagedSampleTableLeavesTheWorkTableEmpty) {
    Zelk2Test::write_samples(
        "Good", periodic_rows(4, at(2, 9, 0), 60, 1, [](qint64 i, int) { return double(i); }), 1);
    ASSERT_TRUE(d().load(sample_table_path("Good")));
    ASSERT_EQ(d().row_count(), 4);
    QFile bad(sample_table_path("Bad"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a table at all");
    bad.close();
    QString why;
    EXPECT_FALSE(d().load(sample_table_path("Bad"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(d().is_open());
    EXPECT_EQ(d().row_count(), 0);
    EXPECT_TRUE(d().visible().empty());
}

} // namespace
} // namespace zelk::test
