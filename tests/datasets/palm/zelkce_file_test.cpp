// "ZelkCE" files: 260-byte page records, cut and imported like a Palm database.
#include "app/publics.h"
#include "datasets/log_image.h"
#include "datasets/palm/zelkce_file.h"
#include "palm_fixture.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Covers files made of 260-byte records, each carrying one 256-byte page. The parser test checks
// how whole records become pages and where the lower and upper limits lie. The import tests then
// run real files through zelkce_to_log(), which asks for a file, or import_zelkce_file(), which is
// given a path, and check the image, the dataset and their names. A refusal must leave names and
// log folder as they were.
TEST(ZelkceParse, RecordsOf260BytesAndTheRemainderIgnored) {
    PageMap ten;
    const PageMap pages = type60_short(20);
    // Pages 0 to 3 are real, and pages 4 to 9 are filled with a letter each, 'e' to 'j', so that a
    // page in the wrong place can be recognised.
    for (qint64 n = 0; n < 10; ++n)
        ten[n] = pages.count(n) ? pages.at(n) : QByteArray(256, char('a' + n));
    const QByteArray file = zelkce_bytes(ten);
    ASSERT_EQ(file.size(), 2600);
    // The second file has 2700 bytes: ten records and 100 bytes over, too few for another.
    for (const QByteArray& bytes : {file, file + QByteArray(100, 'r')}) {
        const ZelkceParse p = parse_zelkce(bytes);
        ASSERT_TRUE(p.ok) << p.why.data();
        EXPECT_EQ(p.pages.last_page, 9);
        EXPECT_EQ(p.pages.config, pages.at(0) + pages.at(1));
        EXPECT_EQ(p.pages.pages[8], QByteArray(256, 'j')); // page 9
        // Index 9 would be page 10, which neither file has.
        EXPECT_TRUE(p.pages.pages[9].isEmpty());
    }
    // Too short for the configuration and calibration, or more pages than a logger holds.
    EXPECT_FALSE(parse_zelkce(file.left(2 * 260 + 259)).ok);
    EXPECT_FALSE(parse_zelkce(QByteArray()).ok);
    // 8202 records would be pages 0 to 8201, one more than the highest page, 8200.
    EXPECT_FALSE(parse_zelkce(QByteArray(8202 * 260, '\0')).ok);
    // Three records, pages 0 to 2, are just enough for a type 60 logger, even with no memory page.
    // One byte less was refused above.
    EXPECT_TRUE(parse_zelkce(file.left(3 * 260)).ok);
}

class ZelkceImportTest : public StoreTest {};

TEST_F(ZelkceImportTest, ImportsEveryPageOnceIntoTheLogFolder) {
    const PageMap pages = type120_pages(300);
    const QString path = root_.path() + "/Field Site.ZelkCE";
    write_bytes(path, zelkce_bytes(pages));
    s().chosen.push_back(path);
    zelkce_to_log();
    ASSERT_EQ(s().requests.size(), 1u);
    EXPECT_EQ(s().requests[0].extensions, QStringList{"ZelkCE"});
    EXPECT_EQ(s().requests[0].prompt, "Open ZelkCE:");
    EXPECT_TRUE(s().display.boxes.empty());
    EXPECT_EQ(files_in(s().log()), QStringList{"Field Site_zelkce.log"});
    EXPECT_EQ(s().active_name(), "Field Site_zelkce");
    EXPECT_EQ(s().active()->count(), 300);
    const LogParse img = parse_log_image(read_bytes(s().log("Field Site_zelkce.log")));
    ASSERT_EQ(img.error, LogError::None) << img.why.toStdString();
    // Type 120 has calibration on pages 2 to 9, eight in all, so index 7 is page 9 and memory
    // begins at page 10.
    ASSERT_EQ(img.image.calibration.size(), 8u);
    EXPECT_EQ(img.image.calibration[7], pages.at(9));
    ASSERT_EQ(img.image.memory.size(), 2u);
    EXPECT_EQ(img.image.memory[0], pages.at(10));
    EXPECT_EQ(img.image.memory[1], pages.at(11));
    EXPECT_EQ(s().publics().waitwindowmesg, "Clear");
}

TEST_F(ZelkceImportTest, FileNamesBecomeSafeImageAndDatasetNames) {
    const QByteArray file = zelkce_bytes(type60_short(4));
    // On a system where only the slash separates folders, a backslash is an ordinary character, so
    // the first file is really created under that name in the root folder. The last name shows
    // that a different final extension does not prevent the import.
    for (const QString& name : {QString("..\\..\\Up.ZelkCE"), QString("...ZelkCE"),
                                QString("a..b.ZelkCE"), QString("x.ZelkCE.pdb")}) {
        const QString path = root_.path() + "/" + name;
        write_bytes(path, file);
        ASSERT_TRUE(import_zelkce_file(path)) << name.toStdString();
    }
    const QStringList images = files_in(s().log());
    // Four images from four files: no two cleaned names met and overwrote each other.
    ASSERT_EQ(images.size(), 4) << images.join(' ').toStdString();
    for (const QString& f : images) {
        EXPECT_FALSE(f.contains("..") || f.contains('\\') || f.contains('/')) << f.toStdString();
        EXPECT_TRUE(f.endsWith("_zelkce.log")) << f.toStdString();
    }
    // Dataset names become table file names too, so they keep the same rule.
    for (const QByteArray& name : s().names())
        EXPECT_FALSE(name.contains("..") || name.contains('\\') || name.contains('/'))
            << name.data();
    EXPECT_TRUE(images.contains("Up_zelkce.log"));
}

TEST_F(ZelkceImportTest, RefusalsChangeNothing) {
    const QByteArrayList names = s().names();
    const QString path = root_.path() + "/Short.ZelkCE";
    // Two records hold the configuration but no calibration page.
    write_bytes(path, zelkce_bytes(type60_short(5)).left(2 * 260));
    s().chosen.push_back(path);
    zelkce_to_log();
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].title, "ZelkCE File");
    EXPECT_EQ(s().names(), names);
    EXPECT_TRUE(files_in(s().log()).isEmpty());
    // The wait window must also be closed when the import is refused.
    EXPECT_FALSE(s().display.wait_open);

    s().display.boxes.clear();
    // The one queued file was used by the first call.
    zelkce_to_log(); // no file chosen
    ASSERT_EQ(s().display.boxes.size(), 1u);
    EXPECT_EQ(s().display.boxes[0].text, "No File Selected");
    EXPECT_EQ(s().display.boxes[0].title, "ZelkCE File");
    EXPECT_EQ(s().display.boxes[0].icon, MessageIcon::Stop);
}

} // namespace
} // namespace zelk::test
