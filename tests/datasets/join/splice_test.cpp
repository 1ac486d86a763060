// The splice of a later dataset on to a saved download: the gap, the overlap, periods that
// differ, records used up and channels missing (no-data, never 0), a derived main dataset's
// header, and every stop (nothing registered, the active dataset unchanged).
#include "datasets/join/splice_run.h"
#include "join_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Splices small made-up datasets on to the fixture's own and compares the saved file with the
// expected source cells, or checks that a refused splice changed nothing. second() makes the
// dataset to append and keeps its values in c_; splice_to() queues the save path, which has to be
// there before the splice asks for it, and runs the splice. c_ holds the latest dataset only, so a
// test must check its values before it calls second() again.
class SpliceTest : public JoinSpliceTest {
  protected:
    // A derived dataset "c" + n: `count` rows from `first` at `step` seconds, `channels`
    // channels.
    QByteArray second(qint64 first, qint64 step, int count, int channels = 3) {
        const QByteArray name = "c" + QByteArray::number(++made_);
        std::vector<qint64> times;
        for (int k = 0; k < count; ++k)
            times.push_back(first + step * 1000 * k);
        std::vector<DdsChannel> entries;
        for (int k = 1; k <= channels; ++k)
            entries.push_back({"Second " + QByteArray::number(k), 1, "C", 3});
        c_ = derived(name, entries, times, 1000.0 * made_);
        return name;
    }
    bool splice_to(const QString& file, const QByteArray& main, const QByteArray& second) {
        s().chosen.push_back(s().dbf(file));
        return run_splice(main, second);
    }

    std::vector<std::vector<double>> c_;
    int made_ = 0;
};

TEST_F(SpliceTest, RowsAfterTheMainDatasetAcrossGapsOverlapsAndPeriods) {
    struct Case {
        const char* name;
        int start_h, start_m; // the second dataset's first time
        qint64 step;          // its period, seconds
        int count, channels;
        std::vector<Ref> appended; // the rows after the main dataset's 12, column 1
    };
    // The main dataset ends at 11:51, so the appended rows stand at 12:01, 12:11 and so on, up to
    // the first row at or past the second dataset's end. In the overlap case the records run from
    // 11:30 to 12:20; the first one not before 12:01 is number 4 (12:10), then 5 (12:20), and the
    // row at 12:21 has none left. With the 60 s period the last record is at 12:10, which gives
    // two rows; they take records 0 and 1 in turn, whatever their times.
    const std::vector<Case> cases = {
        {"starts one main period after the end: no gap",
         12,
         1,
         600,
         3,
         3,
         {{'C', 1, 0}, {'C', 1, 1}, {'C', 1, 2}}},
        {"starts later: a gap of no data",
         12,
         31,
         600,
         3,
         3,
         {none(), none(), none(), {'C', 1, 0}, {'C', 1, 1}, {'C', 1, 2}}},
        {"starts before the end: only its records from the first appended time",
         11,
         30,
         600,
         6,
         3,
         {{'C', 1, 4}, {'C', 1, 5}, none()}},
        {"shorter period: taken record by record", 12, 1, 60, 10, 3, {{'C', 1, 0}, {'C', 1, 1}}},
        {"longer period: rows past its records hold no data",
         12,
         1,
         1800,
         2,
         3,
         {{'C', 1, 0}, {'C', 1, 1}, none(), none()}},
        {"fewer channels", 12, 1, 600, 2, 1, {{'C', 1, 0}, {'C', 1, 1}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray name = second(ms(c.start_h, c.start_m), c.step, c.count, c.channels);
        const QString file = "splice" + QString::number(++n) + ".dds";
        s().display.boxes.clear();
        ASSERT_TRUE(splice_to(file, kA, name)) << box_texts().join(" | ").data();
        EXPECT_TRUE(s().display.boxes.empty());
        EXPECT_EQ(s().active_name(), "splice" + QByteArray::number(n));
        const Result r = result_of(s().dbf(file));
        ASSERT_EQ(r.channels, 3);
        const size_t rows = 12 + c.appended.size();
        ASSERT_EQ(r.c.msecs.size(), rows);
        for (size_t row = 0; row < rows; ++row) {
            // Sample numbers go on by one, times by the main period.
            EXPECT_EQ(r.c.sample[row], qint64(row + 1));
            EXPECT_EQ(r.c.msecs[row], ms(10, 1) + qint64(row) * 600'000);
            for (int k = 1; k <= 3; ++k) {
                Ref want{'A', k, int(row)};
                if (row >= 12) {
                    // The case lists give column 1 only; the same record is expected in the other
                    // columns, except those the second dataset lacks, which must hold no data.
                    want = c.appended[row - 12];
                    want.column = k;
                    if (k > c.channels) want = none();
                }
                EXPECT_TRUE(same_value(r.c.values[size_t(k - 1)][row], value_of(want, c_)))
                    << "row " << row << " column " << k;
            }
        }
    }
}

TEST_F(SpliceTest, HeadersOfALoggerAndOfADerivedMainDataset) {
    ASSERT_TRUE(splice_to("logger_main.dds", kA, second(ms(12, 1), 600, 2)));
    dbf::Table t;
    ASSERT_TRUE(t.open(s().dbf("logger_main.dds"), dbf::OpenMode::ReadOnly));
    t.go(1);
    const DdsHeader h = read_dds_header(t.get("dds").text());
    ASSERT_EQ(h.count, 3);
    EXPECT_EQ(h.channels[0].name, "Air Temp:Pnt");
    EXPECT_EQ(h.channels[0].units, "C");
    EXPECT_EQ(h.channels[0].probe, 1);
    EXPECT_TRUE(h.channels[1].name.endsWith(":Ave"));
    EXPECT_TRUE(h.channels[2].name.endsWith(":Max"));
    t.close();

    // B ends at 11:48 with period 300 s; the second starts at 11:53.
    dbf::Table b;
    ASSERT_TRUE(b.open(s().dbf("site_b.dds"), dbf::OpenMode::ReadOnly));
    b.go(1);
    // Kept as raw text so that the result's header can be compared with it byte for byte: a
    // derived main dataset passes its header on unchanged.
    const QByteArray b_header = b.get("dds").text();
    b.close();
    ASSERT_TRUE(splice_to("derived_main.dds", kB, second(ms(11, 53), 300, 2)));
    const Result r = result_of(s().dbf("derived_main.dds"));
    // B holds 16 rows and two are appended, so index 16 below is the first record of the second
    // dataset.
    ASSERT_EQ(r.c.msecs.size(), 18u);
    EXPECT_EQ(r.c.header, b_header);
    EXPECT_EQ(r.c.values[0][3], kNoData); // B's own no-data value stays
    EXPECT_EQ(r.c.values[0][16], value_of({'C', 1, 0}, c_));
}

TEST_F(SpliceTest, StopsLeaveTheRegistryAndTheActiveDatasetAsTheyWere) {
    const QByteArray later = second(ms(12, 1), 600, 2);
    // A main dataset of one record has no period.
    derived("single", {{"One", 1, "C", 3}}, {ms(9, 0)}, 1);
    // One of period 1 s, which a second dataset a month later would stretch past the limit.
    derived("fast", {{"One", 1, "C", 3}}, {ms(9, 0), ms(9, 0, 1)}, 1);
    // Counted from the main dataset's first record, the last one here lies 30 days and 600 s
    // later: 2,592,600 s, or 2,592,601 rows at a period of 1 s.
    const QByteArray month_later = second(to_msecs(at(9, 0).addDays(30)), 600, 2);
    // An empty chosen stands for a cancelled dialog and empty texts for a stop without a message;
    // texts with an empty title mean an untitled box without an icon.
    struct Case {
        const char* name;
        QByteArray main, second;
        QString chosen;
        QByteArrayList texts;
        QByteArray title;
    };
    // B ends at 11:48, before A's 11:51, and A spliced on to itself ends at the same time; neither
    // leaves a record to append, so both give the same message.
    const std::vector<Case> cases = {
        {"cancelled", kA, later, {}, {}, {}},
        {"the active dataset's own table",
         kA,
         later,
         "C2.dds",
         {"You are trying to create a Splice File\rthat has the same filename as the Active "
          "Dataset\rand I'm not coping with this real well"},
         "I just can't do that, not now, not never"},
        {"main not in the registry", "Nobody", later, "x.dds", {}, {}},
        {"second not in the registry", kA, "Nobody", "x.dds", {}, {}},
        {"second ends before the main", kA, kB, "x.dds", {"Nothing to Splice"}, {}},
        {"a dataset on to itself", kA, kA, "x.dds", {"Nothing to Splice"}, {}},
        {"no period",
         "single",
         later,
         "x.dds",
         {"The main dataset single has no sample period, so it cannot be continued"},
         "Splice"},
        {"past the row limit",
         "fast",
         month_later,
         "x.dds",
         {"The Splice file would hold 2592601 rows of 1 channels; it can hold at most "
          "2000000."},
         "Splice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArrayList names = s().names();
        const QByteArray active = s().active_name();
        s().display.boxes.clear();
        // Assigned, not appended, so a path that an earlier case left unused cannot answer this
        // one's dialog.
        s().chosen = {c.chosen.isEmpty() ? QString() : s().dbf(c.chosen)};
        EXPECT_FALSE(run_splice(c.main, c.second));
        EXPECT_EQ(box_texts(), c.texts);
        if (!c.texts.isEmpty()) {
            EXPECT_EQ(s().display.boxes.back().title, c.title);
        }
        if (!c.texts.isEmpty() && c.title.isEmpty()) {
            EXPECT_EQ(s().display.boxes.back().icon, MessageIcon::None);
        }
        EXPECT_EQ(s().names(), names);
        EXPECT_EQ(s().active_name(), active);
        // No stop may leave a file behind; most cases share x.dds, so one left by an earlier case
        // would show here too.
        EXPECT_FALSE(QFileInfo::exists(s().dbf("x.dds")));
    }
}

} // namespace
} // namespace zelk::test
