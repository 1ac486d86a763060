// The connected logger's record from connection to loss: the record and its table, the
// same logger coming back, another logger after a loss (no unsaved samples lost), the counted
// losses, the three failure exits and the previous download of an update.
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "datasets/connection.h"
#include "logger_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Runs ConnectionMade and ConnectionLost against a simulated USB logger and checks what they leave
// in the registry, the active table, the status texts and the toolbar. A test usually loads the
// logger with logged(), connects, perhaps downloads, then loses the link or connects again and
// compares names and rows. The results are read from state shared through the store: the publics,
// the master and submaster tables and the recorded display.
class ConnectionTest : public ::testing::Test {
  protected:
    ConnectionTest() : l_(root_.path(), RigKind::Usb) {}
    ~ConnectionTest() override { QDir::setCurrent(start_folder_); }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    void lose_link() {
        // With three losses already counted, the single call below is the one that drops the link,
        // as the test with four losses shows step by step.
        p().disconnects = 3;
        ConnectionLost();
    }
    QByteArrayList messages() {
        QByteArrayList out;
        for (const QByteArray& t : s().display.status_texts)
            out << t.trimmed();
        return out;
    }

    // The order of these members matters. The current folder is noted before l_ is built, and
    // root_ must exist before l_ takes its path. The destructor goes back to the noted folder
    // before root_ removes its own.
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_;
};

TEST_F(ConnectionTest, TheLoggerBecomesTheLiveActiveConnectedLogger) {
    ASSERT_TRUE(l_.started);
    l_.logged(50);
    ConnectionMade();
    ASSERT_TRUE(p().sys_connected) << p().errormessage.data();
    EXPECT_EQ(s().names(), QByteArrayList{"Connected Logger"}); // "Empty" went
    EXPECT_EQ(s().active_name(), "Connected Logger");
    EXPECT_TRUE(s().master().get("live").logical());
    EXPECT_EQ(s().master().get("serialnum").text(), "0001234");
    EXPECT_EQ(s().master().get("ch1long").text(), "Air Temp"); // the calibration was read
    EXPECT_EQ(s().master().get("sync").text(), s().submaster().get("sync").text());
    ASSERT_NE(s().active(), nullptr);
    EXPECT_TRUE(s().active()->path().endsWith("/Connected Logger.dbf"));
    // Connecting only sets up the table; the 50 logged samples are not in it until a download.
    EXPECT_EQ(s().active()->count(), 0);
    EXPECT_EQ(s().active()->field(2).name, "CH1PNT");
    EXPECT_TRUE(p().sys_status.endsWith(" 0001234 Connected on USB...") ||
                p().sys_status.endsWith(" 0001234 Connected..."))
        << p().sys_status.data();
    EXPECT_TRUE(p().sys_status.startsWith("ZN-5 "));
    EXPECT_FALSE(p().comm_port_in_use);
    EXPECT_EQ(p().disconnects, 0);
    EXPECT_TRUE(toolbar_state().enabled(ToolbarMember::acquire));
    EXPECT_TRUE(toolbar_state().enabled(ToolbarMember::save));
    EXPECT_EQ(toolbar_state().list_value(), "Connected Logger");

    // Connecting again without a loss reads the logger anew into a new empty table.
    ConnectionMade();
    ASSERT_TRUE(p().sys_connected);
    EXPECT_EQ(s().names(), QByteArrayList{"Connected Logger"});
}

TEST_F(ConnectionTest, FourLossesFromZeroCountThreeAndDropTheLinkOnTheFourth) {
    l_.logged(50);
    ConnectionMade();
    ASSERT_TRUE(p().sys_connected);
    s().display.status_texts.clear();
    // A successful connection sets the count to 0, so these three calls only count and report, and
    // the link stays up.
    for (int i = 0; i < 3; ++i)
        ConnectionLost();
    EXPECT_TRUE(p().sys_connected);
    EXPECT_TRUE(messages()[0].endsWith("No Connection Ack...1"));
    EXPECT_TRUE(messages()[2].endsWith("No Connection Ack...3"));
    ConnectionLost();
    EXPECT_FALSE(p().sys_connected);
    EXPECT_TRUE(messages().last().endsWith("Connection Lost"));
    EXPECT_EQ(s().names(), QByteArrayList{"Disconnected Logger"});
    EXPECT_EQ(s().active_name(), "Disconnected Logger");
    EXPECT_FALSE(s().master().get("live").logical());
    ASSERT_NE(s().active(), nullptr); // still the downloaded table
    EXPECT_FALSE(toolbar_state().enabled(ToolbarMember::acquire));
    EXPECT_FALSE(toolbar_state().enabled(ToolbarMember::Command4));
    EXPECT_TRUE(toolbar_state().enabled(ToolbarMember::save));
}

TEST_F(ConnectionTest, TheSameLoggerAndTripGetsItsRecordAndSamplesBack) {
    l_.logged(120);
    ConnectionMade();
    ASSERT_TRUE(l_.download_and_save()) << p().errormessage.data();
    const StoreApp::Rows rows = s().active_rows();
    ASSERT_EQ(rows.sample.size(), 120u);
    lose_link();
    // get() reads the record the master stands on, so the master is moved to the active record
    // first. The value is taken before the second connection so that it can be compared
    // afterwards.
    const QByteArray sync = [&] {
        s().tables().go_registry(s().active_record());
        return s().master().get("sync").text();
    }();
    ConnectionMade();
    ASSERT_TRUE(p().sys_connected);
    EXPECT_EQ(s().active_name(), "Connected Logger");
    // The name alone would not tell a reused record from a new one, but the sync value does.
    EXPECT_EQ(s().master().get("sync").text(), sync); // the same record
    EXPECT_EQ(s().active_rows(), rows);
    EXPECT_FALSE(s().names().contains("Disconnected Logger"));
}

TEST_F(ConnectionTest, AnotherLoggerAfterALossNeverThrowsAwayUnsavedSamples) {
    l_.logged(80);
    ConnectionMade();
    // Downloaded, but not saved (the save failed, or the user has not saved yet).
    ASSERT_TRUE(command(CommandGetConfig, "Downloading Configeration"));
    PagesToDownload(1, 80);
    ASSERT_TRUE(downloadgetblocks());
    ASSERT_TRUE(ProcessData(1, 80));
    const StoreApp::Rows unsaved = s().active_rows();
    lose_link();

    l_.logged(30, 5678, 2); // another logger on the cable
    ConnectionMade();
    ASSERT_TRUE(p().sys_connected);
    // The earlier rows stay under a name made from model, serial number and trip with _unsaved
    // added, and the new logger gets a record of its own after it.
    EXPECT_EQ(s().names(), (QByteArrayList{"Zn-5_sn0001234_trip1_unsaved", "Connected Logger"}));
    EXPECT_EQ(s().master().get("serialnum").text(), "0005678");
    EXPECT_EQ(s().active()->count(), 0);
    // Makes the kept record, the first in the list, the only active one, and setactive() then
    // opens its table so that its rows can be compared with those noted before the loss.
    Registry reg = *registry();
    make_only_active(reg, 1);
    setactive();
    ASSERT_NE(s().active(), nullptr);
    EXPECT_EQ(s().active_rows(), unsaved);
    EXPECT_FALSE(s().master().get("live").logical());
}

TEST_F(ConnectionTest, ConnectingAgainWithoutALossKeepsUnsavedSamplesToo) {
    l_.logged(80);
    ConnectionMade();
    ASSERT_TRUE(command(CommandGetConfig, "Downloading Configeration"));
    PagesToDownload(1, 80);
    ASSERT_TRUE(downloadgetblocks());
    ASSERT_TRUE(ProcessData(1, 80));
    ConnectionMade();
    ASSERT_TRUE(p().sys_connected);
    EXPECT_EQ(s().names(), (QByteArrayList{"Zn-5_sn0001234_trip1_unsaved", "Connected Logger"}));
    dbf::Table kept;
    // Opens the kept file directly, so the count comes from the disk and not from the active
    // table, which now belongs to the new connection.
    ASSERT_TRUE(kept.open(s().dbf("Zn-5_sn0001234_trip1_unsaved.dbf"), dbf::OpenMode::ReadOnly));
    EXPECT_EQ(kept.count(), 80);
}

TEST_F(ConnectionTest, SavedSamplesAreNotKeptTwice) {
    l_.logged(80);
    ConnectionMade();
    ASSERT_TRUE(l_.download_and_save());
    lose_link();
    l_.logged(30, 5678, 2);
    ConnectionMade();
    // The save already holds the 80 samples, so no _unsaved record may appear beside it.
    EXPECT_EQ(s().names(), (QByteArrayList{"Zn-5_sn0001234_trip1", "Connected Logger"}));
}

TEST_F(ConnectionTest, AnUnansweredReadLeavesADeleteRecordAndCountsOneLoss) {
    l_.logger().set_global_fault(sim::Misbehaviour::silence());
    ConnectionMade();
    EXPECT_FALSE(p().sys_connected);
    EXPECT_EQ(p().sys_status, "Not Connected");
    EXPECT_FALSE(p().comm_port_in_use);
    // The failed attempt leaves its record behind under the name Delete, while the dataset that
    // was active keeps its place.
    EXPECT_EQ(s().names(), (QByteArrayList{"Empty", "Delete"}));
    EXPECT_EQ(s().active_name(), "Empty"); // the dataset shown before
    EXPECT_EQ(p().disconnects, 1);
    EXPECT_TRUE(messages().last().endsWith("No Connection Ack...1"));
}

TEST_F(ConnectionTest, ARefusedConfigurationNeverReadsAsSuccessful) {
    l_.logged(50);
    QByteArray image = Type60Logger::image(50);
    // One byte of an otherwise ordinary image is changed, which is why the message expected below
    // counts exactly 1 bad entry.
    image[32] = char(255); // a probe code the firmware never writes
    l_.logger().set_config_image(image);
    ConnectionMade();
    EXPECT_FALSE(p().sys_connected);
    ASSERT_FALSE(s().display.boxes.empty());
    EXPECT_EQ(s().display.boxes[0].title, "Logger Configuration Error");
    EXPECT_TRUE(s().display.boxes[0].text.contains("bad Probe entries"));
    // The read itself succeeded, but what stays on the status bar is the refusal.
    const QByteArrayList shown = messages();
    // The refusal comes second to last and the counted loss last, so there must be two texts
    // before they are indexed from the end.
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown[shown.size() - 2].contains(
        "The Logger Configuration contains Fatal Errors: There are 1 bad Probe entries"))
        << shown[shown.size() - 2].data();
    EXPECT_TRUE(shown.last().endsWith("No Connection Ack...1"));
    EXPECT_TRUE(p().errormessage.contains("Fatal Errors")) << p().errormessage.data();
    EXPECT_EQ(s().names(), (QByteArrayList{"Empty", "Delete"}));
}

// A name without the marker counts as version 1, and so does one with a capital V, since letter
// case matters. A marker with no digits after it gives 0.
TEST(SavedVersion, NumbersAfterTheFirstLowerCaseVer) {
    EXPECT_EQ(saved_version("Sn0001234_trip3_ver_2"), 2);
    EXPECT_EQ(saved_version("Sn0001234_trip3_ver_12"), 12);
    EXPECT_EQ(saved_version("Sn0001234_trip3"), 1);
    EXPECT_EQ(saved_version("Sn0001234_trip3_Ver_7"), 1);
    EXPECT_EQ(saved_version("Sn0001234_trip3_ver_"), 0);
}

TEST_F(ConnectionTest, WithUpdatesOnAnEmptyTableTakesTheLatestSaveOfTheRun) {
    l_.logged(40);
    ConnectionMade();
    ASSERT_TRUE(l_.download_and_save()); // Zn-5_sn0001234_trip1
    l_.logged(70);
    ConnectionMade();
    ASSERT_TRUE(l_.download_and_save()); // ..._ver_2, 70 rows
    const StoreApp::Rows latest = s().active_rows();
    // The option is switched on only after both saves, so neither of the earlier connections runs
    // with it.
    s().app().tables().go("options", 1);
    s().app().tables().replace("options", "get_db_con", true);
    ConnectionMade();
    ASSERT_TRUE(p().sys_connected);
    // A new connection would otherwise start with an empty table. The 70 rows show that the second
    // save was taken and not the first one with 40.
    EXPECT_EQ(s().active_rows(), latest);
}

} // namespace
} // namespace zelk::test
