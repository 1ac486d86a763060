// The toolbar's download against the simulated logger on the serial rig: the full download and
// its save, the update of the connected dataset, and the failures that save nothing.
#include "app/toolbar_state.h"
#include "datasets/connection.h"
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
    EXPECT_EQ(publics().revo_module_status, "Pass");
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
    EXPECT_EQ(publics().revo_module_status, "Pass");
}

TEST_F(ToolbarDownloadTest, AFailedFetchIsNeitherTrimmedNorSaved) {
    connect(700);
    const QByteArrayList before = run_.s().names();
    run_.logger().set_fault('D', sim::Misbehaviour::silence());
    ASSERT_TRUE(toolbar_press(M::acquire));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(run_.s().names(), before);
    EXPECT_EQ(publics().revo_module_status, "Fail");
    EXPECT_FALSE(publics().errormessage.isEmpty());
    EXPECT_TRUE(run_.s().display.last_status().endsWith(publics().errormessage));
    EXPECT_FALSE(publics().comm_port_in_use);
}

TEST_F(ToolbarDownloadTest, ABadConfigurationReadIsToldAndTheDownloadGoesOn) {
    connect(100);
    run_.logger().set_fault('U', sim::Misbehaviour::silence(3));
    ASSERT_TRUE(toolbar_press(M::acquire));
    ASSERT_FALSE(run_.s().display.boxes.empty());
    EXPECT_EQ(run_.s().display.boxes.front().text, "Bad Config read");
    EXPECT_EQ(rows(), 100);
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
