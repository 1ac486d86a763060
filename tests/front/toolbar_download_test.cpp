// The toolbar's download against the simulated logger on the serial rig: the full download and
// its save, the update of the connected dataset, and the failures that save nothing.
#include "app/publics.h"
#include "app/toolbar_state.h"
#include "datasets/connection.h"
#include "datasets/log_loader.h"
#include "download_sim.h"
#include "front/toolbar_actions.h"
#include "logger_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using M = ToolbarMember;

class ToolbarDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(run_.started);
        run_.s().app().hooks.press_toolbar = [](M m) { return toolbar_press(m); };
    }
    void TearDown() override { QDir::setCurrent(start_folder_); }

    void connect(qint64 logged) {
        run_.logged(logged);
        ConnectionMade();
        ASSERT_TRUE(run_.s().publics().sys_connected) << run_.s().publics().errormessage.data();
        ASSERT_TRUE(toolbar_state().enabled(M::acquire));
    }
    Publics& publics() { return run_.s().publics(); }
    qint64 rows() { return run_.s().active() ? run_.s().active()->reccount() : -1; }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore run_{root_.path(), RigKind::Serial};
};

TEST_F(ToolbarDownloadTest, TheWholeMemoryBecomesASavedDataset) {
    connect(100);
    ASSERT_TRUE(toolbar_press(M::acquire));
    EXPECT_EQ(rows(), 100);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Pass);
    EXPECT_EQ(publics().waitwindowmesg, "Clear");
    EXPECT_FALSE(publics().comm_port_in_use);
    // The connected logger's record and its saved copy.
    EXPECT_EQ(run_.s().names().size(), 2);
    EXPECT_TRUE(run_.s().names().contains("Connected Logger"));
}

TEST_F(ToolbarDownloadTest, AnUpdateAppendsTheNewerSamples) {
    connect(100);
    ASSERT_TRUE(toolbar_press(M::acquire));
    run_.s().tables().replace("options", "get_db_con", true);
    Type60Logger::log(run_.logger(), 101, 150);
    run_.logger().set_config_image(Type60Logger::image(150));
    run_.logger().clear_wire_log();
    ASSERT_TRUE(toolbar_press(M::acquire));
    EXPECT_EQ(rows(), 150);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Pass);
}

TEST_F(ToolbarDownloadTest, AFailedFetchIsNeitherTrimmedNorSaved) {
    connect(700);
    const QByteArrayList before = run_.s().names();
    run_.logger().set_fault('D', sim::Misbehaviour::silence());
    ASSERT_TRUE(toolbar_press(M::acquire));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(run_.s().names(), before);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    EXPECT_FALSE(publics().errormessage.isEmpty());
    EXPECT_TRUE(run_.s().display.last_status().endsWith(publics().errormessage));
    EXPECT_FALSE(publics().comm_port_in_use);
}

// A block that fails every try is skipped and named, a download of which nothing came changes
// nothing, and every .log saved meanwhile loads back as the rows of the dataset it was saved
// from (before, a failed download emptied the page buffer under the rows shown).
TEST_F(ToolbarDownloadTest, EverySaveOfAGappedOrFailedDownloadReloadsAsTheDatasetShown) {
    connect(7990);
    std::vector<std::pair<QString, StoreApp::Rows>> saves;
    ASSERT_TRUE(toolbar_press(M::acquire));
    ASSERT_EQ(rows(), 7990);
    saves.emplace_back(publics().full_log_file_name, run_.s().active_rows());

    // Pages 23-32 always come two bytes short: given up after their twenty tries, the rest kept.
    run_.logger().set_page_fault(23, sim::Misbehaviour::short_reply(2561));
    run_.s().display.boxes.clear();
    ASSERT_TRUE(toolbar_press(M::acquire));
    run_.logger().clear_faults();
    ASSERT_EQ(run_.s().display.boxes.size(), 1u);
    EXPECT_TRUE(run_.s().display.boxes[0].text.startsWith(
        "Download Incomplete: 640 samples between 1281 and 1920 were not downloaded"));
    EXPECT_TRUE(run_.s().display.boxes[0].text.contains("given up after 20 tries"));
    EXPECT_EQ(rows(), 7990 - 640);
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Pass);
    saves.emplace_back(publics().full_log_file_name, run_.s().active_rows());
    EXPECT_NE(saves[1].first, saves[0].first);

    // Nothing comes at all: no save, a box, and the rows and pages of before.
    const StoreApp::Rows shown = run_.s().active_rows();
    const std::vector<QByteArray> pages = publics().raw_data;
    const QByteArrayList names = run_.s().names();
    run_.logger().set_fault('D', sim::Misbehaviour::short_reply(2));
    run_.s().display.boxes.clear();
    ASSERT_TRUE(toolbar_press(M::acquire));
    run_.logger().clear_faults();
    EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
    // (The configuration is read with "D" too: "Bad Config read" comes first.)
    ASSERT_EQ(run_.s().display.boxes.size(), 2u);
    EXPECT_TRUE(run_.s().display.boxes[1].text.startsWith("Nothing was downloaded"));
    EXPECT_EQ(run_.s().names(), names);
    EXPECT_TRUE(run_.s().active_rows() == shown);
    EXPECT_TRUE(publics().raw_data == pages);
    // Saved by hand now, it is still the dataset shown.
    run_.s().chosen.push_back(run_.s().data("By hand.Zelk7DS"));
    ASSERT_TRUE(toolbar_press(M::save));
    EXPECT_EQ(publics().errormessage, "Save Successful");
    saves.emplace_back(publics().full_log_file_name, shown);

    for (const auto& [log, saved] : saves) {
        SCOPED_TRACE(log.toStdString());
        ASSERT_TRUE(load_data_file(log)) << publics().errormessage.data();
        EXPECT_TRUE(run_.s().active_rows() == saved);
        EXPECT_EQ(run_.s().active_rows().sample.size(), saved.sample.size());
    }
}

TEST_F(ToolbarDownloadTest, ABadConfigurationReadIsToldAndTheDownloadGoesOn) {
    connect(100);
    run_.logger().set_fault('U', sim::Misbehaviour::silence(3));
    ASSERT_TRUE(toolbar_press(M::acquire));
    ASSERT_FALSE(run_.s().display.boxes.empty());
    EXPECT_EQ(run_.s().display.boxes.front().text, "Bad Config read");
    EXPECT_EQ(rows(), 100);
}

// The serial port moved to Comm 3, where another logger answers, while logger 1234 stays
// connected: neither the full download nor the update (nor the continual update and the task
// download, which press the same button) saves anything, and the box names both loggers.
TEST_F(ToolbarDownloadTest, AnotherLoggerOnTheMovedPortIsNeverSavedAsTheConnectedOne) {
    PortLogger other(3);
    ASSERT_TRUE(other.started);
    LoggerStore::log_samples(other.logger, 150, 4660, 3);
    connect(100);
    ASSERT_TRUE(toolbar_press(M::acquire));
    const QByteArrayList names = run_.s().names();
    const StoreApp::Rows rows = run_.s().active_rows();
    ASSERT_TRUE(move_serial_port(3));
    struct Case {
        bool updates, task;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updates ? (c.task ? "task update" : "update") : "full");
        run_.s().tables().go("options", 1);
        run_.s().tables().replace("options", "get_db_con", c.updates);
        publics().this_is_a_revo_op = c.task;
        publics().revo_module_status = TaskStatus::Ready;
        run_.s().display.boxes.clear();
        ASSERT_TRUE(toolbar_press(M::acquire));
        EXPECT_EQ(publics().revo_module_status, TaskStatus::Fail);
        EXPECT_EQ(run_.s().names(), names);
        EXPECT_TRUE(run_.s().active_rows() == rows);
        EXPECT_TRUE(publics().errormessage.contains("ZN-5 0004660 Trip 3"));
        EXPECT_TRUE(publics().errormessage.contains("ZN-5 0001234 Trip 1"));
        EXPECT_TRUE(run_.s().display.last_status().endsWith(publics().errormessage));
        EXPECT_EQ(run_.s().display.boxes.size(), c.task ? 0u : 1u);
    }
    publics().this_is_a_revo_op = false;
}

// The configuration's second page does not come: the download goes on with the image of the
// connection, and the .log it saves holds that image whole (before, its second page was zero).
TEST_F(ToolbarDownloadTest, AConfigurationReadCutAtItsSecondPageLeavesTheImageWhole) {
    connect(100);
    const QByteArray image = publics().configstring;
    ASSERT_EQ(image.size(), 512);
    run_.logger().set_page_fault(1, sim::Misbehaviour::short_reply(2));
    ASSERT_TRUE(toolbar_press(M::acquire));
    run_.logger().clear_faults();
    ASSERT_FALSE(run_.s().display.boxes.empty());
    EXPECT_EQ(run_.s().display.boxes.front().text, "Bad Config read");
    EXPECT_EQ(rows(), 100);
    EXPECT_EQ(publics().configstring, image);
    publics().configstring.clear();
    ASSERT_TRUE(load_data_file(publics().full_log_file_name)) << publics().errormessage.data();
    EXPECT_EQ(publics().configstring, image);
}

TEST_F(ToolbarDownloadTest, NoSecondDownloadWhileAnExchangeHoldsThePort) {
    connect(100);
    publics().comm_port_in_use = true;
    run_.logger().clear_wire_log();
    EXPECT_TRUE(toolbar_press(M::acquire));
    EXPECT_TRUE(run_.logger().wire_log().received().isEmpty());
    EXPECT_TRUE(publics().comm_port_in_use);
    publics().comm_port_in_use = false;
}

} // namespace
} // namespace zelk::test
