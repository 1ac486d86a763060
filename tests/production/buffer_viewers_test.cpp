// The download buffer listings before and after the buffers were filled, and the dataset file
// test window's open and save.
#include "app/folders.h"
#include "app/publics.h"
#include "logger_tools_fixture.h"
#include "production/buffer_viewers.h"

#include <QDir>

namespace zelk::test {
namespace {

class BufferViewersTest : public LoggerToolsTest {};

TEST_F(BufferViewersTest, EmptyBuffersListBlankPagesAndOneEmptyEntry) {
    const QByteArrayList lines = raw_data_listing().split('\n');
    // Twenty page lines each end in "\r\n", so splitting at "\n" leaves the "\r" on each and an
    // empty 21st piece after the last.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], "Page 1   Blank (type not C)\r");
    EXPECT_EQ(lines[19], "Page 20   Blank (type not C)\r");
    EXPECT_EQ(adownloadpages_listing(), "aDownloadPages(1)   = Raw Data(none)\r\n");
}

TEST_F(BufferViewersTest, FilledEntriesShowTheirFirstBytes) {
    connect(30);
    ASSERT_TRUE(run_.download_and_save()) << publics().errormessage.constData();
    const QByteArrayList lines = raw_data_listing().split('\n');
    EXPECT_EQ(lines[0], "Page 1   Blank (type not C)\r");
    // Page 2, the calibration page the connection read: "Air Temp" first.
    EXPECT_TRUE(lines[1].startsWith("Page 2    65,105,114, 32, 84,101,109,112, 32,"))
        << lines[1].constData();
    EXPECT_EQ(lines[1].count(','), 25);
    EXPECT_TRUE(lines[2].startsWith("Page 3   ")) << lines[2].constData();
    EXPECT_FALSE(lines[2].contains("Blank"));
    EXPECT_TRUE(adownloadpages_listing().startsWith("aDownloadPages(1)   = Raw Data(3)\r\n"));
    // raw_data counts from 0 and the listing from 1, so entry 3 is shown as page 4. Its two bytes
    // are 65 and 66, and the columns after them are filled with 0.
    publics().raw_data[3] = "AB"; // a short entry reads 0 past its end
    EXPECT_TRUE(raw_data_listing().contains("Page 4    65, 66,  0,  0,"));
}

TEST_F(BufferViewersTest, OpenShowsTheDataFolderAndOpensTheChosenFile) {
    connect(10);
    ASSERT_TRUE(run_.download_and_save());
    const QString saved = zelkds_save();
    ASSERT_FALSE(saved.isEmpty()) << publics().errormessage.constData();
    // An empty name stands for a file dialog closed without a choice. The open then returns false,
    // but the folder has already been shown and made the current directory.
    s().chosen = {""};
    display().boxes.clear();
    EXPECT_FALSE(zelkds_open());
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, get_zelk_data_folder_path().toLocal8Bit());
    EXPECT_EQ(QDir::current(), QDir(get_zelk_data_folder_path()));
    EXPECT_EQ(s().requests.back().extensions, QStringList{"Zelk7DS"});
    // Now the dialog returns the file saved above, so the same call succeeds.
    s().chosen = {saved};
    EXPECT_TRUE(zelkds_open());
}

} // namespace
} // namespace zelk::test
