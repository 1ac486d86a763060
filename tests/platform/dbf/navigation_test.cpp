// The record pointer: go, skip, eof/bof, hidden deleted records, locate.
#include "dbf_test_support.h"

using namespace dbf_test;

namespace {

// Checks where the record pointer stands after each move and what the move returns. A fixture
// supplies a fresh table of five numbered records to each test. The first test is driven by data:
// a walk sets deletion marks, then runs its steps in sequence on one pointer, so a step's
// expectation depends on those before it. The other tests cover reading and writing at the end of
// the file, searching with locate() and continue_locate(), and changes read back after a move and
// after reopening.
enum class Op { Top, Bottom, Go, Skip };

// One move and the state expected after it. arg is the record number for Go and the signed
// distance for Skip; Top and Bottom ignore it.
struct Step {
    Op op;
    qint64 arg;
    bool ok;
    qint64 recno;
    bool eof;
    bool bof;
};

struct Walk {
    const char* what;
    bool hidden;
    QList<int> deleted; // record numbers marked deleted
    std::vector<Step> steps;
};

// Members are destroyed in reverse order, so the table goes before the directory that holds its
// file.
class DbfNavigation : public ::testing::Test {
  protected:
    void SetUp() override { make_numbered(table, dir.filePath("nav.dbf"), 5); }
    QTemporaryDir dir;
    Table table;
};

TEST_F(DbfNavigation, WalksTheTableInXBaseManner) {
    // The end of the file is record 6, one past the last. Reaching it succeeds; skipping on from
    // there fails and stays. Going back, the pointer stops at the first visible record with bof
    // set: -10 from record 5 gives record 1 and true, the next -1 gives false. With no visible
    // record, eof and bof are both set. A go outside 1 to 5 fails and leaves the pointer where it
    // was.
    const Walk walks[] = {
        {"plain walk to the end and back",
         true,
         {},
         {{Op::Top, 0, true, 1, false, false},
          {Op::Skip, 4, true, 5, false, false},
          {Op::Skip, 1, true, 6, true, false},
          {Op::Skip, 1, false, 6, true, false},
          {Op::Skip, -1, true, 5, false, false},
          {Op::Skip, -10, true, 1, false, true},
          {Op::Skip, -1, false, 1, false, true},
          {Op::Skip, 1, true, 2, false, false}}},
        {"deleted records passed over",
         true,
         {1, 3, 5},
         {{Op::Top, 0, true, 2, false, false},
          {Op::Skip, 1, true, 4, false, false},
          {Op::Skip, 1, true, 6, true, false},
          {Op::Bottom, 0, true, 4, false, false},
          {Op::Skip, -1, true, 2, false, false},
          {Op::Skip, -1, true, 2, false, true},
          {Op::Go, 3, true, 3, false, false}, // go reaches a deleted record
          {Op::Skip, 1, true, 4, false, false}}},
        {"deleted records shown",
         false,
         {1, 3, 5},
         {{Op::Top, 0, true, 1, false, false},
          {Op::Skip, 2, true, 3, false, false},
          {Op::Bottom, 0, true, 5, false, false}}},
        {"every record deleted",
         true,
         {1, 2, 3, 4, 5},
         {{Op::Top, 0, true, 6, true, true},
          {Op::Bottom, 0, true, 6, true, true},
          {Op::Skip, 1, false, 6, true, true}}},
        {"go outside the table",
         true,
         {},
         {{Op::Go, 2, true, 2, false, false},
          {Op::Go, 0, false, 2, false, false},
          {Op::Go, 6, false, 2, false, false}}},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        // The walks share one table, so the marks of the walk before are replaced here. recall()
        // also succeeds on a record that is not deleted.
        table.set_deleted_hidden(false);
        for (int n = 1; n <= 5; ++n) {
            ASSERT_TRUE(table.go(n));
            ASSERT_TRUE(w.deleted.contains(n) ? table.delete_record() : table.recall());
        }
        table.set_deleted_hidden(w.hidden);
        int k = 0;
        for (const Step& s : w.steps) {
            SCOPED_TRACE(++k);
            bool ok = false;
            switch (s.op) {
            case Op::Top:
                ok = table.go_top();
                break;
            case Op::Bottom:
                ok = table.go_bottom();
                break;
            case Op::Go:
                ok = table.go(s.arg);
                break;
            case Op::Skip:
                ok = table.skip(s.arg);
                break;
            }
            EXPECT_EQ(ok, s.ok);
            EXPECT_EQ(table.recno(), s.recno);
            EXPECT_EQ(table.eof(), s.eof);
            EXPECT_EQ(table.bof(), s.bof);
        }
        EXPECT_EQ(table.reccount(), 5); // deleted records still count
    }
}

TEST_F(DbfNavigation, EndOfFileReadsBlankAndRefusesChanges) {
    ASSERT_TRUE(table.go_bottom());
    ASSERT_TRUE(table.skip());
    ASSERT_TRUE(table.eof());
    // At the end of the file a text field reads as empty text, a numeric one as null.
    EXPECT_EQ(table.get("name"), Value(QByteArray("")));
    EXPECT_TRUE(table.get("N").is_null());
    EXPECT_FALSE(table.replace("N", 1));
    EXPECT_FALSE(table.delete_record());
    EXPECT_TRUE(table.get("nosuch").is_null());
    EXPECT_TRUE(table.error().contains("nosuch"));
}

TEST_F(DbfNavigation, LocateAndContinue) {
    ASSERT_TRUE(table.go(4));
    ASSERT_TRUE(table.delete_record());
    const auto odd_or_four = [](const RecordView& r) {
        const int n = int(r.number(1));
        return n % 2 == 1 || n == 4;
    };
    // The search starts at the top although the pointer is on record 4. The condition holds for 1,
    // 3, 4 and 5, and 4 is passed over as deleted.
    ASSERT_TRUE(table.locate(odd_or_four));
    EXPECT_EQ(table.recno(), 1);
    EXPECT_TRUE(table.continue_locate());
    EXPECT_EQ(table.recno(), 3);
    EXPECT_TRUE(table.continue_locate()); // 4 is deleted and hidden
    EXPECT_EQ(table.recno(), 5);
    EXPECT_EQ(table.get("NAME"), Value(QByteArray("r5")));
    // A search that runs out clears found() and leaves the pointer at the end of the file.
    EXPECT_FALSE(table.continue_locate());
    EXPECT_FALSE(table.found());
    EXPECT_TRUE(table.eof());
    EXPECT_FALSE(table.locate([](const RecordView& r) { return r.value("name").text() == "zz"; }));
    EXPECT_TRUE(table.eof());
}

TEST_F(DbfNavigation, ChangesInPlaceSurviveMovingAndReopening) {
    ASSERT_TRUE(table.go(2));
    ASSERT_TRUE(table.replace("name", QByteArray("two")));
    // Leaves the changed record and returns, so the value is read after a move and, further down,
    // from the reopened file.
    ASSERT_TRUE(table.go(3));
    ASSERT_TRUE(table.go(2));
    EXPECT_EQ(table.get("NAME"), Value(QByteArray("two")));
    ASSERT_TRUE(table.close());
    ASSERT_TRUE(table.open(dir.filePath("nav.dbf")));
    ASSERT_TRUE(table.go(2));
    EXPECT_EQ(table.get("NAME"), Value(QByteArray("two")));
    EXPECT_EQ(table.count(), 5);
    // The condition counts records 4 and 5.
    EXPECT_EQ(table.count([](const RecordView& r) { return r.number(1) > 3; }), 2);
}

} // namespace
