// The second viewer's helpers over small tables of their own.
#include "app_fixture.h"
#include "datasets/split_header.h"
#include "platform/dbf/table.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Puts every row on 7 March 2024, so expected texts in the tests below differ only in the time of
// day.
QDateTime at(int h, int m, int s) {
    return QDateTime(QDate(2024, 3, 7), QTime(h, m, s));
}

// Status numbers index the array directly, so its order is the contract: 0 is hibernating and 4 is
// waiting for a re-start event.
TEST(LogStatusText, OneTextPerStatus) {
    const char* texts[] = {"Logger Hibernating", "Periodic Logging Stopped, Event Logging Running",
                           "Periodic and Event Logging Running",
                           "Periodic Logging Waiting for Start Event",
                           "Periodic Logging Waiting for Re-Start Event"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(logstatus_to_text(i), texts[i]);
    // The nearest values outside 0 to 4, one on each side, must give the fallback text.
    EXPECT_EQ(logstatus_to_text(5), "Status Unknown");
    EXPECT_EQ(logstatus_to_text(-1), "Status Unknown");
}

class SecondViewerTest : public AppTest {
  protected:
    // A header table of the second viewer with one record per sync key.
    void make_master(dbf::Table& t, const QString& name, const QList<QByteArray>& syncs) {
        // The key field is 13 wide to hold a whole sync key: seven day digits, a dot and five
        // places for the seconds. A failed ASSERT here leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(t.create(root_.filePath(name), {{"sync", dbf::FieldType::Character, 13, 0},
                                                    dbf::numeric_field("logstatus", 1)}));
        for (const QByteArray& s : syncs) {
            t.append_blank();
            t.replace("sync", dbf::Value(s));
            t.replace("logstatus", dbf::Value(2));
        }
        // Appending leaves the table on its last record; the tests expect to start from record 1.
        t.go_top();
    }
    // The sample table: one row per (time, typename).
    void make_dataset(dbf::Table& t, const QList<std::pair<QDateTime, QByteArray>>& rows) {
        // The file name is fixed, so a test can build only one sample table at a time. The table
        // stays on its last row, so the listing has to find the first row itself.
        ASSERT_TRUE(t.create(root_.filePath("dataset.dbf"),
                             {dbf::typed_field("sam_dt", dbf::FieldType::DateTime),
                              {"typename", dbf::FieldType::Character, 20, 0}}));
        for (const auto& [time, type] : rows) {
            t.append_blank();
            t.replace("sam_dt", dbf::Value(time));
            t.replace("typename", dbf::Value(type));
        }
    }
    // Day first and 24 hours: 7 March at ten is listed as "07/03/2024 10:00:00".
    DateTimeFormat format_{DateOrder::DayMonthYear, ClockHours::TwentyFour};
};

TEST_F(SecondViewerTest, SynchronisesTheThreeHeadersOrSaysWhichFails) {
    dbf::Table m1, m2, m3;
    make_master(m1, "m1.dbf", {"2460377.43200", "", "2460377.  905"});
    make_master(m2, "m2.dbf", {"other", "2460377.43200", "2460377.  905"});
    make_master(m3, "m3.dbf", {"2460377.43200"});
    // The key of m1's current record is looked up in the other two, which are moved to their
    // matching records; 0 means all three agree.
    EXPECT_EQ(synchronise_master_record(m1, m2, m3), 0);
    EXPECT_EQ(m2.recno(), 2);
    EXPECT_EQ(m3.recno(), 1);
    EXPECT_TRUE(display_.boxes.empty());
    EXPECT_EQ(logstatus_to_text(m1), "Periodic and Event Logging Running");

    // Record 2 has a blank key, which is reported as a problem of the first table.
    m1.go(2);
    EXPECT_EQ(synchronise_master_record(m1, m2, m3), 1);
    m1.go(3);
    // The key for second 905 is in m2 but not in m3, hence 3. The call leaves m2 on its matching
    // record, which the next replace relies on.
    EXPECT_EQ(synchronise_master_record(m1, m2, m3), 3);
    m2.replace("sync", dbf::Value("changed"));
    // Now neither m2 nor m3 has the key, and the second table is the one reported.
    EXPECT_EQ(synchronise_master_record(m1, m2, m3), 2);
    ASSERT_EQ(display_.boxes.size(), 3u);
    EXPECT_EQ(display_.boxes[0].text, "Synchronisation problem with Master File 1");
    EXPECT_EQ(display_.boxes[1].text, "Synchronisation problem with Master File 3");
    EXPECT_EQ(display_.boxes[2].text, "Synchronisation problem with Master File 2");
    EXPECT_EQ(display_.boxes[0].title, "Problem");
    EXPECT_EQ(display_.boxes[0].icon, MessageIcon::Stop);
}

TEST_F(SecondViewerTest, ListsOneBlockWithoutMarkers) {
    dbf::Table t;
    // The row with a blank typename still counts as a sample, giving 3.
    make_dataset(t, {{at(10, 0, 0), "Sample"}, {at(10, 10, 0), "Sample"}, {at(10, 20, 0), ""}});
    const DataBlockList list = make_list_of_data_blocks(t, format_);
    EXPECT_EQ(list.blocks, 1);
    EXPECT_EQ(list.text, "Start1 07/03/2024 10:00:00\r"
                         "            3 Samples\r"
                         "End1  07/03/2024 10:20:00\r"
                         "---EOF" +
                             QByteArray(28, '-') + "\r");
}

TEST_F(SecondViewerTest, ListsBlocksBetweenMarkersAndOneAfterAClosingMarker) {
    dbf::Table t;
    // Markers shift the listed times by one second inwards: a start at 09:00:00 lists 09:00:01, an
    // end at 09:30:00 lists 09:29:59. The first row also gets a Start1 line with its own time.
    make_dataset(t, {{at(9, 0, 0), "Start of Block"},
                     {at(9, 10, 0), "Sample"},
                     {at(9, 20, 0), "Sample"},
                     {at(9, 30, 0), "End of Block"},
                     {at(12, 0, 0), "Start of Block"},
                     {at(12, 10, 0), "Sample"},
                     {at(12, 20, 0), "  End of Block 2"}});
    const DataBlockList list = make_list_of_data_blocks(t, format_);
    const QByteArray dashes(36, '-');
    EXPECT_EQ(list.text, "Start1 07/03/2024 09:00:00\r"
                         "Start1 07/03/2024 09:00:01\r"
                         "            3 Samples\r"
                         "End1  07/03/2024 09:29:59\r" +
                             dashes +
                             "\r"
                             "Start2 07/03/2024 12:00:01\r"
                             "            2 Samples\r"
                             "End2  07/03/2024 12:19:59\r" +
                             dashes + "\r" +
                             // The closing marker's block goes on counting from the one before.
                             "            3 Samples\r"
                             "End3  07/03/2024 12:20:00\r"
                             "---EOF" +
                             QByteArray(28, '-') + "\r");
    // The third block comes from the closing marker on the last row: it has no Start line and ends
    // at that row's own time, 12:20:00.
    EXPECT_EQ(list.blocks, 3);
}

TEST_F(SecondViewerTest, AnEmptyTableHasNoBlock) {
    dbf::Table t;
    make_dataset(t, {});
    const DataBlockList list = make_list_of_data_blocks(t, format_);
    EXPECT_EQ(list.blocks, 0);
    // Even without rows the closing line is written.
    EXPECT_EQ(list.text, "---EOF" + QByteArray(28, '-') + "\r");
}

} // namespace
} // namespace zelk::test
