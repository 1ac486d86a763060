// The firmware file search of the Firmware Update window and its comparison texts.
#include "production/firmware_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Each test fills its own temporary folder with put() and runs the real search over it with
// find(), so the files a test names are the only candidates. The search tests settle which names
// count and which number wins. The last test needs no folder and compares a file number with a
// logger version.
class FirmwareFilesTest : public ::testing::Test {
  protected:
    // A failed ASSERT here leaves put() only, and the calling test goes on.
    void put(const QString& name, const QByteArray& text = "x") {
        QFile f(dir_.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    std::optional<FirmwareFile> find(const QByteArray& type) {
        return find_firmware_file(dir_.path(), type);
    }
    QTemporaryDir dir_;
};

TEST_F(FirmwareFilesTest, TheHighestNumberOfTheTypeWins) {
    // Only 68 and 70 qualify: 256 is above the range and 075 has a leading zero, so 70 wins.
    put("ZN-5 32K_68.hex");
    put("ZN-5 32K_70.hex", "seventy");
    put("ZN-5 64K_90.hex"); // another memory size
    put("ZN-5_99.hex");     // the type without its memory size
    put("ZN-5 32K_256.hex");
    put("ZN-5 32K_075.hex");
    const auto found = find("ZN-5 32K");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->number, 70);
    EXPECT_EQ(QFileInfo(found->path).fileName(), "ZN-5 32K_70.hex");
    EXPECT_TRUE(QFileInfo(found->path).isAbsolute());
    // The size is that of the text "seventy", 7 bytes.
    EXPECT_EQ(found->size, 7);
    EXPECT_EQ(version_text(found->number / 10.0), "7.0");
}

TEST_F(FirmwareFilesTest, NumbersRunFromTenTo255WithoutLeadingZeros) {
    put("T-ZN_9.hex");
    put("T-ZN_010.hex");
    EXPECT_FALSE(find("T-ZN"));
    put("T-ZN_10.hex");
    ASSERT_TRUE(find("T-ZN"));
    EXPECT_EQ(find("T-ZN")->number, 10);
    put("T-ZN_255.hex");
    EXPECT_EQ(find("T-ZN")->number, 255);
}

TEST_F(FirmwareFilesTest, NamesMatchInAnyLetterCaseButATypeTextIsNeverAPath) {
    put("KV-ZN_42.HEX");
    // Spaces around the type are trimmed before the names are compared.
    ASSERT_TRUE(find(" KV-ZN "));
    EXPECT_EQ(find("KV-ZN")->number, 42);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    put("sub/x_50.hex");
    // The file sub/x_50.hex does exist, so only the refusal of a path in the type keeps it from
    // being found.
    EXPECT_FALSE(find("sub/x"));
    EXPECT_FALSE(find("../sub/x"));
    EXPECT_FALSE(find("   "));
}

TEST(FirmwareComparison, TheFileAgainstTheLoggersVersion) {
    // A file number is ten times the version: 70 stands for 7.0, which is newer than 6.8.
    EXPECT_EQ(firmware_comparison_text(70, 6.8),
              "Ready to Update the Logger with the New Firmware Version");
    EXPECT_EQ(firmware_comparison_text(68, 6.8),
              "New Firmware Version is the same as the Loggers Current Version ?");
    EXPECT_EQ(firmware_comparison_text(33, 6.8),
              "Warning..The new Firmware is Older than Loggers Current Version");
}

} // namespace
} // namespace zelk
