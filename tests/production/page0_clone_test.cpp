// The page-0 clone against the simulated logger over the USB cable, and the two polynomial
// page displays.
#include "app/publics.h"
#include "app/tables.h"
#include "inspectors_fixture.h"
#include "logger_model/codecs.h"
#include "logger_tools_fixture.h"
#include "production/diagnostic_tools.h"
#include "production/page0_clone.h"

namespace zelk::test {
namespace {

// Clones page 0 of a logger image into a connected logger, and turns polynomial pages into text.
// clone_select reads an image file into page0_to_clone(), which keeps its page from one call to
// the next, and clone_page0 sends that kept page. So load connects first, selects the image and
// then clears the wire log, leaving the tests to see the traffic of the clone alone. The
// polynomial tests build 256-byte pages by hand, and one of them puts its page into the logger as
// page 9 and reads it back.
class Page0CloneTest : public LoggerToolsTest {
  protected:
    // The connected logger is type 60, serial 1234: type60.log names the same logger.
    void load(const char* image = "type60.log") {
        connect();
        ASSERT_TRUE(clone_select(production_data(image)));
        ASSERT_TRUE(page0_to_clone().loaded());
        logger().clear_wire_log();
    }
    QByteArrayList box_titles() {
        QByteArrayList titles;
        for (const auto& b : display().boxes)
            titles << b.title;
        return titles;
    }
};

TEST_F(Page0CloneTest, TheLoggerReceivesThePageWithItsStatusByteStopped) {
    load();
    // Index 5 is the byte that the message box calls byte 6, because the box counts from one.
    ASSERT_EQ(page0_to_clone().page[5], char(1)); // running in the image
    display().boxes.clear();
    EXPECT_TRUE(clone_page0()) << publics().errormessage.constData();
    EXPECT_EQ(logger().pages_written(), QList<int>{0});
    QByteArray sent = production_bytes("type60.log");
    // The page in the file starts 8 bytes after the three-character marker "-\r\n" and is 256
    // bytes long. Byte 5 is checked before it is cleared, so a wrong cut shows up here and not as
    // a failed clone.
    sent = sent.mid(sent.indexOf("-\r\n") + 3 + 8, 256);
    ASSERT_EQ(sent[5], char(1));
    sent[5] = 0;
    EXPECT_TRUE(logger().wire_log().received().contains(sent));
    EXPECT_EQ(logger().page(0)[5], char(0));
    EXPECT_EQ(page0_to_clone().page, sent); // the kept page changed too
    EXPECT_EQ(box_texts(), (QByteArrayList{"Byte 6 changed to 0 to stop logger and prevent data "
                                           "overwrite",
                                           "Page 0 Write OK\rPage 0 has been cloned"}));
    EXPECT_EQ(box_titles(), (QByteArrayList{"Clone Page 0", "Clone Page 0"}));
    EXPECT_TRUE(s().dialogs.boxes.empty()); // same logger: nothing asked
}

TEST_F(Page0CloneTest, FailuresEndTheWriteWithTheirStopBox) {
    struct Case {
        sim::Misbehaviour fault;
        const char* box;
        const char* reason;
        bool page_sent;
    };
    const Case cases[] = {
        {sim::Misbehaviour::silence(), "Write Config Not Acknowledged",
         "Write Config Not Acknowledged", false},
        {sim::Misbehaviour::checksum_off(-1), "Checksum Failed", "Checksum Failed", true},
        {sim::Misbehaviour::short_reply(1 + 1 + 16 * 1 + 1), "Checksum not received", nullptr,
         true},
    };
    load();
    for (const Case& c : cases) {
        logger().set_fault('C', c.fault);
        display().boxes.clear();
        EXPECT_FALSE(clone_page0()) << c.box;
        ASSERT_FALSE(display().boxes.empty());
        // The last box is compared because others may come before it, such as the notice that byte
        // 6 was changed.
        EXPECT_EQ(display().boxes.back().text, c.box);
        // The stop box is titled with a small "p", unlike the "Clone Page 0" of the successful
        // run, and the comparison is exact.
        EXPECT_EQ(display().boxes.back().title, "Clone page 0");
        EXPECT_EQ(display().boxes.back().icon, MessageIcon::Stop);
        // The short reply has a null reason, so that case is judged by its box and not by
        // errormessage.
        if (c.reason) {
            EXPECT_EQ(publics().errormessage, c.reason);
        }
        // The silent case stands first in the table, so no other case has sent a page by the time
        // this is checked.
        if (!c.page_sent) {
            EXPECT_TRUE(logger().pages_written().isEmpty());
        }
        logger().clear_faults();
        logger().link_up(); // a silent logger may still wait for the page
    }
}

TEST_F(Page0CloneTest, AnotherLoggersIdentityIsCopiedOnlyWhenTheUserSaysSo) {
    load("type100_short.log"); // type 100, serial 12345678
    s().dialogs.answers = {Answer::No};
    EXPECT_FALSE(clone_page0());
    ASSERT_EQ(s().dialogs.boxes.size(), 1u);
    EXPECT_TRUE(s().dialogs.boxes[0].text.contains("type 100, serial number 12345678"));
    // Serial numbers are padded to seven digits, so 1234 reads 0001234, while the eight digits of
    // 12345678 are shown uncut.
    EXPECT_TRUE(s().dialogs.boxes[0].text.contains("type 60, serial number 0001234"));
    EXPECT_TRUE(logger().pages_written().isEmpty());
    // An empty wire log shows that the question comes before any traffic, so answering No leaves
    // the logger untouched.
    EXPECT_TRUE(logger().wire_log().entries().isEmpty());
    s().dialogs.answers = {Answer::Yes};
    EXPECT_TRUE(clone_page0()) << publics().errormessage.constData();
    EXPECT_EQ(logger().pages_written(), QList<int>{0});
    // After Yes the kept page goes out as it stands, with the type and serial number of the image
    // in it.
    EXPECT_TRUE(logger().wire_log().received().contains(page0_to_clone().page));
}

TEST_F(Page0CloneTest, NothingIsSentBeforeAnImageWasLoaded) {
    connect();
    EXPECT_FALSE(clone_page0());
    EXPECT_EQ(display().boxes.back().title, "Clone page 0");
    EXPECT_TRUE(logger().pages_written().isEmpty());
    // A refused file keeps the earlier page.
    ASSERT_TRUE(clone_select(production_data("type60.log")));
    EXPECT_FALSE(clone_select(production_data("not_a_log.log")));
    EXPECT_FALSE(clone_select(production_data("older.log")));
    // Byte 0 holds the logger type. It still reads 60 after two refused files, so a refusal must
    // not clear or overwrite the kept page.
    EXPECT_EQ(quint8(page0_to_clone().page[0]), 60);
}

QByteArray float_bytes(double v) {
    return IntToStr4(makefloat(v));
}

TEST(PolyPageText, CountsAndCoefficients) {
    // A polynomial takes 33 bytes here: a count byte, then coefficients of four bytes. The first
    // has its count at 0 and its coefficients at 1, 5 and 9; the other two counts are at 33 and
    // 66.
    QByteArray page(256, '\0');
    page[0] = 3;
    page.replace(1, 4, float_bytes(1.5));
    page.replace(5, 4, float_bytes(-0.25));
    page.replace(9, 4, float_bytes(100));
    EXPECT_EQ(poly_page_text(page), "Poly 1 # of Coefficients = 3\r1.5\r-0.25\r100\r"
                                    "Poly 2 # of Coefficients = 0\r"
                                    "Poly 3 # of Coefficients = 0\r");
    // A count of 255 is printed but no coefficients follow it, as the block could not hold that
    // many. The count of 1 at byte 66 lists one coefficient, 0, from the zero bytes after it.
    page[33] = char(255);
    page[66] = 1;
    EXPECT_TRUE(poly_page_text(page).contains("Poly 2 # of Coefficients = 255\r"
                                              "Poly 3 # of Coefficients = 1\r0\r"));
}

class PolyPageTest : public LoggerToolsTest {};

TEST_F(PolyPageTest, DisplayReadsPageNineAndPolydispShowsTheDiagnosticRead) {
    connect();
    QByteArray page(256, '\0');
    // One page serves both displays. The list takes byte 0 as a count and shows 0, while the
    // diagnostic text takes bytes 0 to 3 as the number 0x42C80000, which is 100. The length 4 is
    // needed because the literal starts with a zero byte, where a plain string would end.
    page.replace(0, 4, QByteArray("\x00\x00\xC8\x42", 4)); // 100.0, low byte first
    page[0 + 33] = 0;
    logger().set_page(9, page);
    const auto list = display_poly_page_text();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->startsWith("Poly 1 # of Coefficients = 0\r"));
    // polydisp1_text is given no page and shows what this read fetched, so the read has to come
    // first.
    ASSERT_TRUE(read_pt_polynomial_page());
    const QByteArray text = polydisp1_text();
    EXPECT_TRUE(text.startsWith("Pt100\rC.......   1.000000E+02\rX.......   0.000000E+00\r"));
    EXPECT_TRUE(text.contains("\r\rPt500\rC.......   "));
    EXPECT_TRUE(text.contains("\r\rPt1000\rC.......   "));
    EXPECT_TRUE(text.endsWith("X^4...   0.000000E+00\r"));

    logger().set_page_fault(9, sim::Misbehaviour::short_reply(10));
    display().boxes.clear();
    EXPECT_FALSE(display_poly_page_text());
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_TRUE(display().boxes[0].text.startsWith("Data Too Short"));
}

} // namespace
} // namespace zelk::test
