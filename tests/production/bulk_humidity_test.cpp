// The humidity batch station against the simulated logger: the 54 % check and the reset
// status, the download pass with its write and store requests, a request bound to the logger
// it was made for, and equal readings refused.
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "link/link_tables.h"
#include "platform/dbf/table.h"
#include "production/bulk_humidity.h"
#include "station_fixture.h"

namespace zelk::test {
namespace {

TEST(HumidityRules, TheCheckAndTheResetStatus) {
    struct Case {
        double rh;
        bool pass;
    } cases[] = {{54, true}, {58.9, true}, {49.1, true}, {49, false}, {59, false}, {0, false}};
    // Both limits are exclusive: 49.1 and 58.9 pass, while 49 and 59 themselves fail.
    for (const Case& c : cases)
        EXPECT_EQ(humidity_check_passes(c.rh), c.pass) << c.rh;
    // With 55 as the first argument the result is 66 although all bits of the second are set.
    EXPECT_EQ(humidity_reset_status(55, 0xFF), 66);
    EXPECT_EQ(humidity_reset_status(10, 0x02), 1 | 0x40);
    // The same second argument 0x0E gives fewer bits as the first one rises: 0x71 at 10, 0x41 at
    // 11 and 0x01 at 12.
    EXPECT_EQ(humidity_reset_status(10, 0x0E), 1 | 0x40 | 0x10 | 0x20);
    EXPECT_EQ(humidity_reset_status(11, 0x0E), 1 | 0x40);
    EXPECT_EQ(humidity_reset_status(12, 0x0E), 1);
}

class BulkHumidityTest : public StationTest {
  protected:
    BulkHumidityTest() {
        // The hook records each toolbar press and answers true, so a test can count how often the
        // station asked for a download graph without a real toolbar.
        s().app().hooks.press_toolbar = [this](ToolbarMember m) {
            pressed.push_back(m);
            return true;
        };
    }
    double ch2(const char* what) { return link_tables()->registry().channel_number(2, what); }

    // The station is built in each test rather than in the constructor, after the logger is
    // plugged in and any faults are set.
    std::unique_ptr<BulkHumidity> station;
    std::vector<ToolbarMember> pressed;
};

TEST_F(BulkHumidityTest, TheDownloadPassCalibratesAndStoresTheLoggerItWasAskedFor) {
    plug(55, 501);
    station = std::make_unique<BulkHumidity>(folder());
    ASSERT_TRUE(station->table_open());
    humidity_points() = {487, 100}; // 387 counts apart: gain 0.1
    station->batch = 7;
    station->rh54 = 55.5;
    int phase = 0;
    // download_pass() does not return until stop() is called, so the test acts from inside it:
    // this function runs on ticks during the pass, and phase remembers how far the script has
    // come.
    tick_while(*station, [&] {
        // Requests are made and results judged only between exchanges, never while the station is
        // talking to the logger.
        if (publics().comm_port_in_use) return;
        switch (phase) {
        case 0:
            if (publics().sys_connected) {
                station->request_write();
                phase = 1;
            }
            break;
        case 1:
            // The station clears the write request once it has been dealt with. Asking for the
            // store only then makes sure the row is written with the new calibration.
            if (!station->write_requested()) {
                station->request_store();
                phase = 2;
            }
            break;
        case 2:
            if (!station->store_requested()) station->stop();
            break;
        }
    });
    station->download_pass();

    EXPECT_DOUBLE_EQ(ch2("calgain"), 0.1);
    // The offset is -(36 - 10) = -26. With the offset subtracted from counts times gain, 100
    // counts give 10 + 26 = 36 and 487 counts give 48.7 + 26 = 74.7.
    EXPECT_NEAR(ch2("caloff"), -(36 - 100 * 0.1), 1e-9);
    // Downloaded and graphed on connect and again after the write.
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), ToolbarMember::Command2), 2);
    dbf::Table& t = *station->table();
    ASSERT_EQ(t.reccount(), 1);
    t.go(1);
    // Serial numbers are stored as seven digits with leading zeros, and the text is trimmed
    // because dbf character fields are padded with spaces.
    EXPECT_EQ(t.get("logger").text().trimmed(), "0000501");
    EXPECT_DOUBLE_EQ(t.get("batch").number(), 7);
    EXPECT_DOUBLE_EQ(t.get("a2d75").number(), 487);
    EXPECT_DOUBLE_EQ(t.get("gain").number(), 0.1);
    EXPECT_DOUBLE_EQ(t.get("rhat54").number(), 55.5);
    EXPECT_TRUE(t.get("pass").logical());
    // The value went into the row as rhat54 and the station's own copy is back at 0, so it cannot
    // be stored again for the next logger.
    EXPECT_EQ(station->rh54, 0);
    EXPECT_EQ(station->colour(), kHumidityDarkGreen);
    // The store's question was answered Yes: the logger was stopped with no trips.
    EXPECT_GE(logger().stop_count(), 1);
}

TEST_F(BulkHumidityTest, ARequestIsNeverServedForTheNextLogger) {
    plug(55, 601);
    station = std::make_unique<BulkHumidity>(folder());
    humidity_points() = {487, 100};
    int phase = 0;
    tick_while(*station, [&] {
        if (publics().comm_port_in_use) return;
        switch (phase) {
        case 0:
            if (publics().sys_connected) {
                // The request and the unplugging happen in the same tick, so the station has no
                // chance to serve the request for 601 in between.
                station->request_write(); // for 601, which goes before the next cycle
                unplug();
                phase = 1;
            }
            break;
        case 1:
            // The second logger is plugged in only after the station has noticed the loss.
            // Otherwise the change of logger could pass as one unbroken connection.
            if (!publics().sys_connected) {
                plug(56, 602);
                phase = 2;
            }
            break;
        case 2:
            if (publics().sys_connected && !station->write_requested()) station->stop();
            break;
        }
    });
    station->download_pass();
    // Phase 2 shows that the pass ended through the second logger with the request gone, and not
    // in some earlier state.
    EXPECT_EQ(phase, 2);
    EXPECT_TRUE(std::any_of(display().status_texts.begin(), display().status_texts.end(),
                            [](const QByteArray& t) {
                                return t.contains("Request for logger 0000601 dropped: logger "
                                                  "0000602 is connected");
                            }));
    // Points 487 and 100 would have given a gain of 0.1, so any other value shows that logger 602
    // was not calibrated with the request for 601.
    EXPECT_NE(ch2("calgain"), 0.1);
    EXPECT_TRUE(bell().calls.contains("sound " + publics().folder_exe + "blip.wav"));
}

TEST_F(BulkHumidityTest, EqualReadingsAreRefusedAndNothingIsWritten) {
    plug(55, 701);
    station = std::make_unique<BulkHumidity>(folder());
    // Equal points have a span of 0 counts, from which no gain can be worked out.
    humidity_points() = {300, 300};
    tick_while(*station, [&] {
        if (publics().comm_port_in_use) return;
        // Without the check for an empty box list the request would be made again after its
        // refusal, and the count of one box below would not hold.
        if (publics().sys_connected && !station->write_requested() && display().boxes.empty())
            station->request_write();
        if (!display().boxes.empty()) station->stop();
    });
    station->download_pass();
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_FALSE(display().boxes[0].text.isEmpty());
    EXPECT_NE(ch2("calgain"), 0); // the loaded calibration stays
    // The one press is the download on connecting; the refused write must not start the second one
    // that a successful write brings.
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), ToolbarMember::Command2), 1);
}

TEST_F(BulkHumidityTest, ADownloadOfWhichNothingCameIsNeitherSavedNorGraphed) {
    plug(55, 901);
    QByteArray image = logger().config_image();
    // The logger must claim to hold samples, or there would be no data pages to download and the
    // fault on page 3 would not be met.
    image[8] = 100; // samples logged
    logger().set_config_image(image);
    logger().set_page_fault(3, sim::Misbehaviour::short_reply(2));
    station = std::make_unique<BulkHumidity>(folder());
    tick_while(*station, [&] {
        if (!publics().comm_port_in_use && publics().sys_connected) station->stop();
    });
    station->download_pass();
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), ToolbarMember::Command2), 0);
    EXPECT_EQ(s().names(), QByteArrayList{"Connected Logger"});
    EXPECT_TRUE(display().last_status().contains("Download failed: Download Failed at Pages 3"))
        << display().last_status().data();
    EXPECT_NE(station->colour(), kBatchGreen);
}

TEST_F(BulkHumidityTest, ADownloadWhoseSaveFailsIsNeitherAPassNorGraphed) {
    plug(55, 902);
    QByteArray image = logger().config_image();
    image[8] = 100; // samples logged
    logger().set_config_image(image);
    // The folder of the saved files is a file: the save cannot write there.
    const QString logs = s().log();
    // The folder has to go first, since a file cannot take the name of an existing directory.
    // chopped(1) then drops the closing slash from the path to get that name.
    QDir(logs).removeRecursively();
    write_bytes(logs.chopped(1), "not a folder");
    station = std::make_unique<BulkHumidity>(folder());
    tick_while(*station, [&] {
        if (!publics().comm_port_in_use && publics().sys_connected) station->stop();
    });
    station->download_pass();
    // The download itself works here, so the red colour and the failed status come from the save
    // alone.
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), ToolbarMember::Command2), 0);
    EXPECT_EQ(station->colour(), kBatchRed);
}

TEST_F(BulkHumidityTest, AnotherTypeIsRefusedAndTheCheckPassStopsTheLogger) {
    plug(60, 99);
    station = std::make_unique<BulkHumidity>(folder());
    station->start_pass();
    EXPECT_EQ(box_texts(), QByteArrayList{"Not a humidity logger"});
    EXPECT_TRUE(bell().calls.contains("sound " + publics().folder_exe + "zelk_alarm.wav"));

    plug(55, 801);
    // The connection is dropped so that the check pass has to connect to the newly plugged logger
    // itself.
    BatchStation::drop_at_once();
    station->group = 12;
    tick_while(*station, [&] {
        // Green is the sign that the check has passed, so the pass is stopped only after the
        // logger has been worked.
        if (!publics().comm_port_in_use && station->colour() == kBatchGreen) station->stop();
    });
    station->check_pass();
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), ToolbarMember::Command4), 1);
    EXPECT_EQ(link_tables()->registry().integer("trips"), 0);
    EXPECT_GE(logger().stop_count(), 1);
}

TEST_F(BulkHumidityTest, TheHotKeysTakeTheReadingOfTheDatasetShown) {
    plug(55, 901);
    ConnectionMade();
    ASSERT_TRUE(publics().sys_connected);
    dbf::Table* active = s().active();
    ASSERT_TRUE(active);
    ASSERT_GE(active->field_count(), 4);
    // The readings are written by field position, so the test first makes sure that position 3
    // really is the channel 2 reading.
    ASSERT_EQ(active->field(3).name.toLower(), "ch2pnt");
    active->append_blank();
    active->replace(3, dbf::Value(612.0));
    // true takes the reading as hum75 and false as hum33; each call leaves the other point alone.
    EXPECT_TRUE(take_humidity_point(true));
    EXPECT_EQ(humidity_points().hum75, 612);
    active->replace(3, dbf::Value(225.0));
    EXPECT_TRUE(take_humidity_point(false));
    EXPECT_EQ(humidity_points().hum33, 225);

    // The row chosen in the view in front counts, not the dataset's current row.
    QTemporaryDir views;
    const QString copy = views.path() + "/view1.dbf";
    // The copy has the same fields but no rows, so position 3 is the same reading in the view.
    ASSERT_TRUE(active->copy_structure(copy));
    ASSERT_TRUE(shared_tables()->open("view1", copy));
    dbf::Table* view = shared_tables()->table("view1");
    view->append_blank();
    view->replace(3, dbf::Value(700.0));
    view->append_blank();
    view->replace(3, dbf::Value(701.0));
    // Appending left the view on its second row with 701. Going back to the first makes 700 the
    // expected value and shows that the current row is taken, not the last one.
    view->go(1);
    EXPECT_TRUE(take_humidity_point(true, "view1"));
    EXPECT_EQ(humidity_points().hum75, 700);
    // The shared table is closed before the temporary folder that holds its file is removed at the
    // end of the test.
    shared_tables()->close("view1");

    // A logger of another kind has no humidity reading: the points stay.
    plug(60, 902);
    BatchStation::drop_at_once();
    ConnectionMade();
    EXPECT_FALSE(take_humidity_point(true));
    EXPECT_EQ(humidity_points().hum75, 700);
}

} // namespace
} // namespace zelk::test
