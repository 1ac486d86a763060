// The second viewer's statistics grid: the flow total left empty on the first build and the
// plain sum after, the empty "Time" rows, the block, and no progress on the status bar.
#include "app/publics.h"
#include "platform/dbf/table.h"
#include "zelk2_fixture.h"
#include "zelkmod/zelk2_statistics.h"

namespace zelk::test {
namespace {

class StatisticsTest : public Zelk2Test {
  protected:
    // A view's copy: Sample, DateTime, then a flow rate (probe 50), a level (probe 30, no
    // sums) and a rain gauge (probe 19, sums).
    StatsGridHost copy() {
        StatsGridHost h;
        h.filename = root_.path() + "/temp00000001.dbf";
        dbf::Table t;
        EXPECT_TRUE(t.create(h.filename, {dbf::numeric_field("Sample", 10),
                                          dbf::typed_field("DateTime", dbf::FieldType::DateTime),
                                          dbf::FieldDef{"Flow", dbf::FieldType::Double, 8, 3},
                                          dbf::FieldDef{"Level", dbf::FieldType::Double, 8, 3},
                                          dbf::FieldDef{"Rain", dbf::FieldType::Double, 8, 3}}));
        std::vector<dbf::Value> values;
        for (qint64 i = 1; i <= 4; ++i) {
            values.emplace_back(i);
            values.emplace_back(at(2, 10, int(i)));
            values.emplace_back(double(i));
            values.emplace_back(i == 3 ? kNoData : 10.0 * double(i));
            values.emplace_back(0.5);
        }
        EXPECT_TRUE(t.append_rows({}, values) && t.close());
        h.channels = {{"Flow", "Flow", "l/s", 1, 50, "AVE", 3, "Flow"},
                      {"Level", "Level", "m", 2, 30, "PNT", 4, "Level"},
                      {"Rain", "Rain", "mm", 1, 19, "PNT", 5, "Rain"}};
        h.period = 60;
        return h;
    }
};

TEST_F(StatisticsTest, TheFlowTotalWaitsForARefillAndTheTimeRowsStayEmpty) {
    const StatsGridHost host = copy();
    Zelk2StatsGrid grid;
    QString why;
    ASSERT_TRUE(grid.update(host, &why)) << why.toStdString();
    ASSERT_EQ(grid.cells().size(), 3u);
    const auto& flow = grid.cells()[0];
    const auto& level = grid.cells()[1];
    const auto& rain = grid.cells()[2];
    EXPECT_EQ(flow[0], "2.50 l/s"); // the mean, one decimal more
    EXPECT_EQ(flow[6], "");         // Total: empty on the first build
    EXPECT_EQ(level[6], "");        // no sums for this probe
    EXPECT_EQ(rain[6], "2.0 mm");
    EXPECT_EQ(level[1], "40.00 m"); // the no-reading value is left out
    for (const auto& cells : grid.cells())
        for (int row : {10, 14, 18, 22})
            EXPECT_EQ(cells[size_t(row)], "") << row;
    EXPECT_EQ(grid.headings(), (QByteArrayList{"Flow:AVE", "Level:PNT", "Rain:PNT"}));
    EXPECT_FALSE(grid.block());

    // The refill: the plain sum with the channel's units.
    ASSERT_TRUE(grid.update(host, &why));
    EXPECT_EQ(grid.cells()[0][6], "10.0 l/s");
    EXPECT_EQ(grid.cells()[1][6], "");

    // A block counts only its samples; the table holds the cells and the row names.
    StatsGridHost block = host;
    block.viewblockstartnum = 2;
    block.viewblockendnum = 3;
    ASSERT_TRUE(grid.update(block, &why));
    EXPECT_TRUE(grid.block());
    EXPECT_EQ(grid.cells()[0][6], "5.0 l/s");
    dbf::Table t;
    ASSERT_TRUE(t.open(Zelk2StatsGrid::table_path(host.filename), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(t.reccount(), 23);
    t.go(7);
    EXPECT_EQ(t.get("Type").text().trimmed(), "Total");
    EXPECT_EQ(t.get("ch1").text().trimmed(), "5.0 l/s");

    // No progress anywhere; the wait message is cleared at the end.
    EXPECT_TRUE(display_.status_texts.isEmpty());
    EXPECT_EQ(app_.publics.waitwindowmesg, "Clear");
}

} // namespace
} // namespace zelk::test
