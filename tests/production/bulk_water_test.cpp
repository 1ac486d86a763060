// The water-level batch station against the simulated logger: the two fits, a batch of three
// loggers in the bottom pass (one of them gives no readings), the top pass's calibration
// written to calibration page 2, and the refusals (another type, low firmware).
#include "app/publics.h"
#include "link/link_tables.h"
#include "link/write_commands.h"
#include "platform/dbf/table.h"
#include "production/bulk_water.h"
#include "read_only_folder.h"
#include "station_fixture.h"

#include <cmath>

namespace zelk::test {
namespace {

TEST(WaterFit, TwoPointAndCompensated) {
    // Type 65 with bottom 1000, top 3000 and 500 mm: top has the larger magnitude.
    const auto c = water_two_point(1000, 3000, 500);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->gain, 0.25);
    EXPECT_DOUBLE_EQ(c->offset, 250);
    EXPECT_DOUBLE_EQ(1000 * c->gain - c->offset, 0);
    EXPECT_DOUBLE_EQ(3000 * c->gain - c->offset, 500);
    // The bottom larger: the offset comes from the bottom point.
    const auto d = water_two_point(3000, 1000, 500);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(3000 * d->gain - d->offset, 0);
    EXPECT_DOUBLE_EQ(1000 * d->gain - d->offset, 500);
    // At 15 degrees the compensated fit is the plain one.
    const auto e = water_compensated(1000, 3000, 500, 15, 15);
    ASSERT_TRUE(e);
    EXPECT_DOUBLE_EQ(e->gain, 0.25);
    EXPECT_DOUBLE_EQ(1000 * e->gain - e->offset, 0);
    // Warm water: both targets corrected twice, so the fit no longer ends at 0 and H.
    const auto w = water_compensated(1000, 3000, 1000, 25, 15);
    ASSERT_TRUE(w);
    // The 10 is the distance of 25 degrees from 15. The first correction takes 1000 to 993.6, the
    // second takes 10 * 993.6 * 0.00064 = 6.359 off the original 1000, and the top point ends at
    // about 993.641.
    const double a2 = 1000 - 10 * ((1000 - 10 * 1000 * 0.00064) * 0.00064);
    EXPECT_NEAR(3000 * w->gain - w->offset, a2, 1e-9);
    // Equal points are refused, not divided by zero.
    EXPECT_FALSE(water_two_point(2000, 2000, 500));
    // The refusal also holds away from 15 degrees, where the targets are corrected before the fit.
    EXPECT_FALSE(water_compensated(7, 7, 500, 20, 20));
}

class BulkWaterTest : public StationTest {
  protected:
    // Returns the serial numbers in table order. The function given to scan returns true to go on
    // to the next row, and the padding of the dbf field is trimmed so that the texts can be
    // compared.
    QByteArrayList loggers() {
        QByteArrayList list;
        station->table()->scan([&](const dbf::RecordView& r) {
            list << r.value("logger").text().trimmed();
            return true;
        });
        return list;
    }
    // Runs `step` every 200 ms of program time while the pass runs.

    std::unique_ptr<BulkWater> station;
};

TEST_F(BulkWaterTest, ABatchOfThreeWithOneSilentCalibratesTwoAndReportsTheThird) {
    // The pass starts with no logger attached, and the script below plugs in the first one while
    // it is running.
    unplug();
    station = std::make_unique<BulkWater>(folder());
    ASSERT_TRUE(station->table_open()) << publics().errormessage.constData();
    std::vector<Rgb> colours;
    // Colours change during the pass and the last one replaces the others, so each change is
    // recorded to check afterwards that yellow, red and green were all shown.
    station->changed = [&] { colours.push_back(station->colour()); };

    int phase = 0;
    qint64 since = 0;
    // Each phase waits for a visible result before it changes the plug: a new row for a logger
    // that was worked, or a lost connection before the next logger is attached. bottom_pass()
    // returns when the last phase calls stop().
    tick_while(*station, [&] {
        const qint64 now = clock().elapsed_ms();
        switch (phase) {
        case 0: // the first logger
            plug(65, 101);
            // The fourth reading is the one that ends up as the bottom point, 1000 here and 1100
            // for the third logger.
            readings({100, 200, 300, 1000, 500});
            phase = 1;
            break;
        case 1:
            if (loggers().size() == 1 && !publics().comm_port_in_use) {
                unplug();
                phase = 2;
            }
            break;
        case 2: // the second answers pings but gives no real-time reading
            if (!publics().sys_connected) {
                plug(65, 102);
                // Only the real-time readings are silenced. Pings are still answered, so the
                // logger connects but never gives a bottom point.
                logger().set_fault('R', sim::Misbehaviour::silence());
                since = now;
                phase = 3;
            }
            break;
        case 3:
            // No row will appear for this logger, so the phase waits by time instead. The 20
            // seconds leave room for further cycles, in which a repeated message would show up.
            if (now - since > 20000 && !publics().comm_port_in_use) {
                unplug();
                phase = 4;
            }
            break;
        case 4:
            if (!publics().sys_connected) {
                plug(65, 103);
                readings({100, 200, 300, 1100, 500});
                phase = 5;
            }
            break;
        case 5:
            if (loggers().size() == 2 && !publics().comm_port_in_use) station->stop();
            break;
        }
    });
    station->bottom_pass();

    EXPECT_EQ(phase, 5);
    // The silent logger leaves no row, and the batch goes on to the third one after it.
    EXPECT_EQ(loggers(), (QByteArrayList{"0000101", "0000103"}));
    station->table()->go(1);
    EXPECT_DOUBLE_EQ(station->table()->get("bottom").number(), 1000);
    station->table()->go(2);
    EXPECT_DOUBLE_EQ(station->table()->get("bottom").number(), 1100);
    // The silent one is named once, not once per cycle.
    EXPECT_EQ(box_texts().count("No real-time readings from logger 0000102"), 1);
    EXPECT_TRUE(std::find(colours.begin(), colours.end(), kBatchYellow) != colours.end());
    EXPECT_TRUE(std::find(colours.begin(), colours.end(), kBatchRed) != colours.end());
    EXPECT_TRUE(std::find(colours.begin(), colours.end(), kBatchGreen) != colours.end());
    EXPECT_TRUE(bell().calls.contains("sound " + publics().folder_exe + "blip.wav"));
    // Each worked logger was reset and stopped.
    EXPECT_GE(logger().stop_count(), 2);
    EXPECT_FALSE(station->running());
}

TEST_F(BulkWaterTest, TheTopPassWritesTheCalibrationOfALoggerWithABottomPoint) {
    plug(65, 101);
    readings({100, 200, 300, 3000, 500});
    station = std::make_unique<BulkWater>(folder());
    dbf::Table& t = *station->table();
    ASSERT_TRUE(t.append_blank());
    // This row stands for an earlier bottom pass. Its text must match the seven-digit form of
    // serial number 101, or the top pass would find no bottom point for the logger.
    t.replace("logger", dbf::Value("0000101"));
    t.replace("bottom", dbf::Value(1000.0));
    t.flush();
    station->set_height_choice(1); // 500 mm
    clock().schedule(1, [&] {});
    tick_while(*station, [&] {
        // The pass works on the same table and may have moved its current row, so the test goes
        // back to row 1 before it reads the flag. If the port is busy, the table is not touched at
        // all.
        if (!publics().comm_port_in_use && t.go(1) && t.get("topdone").logical()) station->stop();
    });
    station->top_pass();

    ASSERT_TRUE(t.go(1));
    EXPECT_DOUBLE_EQ(t.get("top").number(), 3000);
    // Bottom 1000 and top 3000 over 500 mm give 500 / 2000 = 0.25, and the offset is 3000 * 0.25 -
    // 500 = 250, as in the test of the fit.
    EXPECT_DOUBLE_EQ(t.get("gain").number(), 0.25);
    EXPECT_DOUBLE_EQ(t.get("offset").number(), 250);
    EXPECT_TRUE(t.get("pass").logical());
    EXPECT_DOUBLE_EQ(t.get("height").number(), 500);
    // The logger holds the new calibration of channel 4 on page 2.
    const auto tables = link_tables();
    EXPECT_DOUBLE_EQ(tables->registry().number("ch4calgain"), 0.25);
    // The page held by the logger is compared with one built from the program's tables, so the
    // written calibration and the one in memory must agree.
    EXPECT_EQ(logger().page(2), loadcalpage(2, ConfigSource::Normal));
    EXPECT_EQ(station->colour(), (Rgb{0, 222, 0}));
}

TEST_F(BulkWaterTest, ALoggerAlreadyWorkedIsConnectedButLeftAlone) {
    plug(65, 101);
    readings({1, 2, 3, 4, 5});
    station = std::make_unique<BulkWater>(folder());
    dbf::Table& t = *station->table();
    t.append_blank();
    t.replace("logger", dbf::Value("0000101"));
    // The topdone flag is what marks the logger as finished, for the bottom pass as well as for
    // the top pass.
    t.replace("topdone", dbf::Value(true));
    t.flush();
    // Colour and stop count are noted before the passes, since a logger that is left alone must
    // change neither.
    const Rgb before = station->colour();
    const int stops = logger().stop_count();
    // Both passes must skip the logger in the same way. They add no row that the tick could wait
    // for, so the clock decides when to stop.
    for (auto pass : {&BulkWater::bottom_pass, &BulkWater::top_pass}) {
        tick_while(*station, [&] {
            if (clock().elapsed_ms() > 20'000) station->stop();
        });
        (station.get()->*pass)();
        EXPECT_TRUE(publics().sys_connected);
        EXPECT_FALSE(station->due());
        EXPECT_EQ(station->colour(), before);
        EXPECT_EQ(t.reccount(), 1);
        EXPECT_EQ(logger().stop_count(), stops);
        EXPECT_EQ(station->label(), "0000101");
    }
}

TEST_F(BulkWaterTest, AProgramFolderThatTakesNoChangesHasTheTablesWorkedInTheDataTree) {
    // The station below is built without a folder argument, so the program folder has to point at
    // the test's tables.
    publics().folder_exe = folder();
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The contents and the file list are taken before the folder is locked and before the station
    // opens anything, so that they show the shipped state.
    const QByteArray shipped = bytes(folder() + "bulkwater.dbf");
    const QByteArray shipped_backup = bytes(folder() + "bulkwater_backup.dbf");
    const QStringList entries = QDir(folder()).entryList(QDir::Files);
    // The lock lasts to the end of the test, so opening, appending, backing up and sorting all
    // happen while the folder takes no changes.
    const ReadOnlyFolder locked(folder(), ReadOnlyFolder::Files::ReadOnly);

    station = std::make_unique<BulkWater>();
    ASSERT_TRUE(station->table_open()) << publics().errormessage.constData();
    dbf::Table& t = *station->table();
    // The rows go in with the higher number first. The backup is expected in ascending order,
    // which holds only if sort_history really sorted it.
    for (const char* logger : {"0000102", "0000101"}) {
        ASSERT_TRUE(t.append_blank());
        t.replace("logger", dbf::Value(logger));
    }
    ASSERT_TRUE(t.flush());
    // The rows move to the backup table and the working table is left empty, so the sort after it
    // works on rows that are now only in the backup.
    ASSERT_TRUE(station->backup_and_clear()) << publics().errormessage.constData();
    ASSERT_TRUE(station->sort_history()) << publics().errormessage.constData();
    EXPECT_EQ(t.reccount(), 0);

    const QString tables = publics().folder_data + "program/";
    dbf::Table backup;
    ASSERT_TRUE(backup.open(tables + "bulkwater_backup.dbf")) << backup.error().toStdString();
    QByteArrayList kept;
    backup.scan([&](const dbf::RecordView& r) {
        kept << r.value("logger").text().trimmed();
        return true;
    });
    EXPECT_EQ(kept, (QByteArrayList{"0000101", "0000102"}));
    // The shipped tables are as they were, and nothing was added beside them.
    EXPECT_EQ(bytes(folder() + "bulkwater.dbf"), shipped);
    EXPECT_EQ(bytes(folder() + "bulkwater_backup.dbf"), shipped_backup);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), entries);
}

TEST_F(BulkWaterTest, AnotherTypeEndsThePassAndLowFirmwareStopsTheBatchNotTheProgram) {
    plug(60, 55);
    station = std::make_unique<BulkWater>(folder());
    // No tick function is set, so nothing calls stop(): the pass has to return on its own after
    // the refusal.
    station->bottom_pass(); // ends by itself
    EXPECT_EQ(box_texts(), QByteArrayList{"Not a water logger"});
    EXPECT_FALSE(publics().sys_connected);

    display().boxes.clear();
    bool ended = false;
    // The hook only notes that the program was asked to end, which a refused firmware must not do.
    s().app().hooks.end_program = [&] { ended = true; };
    // The third argument is the firmware number in tenths: 53 is reported as 5.3 and refused,
    // while 54 below is accepted.
    plug(65, 77, 53);
    readings({1, 2, 3, 4, 5});
    station->bottom_pass(); // ends by itself
    EXPECT_EQ(box_texts(), QByteArrayList{"Wrong Firmware number 5.3"});
    EXPECT_FALSE(ended);
    EXPECT_EQ(station->table()->reccount(), 0);

    // 5.4 exactly is worked.
    display().boxes.clear();
    // Any connection left from the refused logger is dropped before the next one is plugged in, so
    // the pass starts by connecting to logger 78.
    BatchStation::drop_at_once();
    plug(65, 78, 54);
    tick_while(*station, [&] {
        if (station->table()->reccount() == 1 && !publics().comm_port_in_use) station->stop();
    });
    station->bottom_pass();
    EXPECT_TRUE(display().boxes.empty());
    EXPECT_EQ(station->table()->reccount(), 1);
}

} // namespace
} // namespace zelk::test
