// The join over two saved datasets: the three time bases with their margin cases, the header,
// the join list, and every refusal (nothing registered, no file written).
#include "datasets/join/join_run.h"
#include "datasets/join/join_timebase.h"
#include "join_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk::test {
namespace {

// Each source is named by its letter in a case.
struct Column {
    char source; // 'A' or 'B'
    int j;       // channel in the channel list, 1-based
};

// One join and the table it must give. `expect` names a source cell instead of a number, so the
// loop looks the value up through value_of(), and a Ref to B's channel 1, row 3 yields the no-data
// value.
struct MarginCase {
    const char* name;
    TimeBaseChoice choice;
    // 0 leaves the request without a time-base dataset, as the AllDatasets and Specified cases
    // need.
    char timebase; // 'A', 'B' or 0
    qint64 margin;
    std::vector<Column> columns;
    qint64 rows;
    qint64 first_time;                         // of the time base
    std::function<Ref(int row, int k)> expect; // k: 1-based column of the join
    QDateTime start = {}, finish = {};
    qint64 period = 60;
    int warnings = 0; // data-loss boxes
};

class JoinTest : public JoinSpliceTest {
  protected:
    QByteArray name_of(char source) const { return source == 'A' ? kA : kB; }

    // Empties the list first, so that rows of an earlier case cannot become extra columns of the
    // next. The order of `columns` is the order of the result's value columns.
    void fill_list(const std::vector<Column>& columns) {
        ASSERT_TRUE(clear_join_list());
        for (const Column& c : columns)
            ASSERT_TRUE(add_join_row(name_of(c.source), c.j));
    }
    JoinRequest request(const MarginCase& c) const {
        JoinRequest r;
        r.choice = c.choice;
        if (c.timebase) r.timebase_dataset = name_of(c.timebase);
        r.margin_seconds = c.margin;
        r.start = c.start;
        r.finish = c.finish;
        r.period_seconds = c.period;
        return r;
    }
    // The path must be queued before run_join(), which takes it as the answer to its save dialog.
    bool join_to(const QString& file, const JoinRequest& r) {
        s().chosen.push_back(s().dbf(file));
        return run_join(r);
    }
};

TEST_F(JoinTest, MarginCasesOfTheThreeTimeBases) {
    // A(i) at 10:01 + 10 min x i, B(j) at 10:33 + 5 min x j.
    const auto own = [](char src, int col) {
        // Captured by value, because the returned function is called long after `src` and `col`
        // have gone.
        return [src, col](int row, int) { return Ref{src, col, row}; };
    };
    const std::vector<MarginCase> cases = {
        {"own column, margin within the period",
         TimeBaseChoice::OneDataset,
         'A',
         60,
         {{'A', 1}, {'A', 1}},
         12,
         ms(10, 1),
         own('A', 1)},
        {"margin 0 matches nothing",
         TimeBaseChoice::OneDataset,
         'A',
         0,
         {{'A', 1}},
         12,
         ms(10, 1),
         [](int, int) { return none(); }},
        {"margin above the period takes the earlier sample",
         TimeBaseChoice::OneDataset,
         'A',
         900,
         {{'A', 1}},
         12,
         ms(10, 1),
         [](int row, int) {
             // 600 s lie inside the margin, so each row after the first meets the sample before
             // its own: 10:21 takes 10:11, while 10:01 is 1200 s away and stays out. Row 0 has
             // nothing earlier and keeps its own sample.
             return Ref{'A', 1, std::max(row - 1, 0)};
         }},
        {"B 2 or 3 min off A, margin 60: no data",
         TimeBaseChoice::OneDataset,
         'A',
         60,
         {{'A', 2}, {'B', 1}},
         12,
         ms(10, 1),
         [](int row, int k) {
             // Around 10:41 B has 10:38 and 10:43, 180 s and 120 s away, so 60 s reaches neither.
             return k == 1 ? Ref{'A', 2, row} : none();
         }},
        {"margin 150: the sample 2 min later",
         TimeBaseChoice::OneDataset,
         'A',
         150,
         {{'A', 1}, {'B', 1}},
         12,
         ms(10, 1),
         [](int row, int k) {
             // 10:41 (row 4) takes 10:43, B's row 2 = 2 x 4 - 6; 10:38 is 180 s away and out of
             // reach. 10:31 is 120 s from B's first time, yet stays empty because it lies outside
             // B's span.
             if (k == 1) return Ref{'A', 1, row};
             // 10:01 .. 10:31 lie before B, 11:51 after it.
             return row >= 4 && row <= 10 ? Ref{'B', 1, 2 * row - 6} : none();
         }},
        {"margin 200: the earliest within it, though a later one is closer",
         TimeBaseChoice::OneDataset,
         'A',
         200,
         {{'A', 1}, {'B', 1}},
         12,
         ms(10, 1),
         [](int row, int k) {
             // Now 10:38 is in reach of 10:41 as well: B's row 1 = 2 x 4 - 7. It is met first, so
             // it wins over 10:43, which is 60 s closer.
             if (k == 1) return Ref{'A', 1, row};
             // Row 5 takes B's row 3, whose no-data value comes over unchanged; 11:51 lies past
             // B's last time (11:48), within the margin but outside the span.
             return row >= 4 && row <= 10 ? Ref{'B', 1, 2 * row - 7} : none();
         }},
        {"one A sample serves two B times",
         TimeBaseChoice::OneDataset,
         'B',
         300,
         {{'A', 1}, {'B', 2}},
         16,
         ms(10, 33),
         [](int row, int k) {
             // 10:38 and 10:43 (rows 1 and 2) both take A's 10:41, row 4: 3 + 2 / 2 and 3 + 3 / 2
             // in whole numbers. A match therefore does not use up its sample.
             return k == 2 ? Ref{'B', 2, row} : Ref{'A', 1, 3 + (row + 1) / 2};
         }},
        {"all datasets: from 10:01 at the longest period to one period after A",
         TimeBaseChoice::AllDatasets,
         0,
         60,
         {{'A', 1}, {'B', 1}},
         12,
         ms(10, 1),
         [](int row, int k) {
             // The step is A's 600 s, the longer of the two periods, so the rows fall on A's own
             // times and B, two or three minutes off, gives nothing.
             return k == 1 ? Ref{'A', 1, row} : none();
         },
         {},
         {},
         60,
         1},
        {"all datasets, margin one second below the step: no warning",
         TimeBaseChoice::AllDatasets,
         0,
         599,
         {{'A', 1}, {'B', 1}},
         12,
         ms(10, 1),
         [](int row, int k) {
             // A keeps its own rows because the sample before is 600 s away, one second too far.
             // B's earliest in reach is 8 minutes back: 10:41 takes 10:33, row 0, and 10:51 takes
             // 10:43, row 2.
             if (k == 1) return Ref{'A', 1, row};
             return row >= 4 && row <= 10 ? Ref{'B', 1, 2 * (row - 4)} : none();
         }},
        {"specified grid",
         TimeBaseChoice::Specified,
         0,
         180,
         {{'A', 1}, {'B', 1}},
         3,
         ms(10, 30),
         [](int row, int k) {
             // The rows are 10:30, 10:35 and 10:40; the finish, 10:45, is not a row. 10:31 serves
             // the first and 10:41 the third, each 60 s off, while 10:35 is 240 s and 360 s from
             // them.
             const Ref a[] = {{'A', 1, 3}, none(), {'A', 1, 4}};
             // 10:30 comes before B's first time and gets nothing; 10:35 takes 10:33 and 10:40
             // takes 10:38, each 120 s back.
             const Ref b[] = {none(), {'B', 1, 0}, {'B', 1, 1}};
             return k == 1 ? a[row] : b[row];
         },
         at(10, 30),
         at(10, 45),
         300,
         1},
        {"specified finish not after the start: one row",
         TimeBaseChoice::Specified,
         0,
         60,
         {{'A', 1}, {'B', 1}},
         1,
         ms(10, 31),
         [](int, int k) {
             // The single row is the start itself, which is exactly the time of A's row 3; B
             // begins two minutes later.
             return k == 1 ? Ref{'A', 1, 3} : none();
         },
         at(10, 31),
         at(10, 31),
         300,
         1},
    };
    // Each join adds a dataset, so each case needs its own file name to be told apart by the
    // active-name check.
    int n = 0;
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_list(c.columns);
        // Boxes pile up in the display; without this, those of the case before would count as this
        // one's warnings.
        s().display.boxes.clear();
        const QString file = "case" + QString::number(++n) + ".dds";
        ASSERT_TRUE(join_to(file, request(c))) << box_texts().join(" | ").data();
        // Each expected warning stands for two boxes, the first of them with the data-loss title.
        EXPECT_EQ(int(s().display.boxes.size()), 2 * c.warnings);
        if (c.warnings) {
            EXPECT_EQ(s().display.boxes[0].title, "Join file data loss");
        }
        // A finished join leaves its dataset active, under the file's name without the extension.
        EXPECT_EQ(s().active_name(), "case" + QByteArray::number(n));
        const Result r = result_of(s().dbf(file));
        // These two counts are fatal checks because the loops below index columns and rows by
        // them.
        ASSERT_EQ(r.channels, int(c.columns.size()));
        ASSERT_EQ(qint64(r.c.msecs.size()), c.rows);
        EXPECT_EQ(r.c.msecs[0], c.first_time);
        for (int row = 0; row < c.rows; ++row) {
            if (c.timebase == 'A') {
                EXPECT_EQ(r.c.sample[size_t(row)], row + 1);
            }
            for (int k = 1; k <= r.channels; ++k)
                EXPECT_TRUE(
                    same_value(r.c.values[size_t(k - 1)][size_t(row)], value_of(c.expect(row, k))))
                    << "row " << row << " column " << k;
        }
    }
}

TEST_F(JoinTest, HeaderTakesTheNewNamesAndTheSourcesDecimalsUnitsAndProbes) {
    ASSERT_TRUE(clear_join_list());
    ASSERT_TRUE(add_join_row(kB, 2));
    ASSERT_TRUE(add_join_row(kA, 1));
    const std::vector<JoinRow> rows = join_rows();
    ASSERT_EQ(rows.size(), 2u);
    // `fieldnum` counts from 1, while dbf::Table::field() counts from 0: D2 is 4 here and field(3)
    // below, and A's first reading is 6 here but 5 in the fixture's call of columns_of().
    EXPECT_EQ(rows[0].fieldnum, 4);     // D2
    EXPECT_EQ(rows[1].fieldnum, 1 + 5); // Si1Pnt after three raw readings
    EXPECT_TRUE(rows[0].dds);
    EXPECT_EQ(rows[1].columnhead, "Air Temp:Pnt");
    // The header is a comma-separated text, so a comma inside a name would split it; the join
    // writes a semicolon instead, as the expected text shows.
    ASSERT_TRUE(rename_join_row(rows[1].recno, "Air, north wall"));
    s().tables().go_registry(find_named(s().master(), kA));
    // The decimals of A's reading come from its registry record, so the expected number is read
    // there. The registry must stand on A at this point.
    const int dp = int(s().master().get("ch1dp").integer());

    JoinRequest r;
    // `choice` keeps its default, which takes the time base from one dataset; hence B's 16 rows
    // and 300 s period in the registry record checked at the end.
    r.timebase_dataset = kB;
    ASSERT_TRUE(join_to("header.dds", r));
    dbf::Table t;
    ASSERT_TRUE(t.open(s().dbf("header.dds"), dbf::OpenMode::ReadOnly));
    t.go(1);
    // Record 1 carries the header: the channel count, then name, decimals, unit and probe of each
    // channel in list order, with a comma after every item.
    EXPECT_EQ(t.get("dds").text(),
              "2,Flow,1,l/s,86,Air; north wall," + QByteArray::number(dp) + ",C,1,");
    EXPECT_EQ(t.field(2).name, "D1");
    EXPECT_EQ(t.field(3).name, "D2");
    // The registry record of a derived dataset.
    s().tables().go_registry(s().active_record());
    EXPECT_TRUE(s().master().get("is_dds").logical());
    EXPECT_EQ(s().master().get("totsamples").integer(), 16);
    EXPECT_EQ(s().master().get("period").integer(), 300);
}

TEST_F(JoinTest, ListRowsMoveDeleteAndComeFromTheRegistry) {
    ASSERT_TRUE(clear_join_list());
    for (int j = 1; j <= 3; ++j)
        ASSERT_TRUE(add_join_row(kB, j));
    // B has three channels, so a fourth is refused, as is a dataset that is not registered. The
    // heads compared below show that neither attempt left a row.
    EXPECT_FALSE(add_join_row(kB, 4));
    EXPECT_FALSE(add_join_row("Nobody", 1));
    auto heads = [] {
        QByteArrayList h;
        for (const JoinRow& r : join_rows())
            h << r.columnhead;
        return h;
    };
    // Read once and used for all the moves, since a record number is a place in the list and not a
    // row's identity. Record 1 holds Level:Ave now, but Flow by the time it is deleted.
    std::vector<JoinRow> rows = join_rows();
    // A move past either end reports success and leaves the order alone.
    ASSERT_TRUE(move_join_row(rows[0].recno, -1)); // nothing on the first row
    ASSERT_TRUE(move_join_row(rows[2].recno, 1));  // nor below the last
    EXPECT_EQ(heads(), (QByteArrayList{"Level:Ave", "Flow", "Temp:Pnt"}));
    ASSERT_TRUE(move_join_row(rows[0].recno, 1));
    EXPECT_EQ(heads(), (QByteArrayList{"Flow", "Level:Ave", "Temp:Pnt"}));
    ASSERT_TRUE(move_join_row(rows[2].recno, -1));
    EXPECT_EQ(heads(), (QByteArrayList{"Flow", "Temp:Pnt", "Level:Ave"}));
    ASSERT_TRUE(delete_join_row(rows[0].recno));
    EXPECT_EQ(heads(), (QByteArrayList{"Temp:Pnt", "Level:Ave"}));
    EXPECT_EQ(join_rows()[0].recno, 1); // packed

    const auto titles = join_channel_titles(kA);
    ASSERT_TRUE(titles);
    EXPECT_EQ(titles->size(), 3u);
    EXPECT_EQ(titles->front(), "Air Temp:Pnt");
    s().display.boxes.clear();
    // An unknown dataset gives no list at all, rather than an empty one, and shows one box.
    EXPECT_FALSE(join_channel_titles("Nobody"));
    EXPECT_EQ(box_texts(), QByteArrayList{"Not Found"});
}

TEST_F(JoinTest, RefusalsShowTheirMessageAndChangeNothing) {
    struct Case {
        const char* name;
        // Runs after the default list, request and dialog answer are in place, and spoils what the
        // case needs.
        std::function<void(StoreApp&, JoinRequest&)> arrange;
        QByteArrayList texts; // the boxes' texts; empty for none
        // Compared with the last box, and only where boxes are expected.
        QByteArray title;
    };
    const std::vector<Case> cases = {
        {"empty list",
         [](StoreApp& t, JoinRequest&) { ASSERT_TRUE(clear_join_list()); },
         {"No Datasets selected to Join"},
         "Join"},
        {"no time-base dataset",
         [](StoreApp&, JoinRequest& r) { r.timebase_dataset.clear(); },
         {"No Timebase Datasets selected"},
         "Join"},
        {"save dialog cancelled",
         [](StoreApp& t, JoinRequest&) { t.chosen.front().clear(); },
         {},
         {}},
        {"the active dataset's own table",
         [](StoreApp& t, JoinRequest&) { t.chosen.front() = t.dbf("SITE_B.DDS"); },
         {"You are trying to create a Join File\rthat has the same filename as the Active "
          "Dataset\rand I'm not coping with this real well"},
         "I just can't do that, not now, not never"},
        {"a period of 0",
         [](StoreApp&, JoinRequest& r) {
             // The span is valid, so the period alone stops the join.
             r.choice = TimeBaseChoice::Specified;
             r.start = at(10, 0);
             r.finish = at(11, 0);
             r.period_seconds = 0;
         },
         {"The Period for Join File must be at least 0:00:01"},
         "Join"},
        {"a year at one second",
         [](StoreApp&, JoinRequest& r) {
             // 2024 is a leap year: 366 x 86400 s = 31622400 rows at one second.
             r.choice = TimeBaseChoice::Specified;
             r.start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
             r.finish = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
             r.period_seconds = 1;
         },
         {"The Join file would hold 31622400 rows of 2 channels; it can hold at most 2000000."
          "\rChoose a longer period or a shorter span."},
         "Join"},
        {"a dataset gone from the registry",
         [](StoreApp& t, JoinRequest&) {
             // Record 2 is B's row. The list is edited directly because add_join_row() refuses an
             // unregistered name.
             t.tables().go("join", 2);
             t.tables().replace("join", "filename", QByteArray("Gone"));
         },
         {"File Not Found - Join Gone   Master ", "Not Found"},
         {}},
        {"a reading gone from the dataset",
         [](StoreApp& t, JoinRequest&) {
             // Record 1 is A's row; A's readings have field numbers 6 to 8, so 12 names none of
             // them.
             t.tables().go("join", 1);
             t.tables().replace("join", "fieldnum", 12);
         },
         {"Data Error creating join file"},
         "Data Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clear_join_list());
        ASSERT_TRUE(add_join_row(kA, 1));
        ASSERT_TRUE(add_join_row(kB, 1));
        JoinRequest r;
        r.timebase_dataset = kA;
        // Assigned, not appended, so an answer left over from a refusal before the dialog cannot
        // reach the next case. It must come before `arrange`, which edits the front entry.
        s().chosen = {s().dbf("refused.dds")};
        c.arrange(s(), r);
        // Taken after `arrange` and right before the run, so a difference can only come from
        // run_join().
        const QByteArrayList names = s().names();
        s().display.boxes.clear();
        EXPECT_FALSE(run_join(r));
        EXPECT_EQ(box_texts(), c.texts);
        if (!c.texts.isEmpty()) {
            EXPECT_EQ(s().display.boxes.back().title, c.title);
        }
        // The same datasets are registered, and B, active since SetUp, has stayed active.
        EXPECT_EQ(s().names(), names);
        EXPECT_EQ(s().active_name(), kB);
        EXPECT_FALSE(QFileInfo::exists(s().dbf("refused.dds")));
    }
}

TEST_F(JoinTest, ProgressPerColumnAndEveryThousandRows) {
    ASSERT_TRUE(clear_join_list());
    ASSERT_TRUE(add_join_row(kA, 1));
    ASSERT_TRUE(add_join_row(kB, 1));
    JoinRequest r;
    r.choice = TimeBaseChoice::Specified;
    r.start = at(10, 0);
    // 1000 s at one second give 1000 rows, just enough for one report at a full thousand in each
    // column.
    r.finish = at(10, 0).addSecs(1000);
    r.period_seconds = 1;
    r.margin_seconds = 1;
    s().display.status_texts.clear();
    ASSERT_TRUE(join_to("progress.dds", r));
    QByteArrayList progress;
    // Other status texts are dropped, and whatever stands before "Joining" is cut off.
    for (const QByteArray& t : s().display.status_texts)
        if (t.contains("Joining")) progress << t.mid(t.indexOf("Joining"));
    // The percentage runs over all columns together: 1000 of 2 x 1000 rows after the first column
    // is 50%, and after the second 100%.
    EXPECT_EQ(progress,
              (QByteArrayList{"Joining Data Set 1...", "Joining Data Set 1......Join 50% Complete",
                              "Joining Data Set 2...", "Joining Data Set 2......Join 100% Complete",
                              "Joining Data Sets Complete"}));
    // Sample 1 at 10:00:00 .. sample 1000 at 10:16:39; A's 10:01:00 is row 61.
    const Result res = result_of(s().dbf("progress.dds"));
    ASSERT_EQ(res.c.msecs.size(), 1000u);
    EXPECT_EQ(res.c.sample.back(), 1000);
    EXPECT_TRUE(same_value(res.c.values[0][60], value_of({'A', 1, 0})));
    // 10:00:59 lies before A's first time and so outside its span.
    EXPECT_EQ(res.c.values[0][59], kNoData);
    // 10:01:01 is exactly one second after the sample: a difference equal to the margin does not
    // match, it must be smaller. By the same rule a margin of 0 matches nothing, not even equal
    // times.
    EXPECT_EQ(res.c.values[0][61], kNoData);
}

TEST_F(JoinTest, ChosenNamesGetTheDdsExtensionAndNeverReplaceADataTable) {
    ASSERT_TRUE(clear_join_list());
    ASSERT_TRUE(add_join_row(kA, 1));
    JoinRequest r;
    r.timebase_dataset = kA;
    // The chosen path is A's own data table. Since ".dds" is added behind ".dbf", the join writes
    // a new file beside it, and these bytes must come back unchanged.
    const QByteArray before = read_bytes(s().dbf(QString(kA) + ".dbf"));
    ASSERT_TRUE(join_to(QString(kA) + ".dbf", r));
    EXPECT_EQ(read_bytes(s().dbf(QString(kA) + ".dbf")), before);
    EXPECT_TRUE(QFileInfo::exists(s().dbf(QString(kA) + ".dbf.dds")));
    // The offered name comes from the joined dataset, not from site_b, which was active when the
    // join began.
    EXPECT_EQ(s().requests.back().default_name, QString("join_") + kA + ".dds");
    EXPECT_EQ(s().requests.back().extensions, QStringList{"dds"});
}

TEST(JoinRowLimit, TwoMillionRowsAndFewerForWideTables) {
    // The expected limits agree with 16000000 values divided by the columns and rounded down,
    // capped at 2000000 rows: 16000000 / 252 gives 63492.
    EXPECT_EQ(join_row_limit(1), 2'000'000);
    EXPECT_EQ(join_row_limit(8), 2'000'000);
    EXPECT_EQ(join_row_limit(16), 1'000'000);
    EXPECT_EQ(join_row_limit(252), 63'492);
    // The arguments are start, finish and step, and the finish is not a row: up to 10 there are 0
    // and 5, up to 11 also 10.
    EXPECT_EQ(grid_rows(0, 10, 5), 2);
    EXPECT_EQ(grid_rows(0, 11, 5), 3);
    // An empty span still gives one row; a step of 0 gives none.
    EXPECT_EQ(grid_rows(10, 10, 5), 1);
    EXPECT_EQ(grid_rows(0, 10, 0), 0);
}

TEST(JoinMatch, UnorderedDonorsAreSearchedRowByRowWithTheSameRule) {
    // Donor times out of order and with a blank: the search still runs from one row before
    // the last match and takes the first time within the margin, as for ordered times.
    const Donor donor{{100, 300, kNoTime, 200, 400}, {1, 3, 9, 2, 4}};
    // 200 passes over 300 and the blank to index 3; 250 then starts at index 2 and takes 200
    // again, 50 off. 450 is just as near to 400 but past the last time, so it gets no data.
    EXPECT_EQ(match_donor({100, 200, 250, 400, 50, 450}, donor, 60),
              (std::vector<double>{1, 2, 2, 4, kNoData, kNoData}));
    const Donor ordered{{100, 200, 300, 400}, {1, 2, 3, 4}};
    EXPECT_EQ(match_donor({100, 200, 250, 400, 50, 450}, ordered, 60),
              (std::vector<double>{1, 2, 2, 4, kNoData, kNoData}));
    // The earliest within the margin from the position, not the closest.
    EXPECT_EQ(match_donor({290}, ordered, 100), (std::vector<double>{2}));
    // 2500 rows hold two full thousands; the remaining 500 bring no further call.
    int told = 0;
    match_donor(std::vector<qint64>(2500, 100), ordered, 60, [&](qint64) { ++told; });
    EXPECT_EQ(told, 2);
}

TEST(JoinPickers, HoursWrapAndTimesStopAtTheLimit) {
    // Checked at the edges: 9 stays, 10 and 11 go to 0, 12 and 23 go to 9.
    EXPECT_EQ(wrap_join_hour(23), 9);
    EXPECT_EQ(wrap_join_hour(12), 9);
    EXPECT_EQ(wrap_join_hour(11), 0);
    EXPECT_EQ(wrap_join_hour(10), 0);
    EXPECT_EQ(wrap_join_hour(9), 9);
    EXPECT_EQ(wrap_join_hour(0), 0);
    const QDateTime now(QDate(2024, 3, 7), QTime(13, 5, 8), Qt::UTC);
    // The offset is beyond a signed 32-bit int, so it has to stay a 64-bit count of seconds.
    EXPECT_EQ(join_picker_limit(now), now.addSecs(4228250625));
}

} // namespace
} // namespace zelk::test
