// Choosing what to look at: the two sets of master1, loading a dataset, removing one, the
// location editor and the block selector.
#include "app/publics.h"
#include "zelk2_fixture.h"
#include "zelkmod/dataset_selection.h"

#include <QFileInfo>

namespace zelk::test {
namespace {

// Works on tables that each test fills through add_dataset, whose result serves as a master1
// record number: the tests hand it to the load functions and to go(). The helpers give locations
// with known block limits and read back the names the current list shows.
class SelectionTest : public Zelk2Test {
  protected:
    // A location dataset of three blocks of `per_block` samples, 10 minutes apart, with the
    // markers where they go: every block but the first begins with "Start of Block", every
    // block but the last ends with "End of Block".
    static std::vector<Z2Row> three_blocks(int per_block = 4) {
        // With the default of 4 samples the blocks give 5, 6 and 5 rows, 16 in all: the first has
        // no start marker and the last no end marker. The label and count checks below rely on
        // that total.
        std::vector<Z2Row> rows;
        qint64 num = 0;
        for (int b = 0; b < 3; ++b) {
            // Blocks start at 08:00 on 3, 4 and 5 May. A start marker lies one minute before its
            // block, at 07:59:00.
            const QDateTime begin = at(3 + b, 8, 0);
            if (b > 0) rows.push_back({++num, 3, begin.addSecs(-60), "Start of Block", {}, 0});
            // The value tells block and position: sample 2 of block 1, both counted from 0, reads
            // 12.0. Four samples run from 08:00 to 08:30.
            for (int i = 0; i < per_block; ++i)
                rows.push_back({++num, 1, begin.addSecs(600 * i), {}, {10.0 * b + i}, 0});
            // The end marker takes the time the next sample would have had, 08:40:00 for four
            // samples. Row numbers run on across samples and markers.
            if (b < 2)
                rows.push_back({++num, 4, begin.addSecs(600 * per_block), "End of Block", {}, 0});
        }
        return rows;
    }
    // Type 255 puts the dataset among the locations, 254 among the loggers as an archived
    // location.
    qint64 add_location(const QByteArray& name, const QByteArray& place, qint64 type = 255) {
        Z2Dataset d;
        d.descript = name;
        d.logtype = type;
        d.location = place;
        d.rows = three_blocks();
        return add_dataset(d);
    }
    // Walks the rows of the current list in their order. It moves master1's record pointer and
    // leaves it on the last row listed, so a test that needs a certain record must go to it
    // afterwards.
    std::vector<QByteArray> shown_names() {
        std::vector<QByteArray> names;
        for (qint64 r : zelk2().master1_rows()) {
            table("master1").go(r);
            names.push_back(table("master1").get("descript").text());
        }
        return names;
    }
};

TEST_F(SelectionTest, ArchivedLocationsListWithTheLoggersAndLoadAsLoggerDatasets) {
    Z2Dataset logger;
    logger.rows = periodic_rows(10, at(2, 9, 0), 600, 1, [](qint64 i, int) { return 1.5 * i; });
    add_dataset(logger);
    add_location("Bridge", "River Bend");
    const qint64 archived = add_location("Old Bridge", "Quarry", 254);
    // Counts the calls of the host's hook; the two list switches below must make one each.
    int redraws = 0;
    zelk2().host.change_connection_status = [&] { ++redraws; };

    show_logger_datasets(false);
    EXPECT_EQ(zelk2().publics.dataset_mode, 1);
    EXPECT_EQ(shown_names(), (std::vector<QByteArray>{"Logger 1", "Old Bridge"}));
    show_location_datasets(true);
    EXPECT_EQ(zelk2().publics.dataset_mode, 2);
    EXPECT_EQ(shown_names(), (std::vector<QByteArray>{"Bridge"}));
    EXPECT_EQ(redraws, 2);

    const LoadResult r = load_logger_dataset(archived);
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(r.labels.logger_type, "Loc-Archive");
    EXPECT_EQ(r.labels.from, "From: 03/05/2024 08:00:00");
    // The count takes in the four marker rows: 12 samples and 4 markers make 16. The times are
    // those of the outermost rows, which are samples because no marker stands before the first
    // block or after the last.
    EXPECT_EQ(r.labels.samples, "16 Samples");
    EXPECT_EQ(r.labels.to, "To:      05/05/2024 08:30:00");
    EXPECT_EQ(r.labels.period, "Period: 10 minutes ");
    EXPECT_EQ(r.labels.serial, "Sn0012345");
    EXPECT_EQ(r.labels.trip, "Trip 3");
    EXPECT_EQ(r.labels.location, "Location: Quarry");
    EXPECT_EQ(r.labels.channels, "Ch1 Level PNT\r");
    EXPECT_EQ(zelk2().dataset.row_count(), 16);
    // The viewer registry follows, for the shared words.
    EXPECT_EQ(table("master").get("logtype").integer(), 254);
    EXPECT_TRUE(display_.boxes.empty());
}

TEST_F(SelectionTest, AMissingSampleTableOrBrokenHeaderIsToldAndTheWorkTableStaysEmpty) {
    Z2Dataset full;
    full.rows = periodic_rows(5, at(2, 9, 0), 600, 1, [](qint64, int) { return 1.0; });
    const qint64 loaded = add_dataset(full);
    Z2Dataset lost;
    lost.descript = "Lost Logger";
    lost.write_samples = false;
    const qint64 missing = add_dataset(lost);
    // Five rows are loaded first, so that the 0 after the failed load proves the work table was
    // emptied and not just never filled.
    ASSERT_EQ(load_logger_dataset(loaded).outcome, LoadOutcome::Loaded);
    ASSERT_EQ(zelk2().dataset.row_count(), 5);

    EXPECT_EQ(load_logger_dataset(missing).outcome, LoadOutcome::SampleTableMissing);
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].text, "Dataset File for Lost Logger NOT Found");
    EXPECT_EQ(display_.boxes[0].title, "Could not find Dataset");
    EXPECT_EQ(display_.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(zelk2().dataset.row_count(), 0);

    // A header without its master2 record: told, and the samples load all the same.
    table("master1").go(loaded);
    // The sync text ties a master1 record to its master2 record; a value that no master2 record
    // holds breaks the tie while the sample table, found by the dataset's name, stays reachable.
    table("master1").replace("sync", dbf::Value("nomatch"));
    EXPECT_EQ(load_logger_dataset(loaded).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(display_.boxes.back().text, "Synchronisation problem with Master File 2");
    EXPECT_EQ(zelk2().dataset.row_count(), 5);
}

TEST_F(SelectionTest, DatasetNamesBecomeSafeFileNames) {
    // A name never reaches outside the samples folder.
    const QFileInfo escape(sample_table_path("  ../../etc/passwd "));
    EXPECT_FALSE(escape.fileName().contains('/'));
    EXPECT_FALSE(escape.fileName().startsWith('.'));
    // The "x" stands in for a file name, so both sides compare the folder that holds the file.
    EXPECT_EQ(escape.absolutePath(), QFileInfo(zelk2_samples_folder() + "x").absolutePath());
    Z2Dataset d;
    d.descript = "Weir: North/2";
    d.rows = periodic_rows(3, at(2, 9, 0), 600, 1, [](qint64, int) { return 1.0; });
    EXPECT_EQ(load_logger_dataset(add_dataset(d)).outcome, LoadOutcome::Loaded);
    // A forbidden character becomes a percent sign and its hex code, ':' giving %3A and '/' giving
    // %2F, while the space stays.
    EXPECT_TRUE(QFileInfo::exists(zelk2_samples_folder() + "Weir%3A North%2F2.dbf"));
}

TEST_F(SelectionTest, NamesThatDifferInTheirForbiddenCharactersKeepTheirOwnSamples) {
    // If forbidden characters were all turned into an underscore, these three names would share
    // one file. The differing row counts, 4 and 6, show whose samples were loaded, and the third
    // name has no table at all.
    Z2Dataset colon, underscore, slash;
    colon.descript = "Pump:1";
    colon.rows = periodic_rows(4, at(2, 9, 0), 600, 1, [](qint64, int) { return 1.0; });
    underscore.descript = "Pump_1";
    underscore.rows = periodic_rows(6, at(2, 9, 0), 600, 1, [](qint64, int) { return 2.0; });
    slash.descript = "Pump/1";
    slash.write_samples = false;
    const qint64 a = add_dataset(colon), b = add_dataset(underscore), c = add_dataset(slash);
    EXPECT_EQ(load_logger_dataset(a).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(zelk2().dataset.row_count(), 4);
    EXPECT_EQ(load_logger_dataset(b).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(zelk2().dataset.row_count(), 6);
    // "Pump/1" has no sample table of its own, so it shows none.
    EXPECT_EQ(load_logger_dataset(c).outcome, LoadOutcome::SampleTableMissing);
    EXPECT_EQ(zelk2().dataset.row_count(), 0);
    EXPECT_EQ(display_.boxes.back().text, "Dataset File for Pump/1 NOT Found");
}

TEST_F(SelectionTest, ALocationIsFoundByItsWholeNameNeverByABeginning) {
    // The longer name lies first in table order.
    add_location("Bridge 2", "Upstream");
    // The blanks and the case differ on purpose between this place, its master1reset record and
    // the name searched for below: the matches must ignore both.
    add_location("Bridge", "river bend ");
    table("master1reset").append_blank();
    table("master1reset").replace("location", dbf::Value("  RIVER BEND"));
    table("master1reset").replace("user", dbf::Value("  Gauge under the bridge  "));
    const LoadResult r = load_location_dataset(" bridge ");
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(chosen_name(), "Bridge");
    EXPECT_EQ(r.labels.location, "Location: river bend");
    EXPECT_EQ(r.labels.comment, "Gauge under the bridge");
    // No master1reset record exists for "Upstream", so the comment falls back to dots.
    EXPECT_EQ(load_location_dataset("Bridge 2").labels.comment, "...");
    EXPECT_EQ(load_location_dataset("Brid").outcome, LoadOutcome::NotFound);
    EXPECT_EQ(display_.boxes.back().text, "BRID Not found ");
    // A failed search leaves the dataset chosen before it in place.
    EXPECT_EQ(chosen_name(), "Bridge 2");
}

TEST_F(SelectionTest, RemovalAsksFirstAndTakesOnlyTheHeaderRecord) {
    Z2Dataset a, b;
    b.descript = "Logger 2";
    a.rows = b.rows = periodic_rows(3, at(2, 9, 0), 600, 1, [](qint64, int) { return 1.0; });
    add_dataset(a);
    const qint64 second = add_dataset(b);
    QByteArrayList lines;
    zelk2().host.disp_line = [&](const QByteArray& t) { lines << t; };
    // The removal takes no argument and acts on the dataset chosen here, the second of the two.
    load_logger_dataset(second);

    // The answers are used in order: the first call is refused and must leave both records, the
    // second goes through.
    dialogs_.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(remove_logger_dataset());
    EXPECT_EQ(table("master1").reccount(), 2);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    // It says where the dataset comes back from (nothing reloads it from the data folder).
    const QByteArray folder = QDir::toNativeSeparators(zelk2_samples_folder()).toLocal8Bit();
    EXPECT_EQ(dialogs_.boxes[0].text,
              "Do you want to remove the dataset Logger 2 from the Dataset Selector ?\r\r"
              "This will NOT delete the dataset's samples, which stay in " +
                  folder +
                  ".\rA logger's dataset can be read again from its logger with \"New / Update "
                  "Data\" while the logger holds its samples.\r\rYes to remove         No to "
                  "retain");
    EXPECT_EQ(dialogs_.boxes[0].title, "Dataset Selector");
    EXPECT_EQ(dialogs_.boxes[0].icon, MessageIcon::Question);

    EXPECT_TRUE(remove_logger_dataset());
    EXPECT_EQ(table("master1").reccount(), 1); // packed at once
    EXPECT_EQ(lines, QByteArrayList{"Logger 2 removed from the Dataset History"});
    EXPECT_TRUE(QFileInfo::exists(sample_table_path("Logger 2")));
    // The master2 record stays along with the sample table; only master1 loses a record.
    EXPECT_EQ(table("master2").reccount(), 2);
}

TEST_F(SelectionTest, AnArchivedLocationLeavesTheListOnExit) {
    add_location("Bridge", "River Bend");
    const qint64 weir = add_location("Weir", "Weir");
    show_location_datasets(false);
    // The editor opens on the record where master1 stands, so the pointer is set after the list
    // has been chosen.
    table("master1").go(weir);
    LocationState s = open_location_editor();
    EXPECT_TRUE(s.archive_shown);
    EXPECT_FALSE(s.active_shown);
    EXPECT_EQ(s.label, "This Location is Active");
    ASSERT_EQ(location_entries().size(), 2u);
    // Marking swaps which of the two choices is offered, but the label is worked out only when a
    // location is chosen.
    s = mark_location(true, s);
    EXPECT_FALSE(s.archive_shown);
    EXPECT_TRUE(s.active_shown);
    EXPECT_EQ(s.label, "This Location is Active"); // until chosen again
    EXPECT_EQ(choose_location(weir).label, "This Location is Arcived");
    EXPECT_EQ(location_entries().size(), 2u); // the editor shows both kinds
    leave_location_editor();
    // Leaving the editor brings the location list up to date: the archived one now belongs with
    // the loggers, so one name is left.
    EXPECT_EQ(shown_names(), (std::vector<QByteArray>{"Bridge"}));
}

TEST_F(SelectionTest, TheBlockSelectorRangesFromOneBlocksStartToAnothersEnd) {
    add_location("Bridge", "River Bend");
    const LoadResult r = load_location_dataset("Bridge");
    ASSERT_EQ(r.outcome, LoadOutcome::Loaded);
    Zelk2Publics& p = zelk2().publics;
    EXPECT_EQ(p.blocks_in_loc_file, 3);
    EXPECT_EQ(p.alocationblock, (std::vector<QByteArray>{"Block1 03/05/2024", "Block2 04/05/2024",
                                                         "Block3 05/05/2024"}));
    // A block's end is one second before its end marker: 08:40:00 becomes 08:39:59.
    EXPECT_TRUE(r.labels.blocks.startsWith("Start1 03/05/2024 08:00:00\r            4 Samples\r"
                                           "End1  03/05/2024 08:39:59\r"));

    // A from block after the to block pulls the other one along: from 3 with to 2 gives to 3, and
    // choosing to 1 under from 2 gives 2. A valid pair such as 1 and 3 is kept.
    EXPECT_EQ(to_block_after_from_change(3, 2), 3);
    EXPECT_EQ(to_block_after_to_change(2, 1), 2);
    EXPECT_EQ(to_block_after_to_change(1, 3), 3);

    const auto text = select_blocks(2, 2);
    ASSERT_TRUE(text);
    // The range begins one second after the start marker at 07:59:00 and ends one second before
    // the end marker at 08:40:00. Both markers fall outside it and exactly the 4 samples remain.
    EXPECT_EQ(*text, "Data Range\rFrom 04/05/2024 07:59:01    To 04/05/2024 08:39:59");
    EXPECT_EQ(p.block_from_dt, at(4, 7, 59, 1));
    EXPECT_EQ(p.block_to_dt, at(4, 8, 39, 59));
    EXPECT_EQ(zelk2().dataset.sample_count(), 4);

    // Opened again inside the range: only the blocks within it, numbered afresh.
    open_block_select();
    EXPECT_EQ(p.blocks_in_loc_file, 1);
    // Both ends open: every row again.
    zelk2().dataset.clear_filter();
    // The blocks are counted from the visible rows, so the selector must be opened again after the
    // filter is cleared; otherwise block 3 would not exist for the next call.
    open_block_select();
    select_blocks(1, 3);
    EXPECT_EQ(zelk2().dataset.visible().size(), zelk2().dataset.row_count());
}

// Without a start or end marker to divide them, the rows form a single block from first to last,
// and choosing it keeps all 6 samples.
TEST_F(SelectionTest, ADatasetWithoutMarkersIsOneBlock) {
    Z2Dataset d;
    d.descript = "Plain";
    d.logtype = 255;
    d.rows = periodic_rows(6, at(2, 9, 0), 600, 1, [](qint64, int) { return 1.0; });
    add_dataset(d);
    ASSERT_EQ(load_location_dataset("Plain").outcome, LoadOutcome::Loaded);
    EXPECT_EQ(zelk2().publics.blocks_in_loc_file, 1);
    select_blocks(1, 1);
    EXPECT_EQ(zelk2().dataset.sample_count(), 6);
}

} // namespace
} // namespace zelk::test
