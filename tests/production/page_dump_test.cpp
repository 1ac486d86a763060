// The page dump: the page map's names, the line format, the password masking, the reads from
// the simulated logger over the USB cable and the print table hexdump.
#include "app/publics.h"
#include "app/tables.h"
#include "inspectors_fixture.h"
#include "logger_tools_fixture.h"
#include "production/page_dump.h"

#include <QDir>

namespace zelk::test {
namespace {

// Turns a 256-byte logger page into a listing with one line for each byte, and follows that
// listing from the field names to the print table. dump_naming picks the names for a page and
// logger type, page_field_name looks up one byte, and hexdump_line sets the columns.
// page_dump_read and page_dump_read_u fetch a page from the logger and return its listing, or
// nothing with the reason in errormessage. fill_hexdump_table then stores a listing as records.
TEST(PageFieldName, NamesOfThePageMap) {
    struct Case {
        int page;
        qint64 logtype;
        int byte;
        const char* name;
    };
    // Bytes count from one. On page 0 the probe names start at byte 33, so byte 47 is Probe15, and
    // from byte 48 the prefix becomes Rprobe. On page 2 the channels lie 51 bytes apart: Ch1Long
    // is at 1 and Ch5Long at 1 + 4 * 51 = 205. Pages 3, 4 and 8 have names for type 100, but the
    // rows for types 60 and 99 expect none.
    const Case cases[] = {
        {0, 60, 1, "Logtype"},
        {0, 60, 33, "Probe1"},
        {0, 60, 47, "Probe15"},
        {0, 60, 48, "Rprobe16"},
        {0, 60, 62, "Rprobe30"},
        {0, 60, 63, "Modes1"},
        {0, 60, 64, ""},
        {0, 60, 135, "Fast Baud"},
        {1, 60, 3, "Alarm1"},
        {1, 60, 23, "Alarm6"},
        {1, 60, 27, "Alarm Wait"},
        {1, 60, 166, "RWPassWD"},
        {2, 60, 1, "Ch1Long"},
        {2, 60, 198, "Ch4Comp_2N"},
        {2, 60, 199, "Ch4Comp2"},
        {2, 60, 200, "Ch4Dp_Vr4"},
        {2, 60, 205, "Ch5Long"},
        {2, 60, 256, ""},
        {3, 60, 1, ""},
        {3, 100, 1, "Ch6Long"},
        {3, 100, 46, ""},
        {4, 100, 249, "Ch15Comp_2N"},
        {4, 99, 249, ""},
        {8, 100, 241, "ResultON"},
        {8, 100, 249, "ResultOFF"},
        {8, 99, 1, ""},
        {5, 100, 1, ""},
        {9, 100, 1, ""},
        {300, 100, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page_field_name(dump_naming(c.page, c.logtype), c.byte), c.name)
            << "page " << c.page << " type " << c.logtype << " byte " << c.byte;
    // The inspector's set leaves these out.
    for (const auto& [page, byte] :
         {std::pair{0, 132}, {0, 135}, {1, 158}, {1, 166}, {2, 46}, {2, 47}})
        EXPECT_EQ(page_field_name(PageNaming{page, true}, byte), "") << page << " " << byte;
}

TEST(HexdumpLine, ColumnsAndControlCharacters) {
    // The byte number is padded to three places, then come the character, its decimal and hex
    // values and the name, five spaces apart. The values 0, 9, 10 and 13 appear as words, since a
    // raw carriage return would split the line.
    EXPECT_EQ(hexdump_line(1, 60, "Logtype"), "  1     <      60     3C     Logtype\r");
    EXPECT_EQ(hexdump_line(5, 0, ""), "  5     Nul     0     00     \r");
    EXPECT_EQ(hexdump_line(101, 13, ""), "101     CR     13     0D     \r");
    EXPECT_EQ(hexdump_line(102, 10, ""), "102     LF     10     0A     \r");
    EXPECT_EQ(hexdump_line(103, 9, ""), "103     Tab     9     09     \r");
    EXPECT_EQ(hexdump_line(200, 255, ""), "200     \xFF     255     FF     \r");
    // The decimal and hex columns are masked along with the character, because 83 or 53 would give
    // away the "S" just as well.
    EXPECT_EQ(hexdump_line(158, 'S', "ROPassWD", true), "158     *     ***     **     ROPassWD\r");
}

class PageDumpTest : public LoggerToolsTest {};

TEST_F(PageDumpTest, PageOneAsTheLoggerSendsItMatchesItsListingWithThePasswordsMasked) {
    connect();
    logger().set_page(1, production_bytes("page1.bin"));
    const auto listing = page_dump_read(1);
    ASSERT_TRUE(listing) << publics().errormessage.constData();
    EXPECT_EQ(*listing, production_bytes("dump_page1.txt"));
    // The 256 bytes of the page give 256 lines, and the read adds three more line ends.
    EXPECT_EQ(listing->count('\r'), 259);
    EXPECT_FALSE(listing->contains("SECRET01"));
    // Index 165 is byte 166, as the listing counts from one.
    EXPECT_EQ(listing->split('\r')[165], "166     *     ***     **     RWPassWD");
}

TEST_F(PageDumpTest, PageZeroByBothReadsCarriesThePageZeroNames) {
    connect();
    const auto by_d = page_dump_read(0);
    const auto by_u = page_dump_read_u();
    ASSERT_TRUE(by_d && by_u) << publics().errormessage.constData();
    for (const QByteArray* l : {&*by_d, &*by_u}) {
        EXPECT_TRUE(l->startsWith("  1     <      60     3C     Logtype\r"));
        EXPECT_TRUE(l->contains("     Probe1\r"));
        EXPECT_GE(l->count('\r'), 258);
    }
    EXPECT_EQ(by_u->count('\r'), 259);
}

TEST_F(PageDumpTest, HighPagesGoAsTwoBytesAndCarryNoNames) {
    connect();
    // Page 300 is 1 * 256 + 44, so its number does not fit in one byte. The memory is set to 512
    // pages so that page 300 lies inside it.
    logger().set_memory_pages(512);
    QByteArray page(256, '\0');
    page[0] = 'Z';
    logger().set_page(300, page);
    const auto listing = page_dump_read(300);
    ASSERT_TRUE(listing) << publics().errormessage.constData();
    EXPECT_TRUE(listing->startsWith("  1     Z      90     5A     \r"));
    // A line without a name ends in the five spaces that would come before it. The empty piece is
    // what split leaves after the last carriage return.
    for (const QByteArray& line : listing->split('\r'))
        EXPECT_TRUE(line.isEmpty() || line.endsWith("     ")) << line.constData();
}

TEST_F(PageDumpTest, AFailedReadGivesItsReason) {
    connect();
    logger().set_page_fault(2, sim::Misbehaviour::bad_checksum());
    EXPECT_FALSE(page_dump_read(2));
    EXPECT_TRUE(publics().errormessage.startsWith("Checksum Failed "))
        << publics().errormessage.constData();
    // The checksum fault is cleared first, so that the silence on U is the one fault behind the
    // second message.
    logger().clear_faults();
    logger().set_fault('U', sim::Misbehaviour::silence());
    EXPECT_FALSE(page_dump_read_u());
    EXPECT_EQ(publics().errormessage, "Read Config Not Acknowledged");
}

TEST_F(PageDumpTest, ThePrintTableHoldsALineARecordAndABlankOneAfter) {
    // The table hexdump.dbf is made in the current folder, so the folder must be set before the
    // first fill.
    ASSERT_TRUE(QDir::setCurrent(root_.path()));
    ASSERT_TRUE(fill_hexdump_table("")) << publics().errormessage.constData();
    EXPECT_EQ(hexdump_table_lines(), QByteArrayList{""});
    const QByteArray listing = hexdump_listing(production_bytes("page1.bin"), dump_naming(1, 60));
    ASSERT_TRUE(fill_hexdump_table(listing));
    const QByteArrayList lines = hexdump_table_lines();
    // 256 lines and the blank record after them make 257. The records come back without the
    // trailing spaces of the listing.
    ASSERT_EQ(lines.size(), 257);
    EXPECT_EQ(lines[100], "101     CR     13     0D");
    EXPECT_EQ(lines[256], "");
    EXPECT_TRUE(QFile::exists(root_.path() + "/hexdump.dbf"));
    // The second print empties the table first.
    ASSERT_TRUE(fill_hexdump_table(hexdump_line(1, 65, "")));
    // One line and its blank record. Had the 257 records of the first print stayed, there would be
    // 259.
    EXPECT_EQ(hexdump_table_lines().size(), 2);
}

} // namespace
} // namespace zelk::test
