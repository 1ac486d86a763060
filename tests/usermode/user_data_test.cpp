// The USER-mode Data page's logic against the simulated logger behind the USB cable rig: the
// download and save, a second press that updates and saves a further copy, a configuration
// that cannot be read (nothing saved), and the data checks of the views and the report.
#include "app/openers.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "logger_fixture.h"
#include "usermode/user_mode.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Exercises the download, export, view and report functions, which take no store argument and act
// on the one the rig sets up. SetUp logs 120 samples and connects before each test, so a body
// starts with a connected logger and nothing downloaded. Each function answers with a line of
// text, and the tests compare that line with what was really left behind: datasets, rows, status
// flags and message boxes. The test with two loggers builds its own serial rig instead.
class UserDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(l_.started);
        s().tables().go("options", 1);
        s().tables().replace("options", "autoctrl", false);
        // The samples must be in the logger before ConnectionMade, so that the connection sees a
        // logger with data.
        l_.logged(120);
        ConnectionMade();
        ASSERT_TRUE(p().sys_connected) << p().errormessage.data();
        // Boxes shown while connecting are dropped, so each test counts only those its own calls
        // raise.
        s().display.boxes.clear();
    }
    // Leaves the temporary folder before the members are destroyed, as QTemporaryDir then removes
    // it.
    void TearDown() override { QDir::setCurrent(start_folder_); }

    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }

    // Declared first so that it records the working folder before the store below is built.
    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    // Must stay after root_: it is built from that path and, being destroyed in reverse order, is
    // gone before the folder is removed.
    LoggerStore l_{root_.path(), RigKind::Usb};
};

TEST_F(UserDataTest, DownloadSavesAndASecondPressUpdatesAndSavesAgain) {
    const QByteArray first = user_download();
    EXPECT_TRUE(first.startsWith("Downloaded and Saved as ")) << first.data();
    EXPECT_EQ(p().revo_module_status, TaskStatus::Pass);
    EXPECT_FALSE(p().comm_port_in_use);
    EXPECT_EQ(s().active_rows().sample.size(), 120u);
    const qsizetype saved = s().names().size();
    EXPECT_GE(saved, 2); // the connected logger and its saved copy

    l_.logged(150);
    logger().clear_wire_log();
    const QByteArray second = user_download();
    EXPECT_TRUE(second.startsWith("Downloaded and Saved as ")) << second.data();
    // Just one name more: the second press updates the connected dataset in place and adds only a
    // further saved copy.
    EXPECT_EQ(s().names().size(), saved + 1);
    // The 30 new samples extend the 120 already held; a download that appended everything again
    // would give 270.
    EXPECT_EQ(s().active_rows().sample.size(), 150u);
    EXPECT_TRUE(s().display.boxes.empty());
}

TEST_F(UserDataTest, ExportDataToExcelWritesAnExcel2003Workbook) {
    ASSERT_TRUE(user_download().startsWith("Downloaded"));
    const QByteArray said = user_excel();
    ASSERT_TRUE(said.startsWith("Exported to Excel: ")) << said.data();
    // 19 is the length of "Exported to Excel: ", so what remains is the path alone.
    const QString path = QString::fromLatin1(said.mid(19));
    EXPECT_TRUE(path.startsWith(p().folder_export)) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".xls")) << path.toStdString();
    QFile book(path);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    // The extension alone proves little, so the file's first eight bytes are checked too. The
    // explicit length makes this a comparison of raw bytes, not of text.
    EXPECT_EQ(book.read(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_TRUE(s().display.boxes.empty());
}

TEST_F(UserDataTest, EachViewOpensBelowAndRightOfTheLastOneStillOpen) {
    ASSERT_TRUE(user_download().startsWith("Downloaded"));
    std::vector<std::unique_ptr<QObject>> views;
    QList<QVariantList> asked;
    // The opener records its arguments and hands back a plain object, so placement can be checked
    // without a real window. The vector owns each object, which lets the test close a view by
    // resetting it.
    openers().set("view", [&](const QVariantList& args) {
        asked << args;
        auto view = std::make_unique<QObject>();
        view->setProperty("top", args[0]);
        view->setProperty("left", args[1]);
        views.push_back(std::move(view));
        return QVariant::fromValue(views.back().get());
    });
    for (int layout = 1; layout <= 3; ++layout)
        EXPECT_TRUE(user_view(layout).startsWith("View ")) << layout;
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], (QVariantList{1, 1, QByteArray("1"), 1}));
    // Each view is placed 22 down and 10 right of the one before: 1,1 then 23,11 then 45,21.
    EXPECT_EQ(asked[1], (QVariantList{23, 11, QByteArray("2"), 2}));
    EXPECT_EQ(asked[2], (QVariantList{45, 21, QByteArray("3"), 3}));
    views.back().reset(); // the last view closed
    user_view(1);
    // Only the latest view counts: the first two are still open, yet with the third gone the
    // placing starts again at 1,1.
    EXPECT_EQ(asked[3].mid(0, 2), (QVariantList{1, 1}));
    // The opener refers to local variables of this test, so it must not stay registered after they
    // are gone.
    openers().remove("view");
}

TEST_F(UserDataTest, AConfigurationThatCannotBeReadSavesNothing) {
    const QByteArrayList before = s().names();
    // The logger stays silent on this one command, which makes the configuration read fail while
    // the connection itself stands.
    logger().set_fault('U', sim::Misbehaviour::silence());
    const QByteArray outcome = user_download();
    EXPECT_EQ(outcome, "Bad Config read - nothing was downloaded or saved");
    EXPECT_EQ(s().names(), before);
    EXPECT_EQ(p().revo_module_status, TaskStatus::Fail);
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_TRUE(s().display.boxes[0].text.startsWith("Bad Config read"));
    EXPECT_FALSE(p().comm_port_in_use);
}

// Logger A downloaded on Comm 1, then the port moved to Comm 3, where logger C answers, with no
// new connection: the next download must not file A's rows under C's name.
TEST(UserTwoLoggersTest, APortMovedToAnotherLoggerNeverMixesTheirRows) {
    // This test has no fixture, so it must remember and restore the working folder itself.
    const QString start_folder = QDir::currentPath();
    QTemporaryDir root;
    LoggerStore a(root.path(), RigKind::Serial);
    PortLogger c(3);
    ASSERT_TRUE(a.started && c.started);
    a.s().tables().go("options", 1);
    a.s().tables().replace("options", "autoctrl", false);
    a.logged(2000, 1111, 1);
    // Logger C differs from A in sample count, serial number and trip, so rows or names taken from
    // the wrong one would show.
    LoggerStore::log_samples(c.logger, 1500, 4660, 3);
    ConnectionMade();
    ASSERT_TRUE(a.s().publics().sys_connected);
    ASSERT_TRUE(user_download().startsWith("Downloaded and Saved as "));
    // Names and rows are copied before the move, so the failed download can be shown to have
    // changed neither.
    const QByteArrayList names = a.s().names();
    const StoreApp::Rows rows = a.s().active_rows();
    a.s().display.boxes.clear();

    ASSERT_TRUE(move_serial_port(3));
    const QByteArray outcome = user_download();
    // The refusal rests on comparing the answering logger's serial number and trip with those of
    // the dataset, and the text names both.
    EXPECT_TRUE(outcome.startsWith("Download Failed - Logger ZN-5 0004660 Trip 3 answered, but "
                                   "the dataset is of logger ZN-5 0001111 Trip 1"))
        << outcome.data();
    EXPECT_EQ(a.s().names(), names); // no "..._sn0004660_trip3_ver_2"
    EXPECT_TRUE(a.s().active_rows() == rows);
    EXPECT_EQ(a.s().master().get("serialnum").text(), "0001111");
    EXPECT_EQ(a.s().publics().revo_module_status, TaskStatus::Fail);
    ASSERT_EQ(a.s().display.boxes.size(), 1u);
    EXPECT_TRUE(a.s().display.boxes[0].text.contains("ZN-5 0004660 Trip 3"));
    QDir::setCurrent(start_folder);
}

TEST_F(UserDataTest, ViewsAndReportWantData) {
    // Connected, nothing downloaded yet.
    EXPECT_EQ(user_view(1), "No Data has been Downloaded from the Connected Logger");
    EXPECT_EQ(user_report(), "No Data has been Downloaded from the Connected Logger");
    // One box for each refusal; the report uses the same title as the view.
    ASSERT_EQ(s().display.boxes.size(), 2u);
    EXPECT_EQ(s().display.boxes[0].title, "Values View");
    EXPECT_EQ(s().display.boxes[1].title, "Values View");

    // With no dataset open at all the reason changes, and this check has to come before the one
    // for missing samples.
    s().tables().close("active");
    EXPECT_EQ(user_view(3), "No Active Data Set");
    EXPECT_EQ(user_report(), "No Active Data Set");
    EXPECT_TRUE(p().dataview.size() <= 1u);
}

TEST_F(UserDataTest, TheLooksFollowTheLink) {
    const UserLook on = user_look(true);
    EXPECT_EQ(QByteArray(on.first_caption), "Download New Data from Logger");
    EXPECT_EQ(on.connection_background.green, 192);
    EXPECT_TRUE(on.start_and_alarms_enabled && on.status_panel_shown && !on.dataset_chooser_shown);
    const UserLook off = user_look(false);
    EXPECT_EQ(QByteArray(off.first_caption), "Open an ZelkDS file to create a Dataset");
    EXPECT_EQ(QByteArray(off.second_caption), "");
    EXPECT_EQ(QByteArray(off.third_caption), "Logger Status Report");
    EXPECT_EQ(off.connection_background.blue, 215);
    // Joined with "or", so the check fails if either of the two is still on.
    EXPECT_FALSE(off.start_and_alarms_enabled || off.status_panel_shown);
    EXPECT_TRUE(off.dataset_chooser_shown);
}

} // namespace
} // namespace zelk::test
