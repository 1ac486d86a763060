// A joined and a spliced dataset open in a dataset view like any other: the derived identity,
// the header's readings, the rows, and the no-data values as stored.
#include "app/publics.h"
#include "datasets/join/join_run.h"
#include "datasets/join/splice_run.h"
#include "join_fixture.h"
#include "views/view_data.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class JoinViewTest : public JoinSpliceTest {};

TEST_F(JoinViewTest, AJoinedAndASplicedDatasetOpenInAView) {
    ASSERT_TRUE(clear_join_list());
    ASSERT_TRUE(add_join_row(kB, 1));
    ASSERT_TRUE(add_join_row(kA, 1));
    JoinRequest r;
    r.timebase_dataset = kB;
    // 300 s lets every B time find an A sample, so the second column has values to compare.
    r.margin_seconds = 300;
    s().chosen.push_back(s().dbf("joined.dds"));
    ASSERT_TRUE(run_join(r)) << s().publics().errormessage.data();
    {
        // This view lives in its own block, so it is gone before the splice adds another dataset.
        std::unique_ptr<DatasetView> view = DatasetView::open(1, 1);
        ASSERT_TRUE(view) << s().publics().errormessage.data();
        const ViewProperties& p = view->props();
        EXPECT_TRUE(p.is_dds);
        EXPECT_EQ(p.masterfilename, "joined");
        EXPECT_EQ(p.serialnum, "N/A");
        EXPECT_EQ(p.totalsamples, 16);
        EXPECT_EQ(p.period, 300);
        EXPECT_EQ(p.firstsampledatetime, at(10, 33));
        ASSERT_EQ(p.numberofchannels(), 2);
        EXPECT_EQ(p.readings[0].long_name, "Level:Ave");
        EXPECT_EQ(p.readings[0].readingtype, "AVE");
        EXPECT_EQ(p.readings[1].long_name, "Air Temp:Pnt");
        // The view counts rows from 1 and columns from 0, so row 4 is B's row 3. The no-data value
        // must arrive as stored, neither blanked nor converted.
        EXPECT_EQ(view->rows().value(4, 0), kNoData); // B's row 3
        // The first row, 10:33, takes A's 10:31, two minutes earlier.
        EXPECT_TRUE(same_value(view->rows().value(1, 1), value_of({'A', 1, 3})));
        view->discard();
    }

    // Three channels to match A's three, and a first time one A period after A's last sample at
    // 11:51, so the spliced times run on in 10-minute steps.
    const auto later = derived("later", {{"L1", 1, "C", 3}, {"L2", 1, "C", 3}, {"L3", 1, "C", 3}},
                               {ms(12, 1), ms(12, 11), ms(12, 21)}, 500);
    s().chosen.push_back(s().dbf("spliced.dds"));
    ASSERT_TRUE(run_splice(kA, "later"));
    std::unique_ptr<DatasetView> view = DatasetView::open(2, 3);
    ASSERT_TRUE(view) << s().publics().errormessage.data();
    const ViewProperties& p = view->props();
    EXPECT_TRUE(p.is_dds);
    EXPECT_EQ(p.masterfilename, "spliced");
    // A's 12 rows followed by the 3 of "later".
    EXPECT_EQ(p.totalsamples, 15);
    EXPECT_EQ(p.period, 600);
    ASSERT_EQ(p.numberofchannels(), 3);
    // The names come from A, the first dataset of the splice, not L1 to L3.
    EXPECT_EQ(p.readings[0].long_name, "Air Temp:Pnt");
    // Row 12 is A's last; the third column is index 2 in the view but 3 in a Ref.
    EXPECT_TRUE(same_value(view->rows().value(12, 2), value_of({'A', 3, 11})));
    // Row 14 is the second row of "later": 500 + 200 + 1 = 701, a whole number, so it can be
    // compared exactly.
    EXPECT_EQ(view->rows().value(14, 2), later[2][1]);
    // Samples are numbered on through the joint; in "later" itself this row is sample 3.
    EXPECT_EQ(view->rows().sample(15), 15);
    view->discard();
}

} // namespace
} // namespace zelk::test
