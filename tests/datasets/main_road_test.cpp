// The main road over each transport: connect a simulated logger, read it, download, save; end
// the program; start it again on the same data and open the saved Zelk7DS file: the same
// samples come back.
#include "app/publics.h"
#include "datasets/connection.h"
#include "datasets/zelk7ds_file.h"
#include "logger_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class MainRoadTest : public ::testing::TestWithParam<RigKind> {
  protected:
    ~MainRoadTest() override { QDir::setCurrent(start_folder_); }
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
};

TEST_P(MainRoadTest, ConnectDownloadSaveAndOpenInTheNextRun) {
    StoreApp::Rows downloaded;
    QString saved;
    {
        LoggerStore run(root_.path(), GetParam());
        ASSERT_TRUE(run.started);
        run.logged(700); // eleven pages of samples
        ConnectionMade();
        ASSERT_TRUE(run.s().publics().sys_connected) << run.s().publics().errormessage.data();
        ASSERT_TRUE(run.download_and_save()) << run.s().publics().errormessage.data();
        EXPECT_EQ(run.s().publics().errormessage, "Save Successful");
        downloaded = run.s().active_rows();
        saved = run.s().publics().full_data_file_name;
        ASSERT_EQ(downloaded.sample.size(), 700u);
        EXPECT_EQ(downloaded.sample.front(), 1);
        EXPECT_EQ(downloaded.sample.back(), 700);
        // The first sample's time: last programmed 1 March 2024 10:00 + 60 s.
        EXPECT_EQ(downloaded.msecs.front(),
                  QDateTime(QDate(2024, 3, 1), QTime(10, 1), Qt::UTC).toMSecsSinceEpoch());
    }
    LoggerStore next(root_.path(), GetParam());
    // The saved copy outlived the run; the connected logger's record did not.
    EXPECT_EQ(next.s().names(), QByteArrayList{"Zn-5_sn0001234_trip1"});
    ASSERT_TRUE(open_dataset(saved));
    // The saved copy's table holds the file's name (letter case aside): opening never
    // overwrites it.
    EXPECT_EQ(next.s().active_name(), "ZN-5_SN0001234_Trip1_V2");
    EXPECT_EQ(next.s().active_rows(), downloaded);
}

INSTANTIATE_TEST_SUITE_P(Transports, MainRoadTest,
                         ::testing::Values(RigKind::Serial, RigKind::Tcp, RigKind::Usb),
                         [](const auto& info) { return rig_name(info.param); });

} // namespace
} // namespace zelk::test
