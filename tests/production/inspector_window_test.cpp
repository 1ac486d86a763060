// The page dump and the one-text-box tools opened by name from the Diagnostic window, over the
// simulated logger on the USB cable: their captions, buttons and texts.
#include "inspectors_fixture.h"
#include "output/preview_window.h"
#include "output/report_pages.h"
#include "production/decoders.h"
#include "production/diagnostic_window.h"
#include "production/inspector_openers_ui.h"
#include "production/page_dump.h"
#include "production/page_dump_window.h"
#include "production/text_tool_window.h"
#include "production_fixture.h"
#include "shots.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace zelk::test {
namespace {

// The tests press real buttons on the Diagnostic window, find the tool that opened by its object
// name, and compare its text with the decoder functions or with stored listings. The values of
// Page are passed to button() as page numbers, so their order matters. Listings pass through
// text_box_lines() on the way into a box and text_box_bytes() on the way out, and the first and
// last tests check that this loses no byte. File choices are prepared in s().chosen before the
// click that asks for them.
enum Page { Utilities, Tables, Communications, Calibration, Development };

// Looks through the application's top-level widgets for one of class W that is visible and has
// this object name. A window that was closed but not yet deleted is passed over, and null means
// there is none.
template <class W> W* top_level(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w);
            found && found->isVisible() && w->objectName() == name)
            return found;
    return nullptr;
}

class InspectorWindowTest : public ProductionTest {
  protected:
    // The Diagnostic window opens before any logger is connected; tests that need one call
    // connect() afterwards.
    InspectorWindowTest() { diagnostic_ = open_zelk_diagnostic(); }
    // Presses the Diagnostic window's button and returns the window it opened.
    template <class W = TextToolWindow> W* open(Page page, const char* caption, const char* name) {
        QPushButton* b = diagnostic_->button(page, caption);
        EXPECT_TRUE(b && b->isEnabled()) << caption;
        // The EXPECT above only records a missing button, so this return keeps the click from
        // using a null pointer.
        if (!b) return nullptr;
        QTest::mouseClick(b, Qt::LeftButton);
        // Pending events run first, so the new window is visible when it is looked up.
        settle();
        return top_level<W>(name);
    }
    QPointer<DiagnosticWindow> diagnostic_;
};

TEST(ListingTextTest, EveryControlByteShowsAsItsSymbolAndComesBackAsItWas) {
    const struct {
        char byte;
        char16_t shown;
    } cases[] = {{'\x00', 0x2400}, {'\x01', 0x2401}, {'\x1f', 0x241F},
                 {'\x7f', 0x2421}, {'\xa0', 0x2423}, {'A', u'A'}};
    for (const auto& c : cases) {
        // The text before the byte is eight characters long, which puts the byte under test at
        // index 8.
        const QByteArray line = QByteArray("  9     ") + c.byte + "     127     7F\r";
        const QString shown = text_box_lines(line);
        EXPECT_EQ(shown.at(8), QChar(c.shown)) << int(quint8(c.byte));
        // The way back must restore the exact byte: 0x00 is shown as U+2400 and has to return as
        // 0x00, not as the symbol.
        EXPECT_EQ(text_box_bytes(shown), line) << int(quint8(c.byte));
    }
}

TEST_F(InspectorWindowTest, PageDumpReadsListsAndPrints) {
    connect();
    auto* w = open<PageDumpWindow>(Utilities, "Page Dump", "getpagehexdump");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Page Dump");
    EXPECT_FALSE(w->get_page_u()->isHidden());
    // The U button is offered for the page first shown and hides once page 2 is chosen.
    w->page()->setValue(2);
    EXPECT_TRUE(w->get_page_u()->isHidden());
    EXPECT_EQ(w->page()->maximum(), 5000);
    QTest::mouseClick(w->get_page(), Qt::LeftButton);
    const QByteArray listing = w->listing_text();
    EXPECT_TRUE(listing.startsWith("  1     A      65     41     Ch1Long\r"))
        << listing.left(80).constData();
    EXPECT_EQ(listing.count('\r'), 259);
    save_shot(w->grab(), "page_dump");

    // Only 100 bytes of the page arrive. The read must fail with a message and leave the earlier
    // listing in place.
    logger().set_page_fault(2, sim::Misbehaviour::short_reply(100));
    display().boxes.clear();
    QTest::mouseClick(w->get_page(), Qt::LeftButton);
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_TRUE(display().boxes[0].text.startsWith("Data Too Short"));
    EXPECT_EQ(display().boxes[0].title, "");
    EXPECT_EQ(w->listing_text(), listing);

    // Relative file names resolve under root_ from here on. The change holds for the whole
    // process.
    QDir::setCurrent(root_.path());
    int pages = 0;
    // The timer is set before the click, so it can fire while the preview is up. It reads the page
    // count first and then closes the preview.
    QTimer::singleShot(0, [&pages] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<reportPreview*>(top); p && p->isVisible()) {
                pages = p->listenerref()->page_count();
                p->close_button->click();
                return;
            }
        // Reached only when no visible preview was found, which tells that case apart from a wrong
        // page count.
        ADD_FAILURE() << "no preview showed";
    });
    QTest::mouseClick(w->print(), Qt::LeftButton);
    settle();
    EXPECT_GE(pages, 4);
    EXPECT_EQ(hexdump_table_lines().size(), 260);
}

TEST_F(InspectorWindowTest, DecodersShowTheRecordOnce) {
    connect();
    struct Case {
        Page page;
        const char* caption;
        const char* name;
        const char* title;
        QByteArray text;
    };
    // The expected texts are computed here, after connect(), by calling the decoders directly, and
    // each window must show the same.
    const Case cases[] = {
        {Tables, "View Probes & Modes", "show_probe_mode", "Show Probe and Mode",
         show_probe_mode_text()},
        {Calibration, "View Alarms", "show_alarms", "Show Alarms", show_alarms_text()},
        {Calibration, "View Last Reset", "show_lastreset", "Show Last Reset",
         show_lastreset_text()},
    };
    for (const Case& c : cases) {
        auto* w = open(c.page, c.caption, c.name);
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(w->windowTitle(), c.title);
        // Two empty texts would also be equal, so this keeps the comparison below from passing on
        // nothing.
        EXPECT_FALSE(c.text.isEmpty());
        EXPECT_EQ(w->text(), c.text);
        w->close();
    }
    EXPECT_TRUE(show_probe_mode_text().startsWith("Channel 1  Probe 1[01hex]"));
}

TEST_F(InspectorWindowTest, LogViewAndTheCloneListTheChosenImage) {
    connect();
    // This is the answer the file dialog will give, so it has to be in place before Select Log
    // File is pressed.
    s().chosen = {production_data("type60.log")};
    auto* view = open(Tables, "View Log File", "logview");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), "LogView");
    EXPECT_TRUE(view->windowFlags() & Qt::WindowStaysOnTopHint);
    QTest::mouseClick(view->button("Select Log File"), Qt::LeftButton);
    // The stored listing is converted in the same way as the box contents, because control bytes
    // appear there as symbols.
    const QString expected = text_box_lines(production_bytes("type60_logview.txt"));
    EXPECT_EQ(view->text_box()->toPlainText(), expected);
    save_shot(view->grab(), "logview");
    EXPECT_EQ(s().requests.back().extensions, QStringList{"log"});

    s().chosen = {production_data("type60.log")};
    auto* clone = open(Utilities, "Clone Page 0 from Log", "clone_page0_from_log");
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->windowTitle(), "Clone Page 0 from a Log File");
    QTest::mouseClick(clone->button("Select Log File"), Qt::LeftButton);
    EXPECT_EQ(clone->text_box()->toPlainText(), expected);
    QTest::mouseClick(clone->button("Clone Page 0 to connected logger"), Qt::LeftButton);
    // Exactly one page is written, and it is page 0.
    EXPECT_EQ(logger().pages_written(), QList<int>{0});
    EXPECT_EQ(display().boxes.back().text, "Page 0 Write OK\rPage 0 has been cloned");
}

// A file listed after a whole one that ends inside its page 0 leaves nothing to send: never
// the page of the file listed before.
TEST_F(InspectorWindowTest, TheCloneSendsNothingAfterAFileThatEndsInsidePageZero) {
    connect();
    const QByteArray whole = production_bytes("type100_short.log");
    // Page 0 begins 8 bytes after the first "-\r\n". If that mark is missing, indexOf gives -1 and
    // the sum is 10, which the next line rejects.
    const qsizetype page0 = whole.indexOf("-\r\n") + 3 + 8;
    ASSERT_GT(page0, 11);
    QFile cut(root_.path() + "/type100_cut.log");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Keeps everything before page 0 and its first 100 bytes, the number the message must name.
    cut.write(whole.left(page0 + 100));
    // Closing flushes the bytes to disk before the window reads the file.
    cut.close();

    auto* clone = open(Utilities, "Clone Page 0 from Log", "clone_page0_from_log");
    ASSERT_TRUE(clone);
    // A whole file is listed first, so that there is an earlier page 0 which could be sent by
    // mistake.
    s().chosen = {production_data("type60.log")};
    QTest::mouseClick(clone->button("Select Log File"), Qt::LeftButton);
    const QString first = clone->text_box()->toPlainText();
    s().chosen = {cut.fileName()};
    QTest::mouseClick(clone->button("Select Log File"), Qt::LeftButton);
    EXPECT_NE(clone->text_box()->toPlainText(), first); // the cut file is listed
    logger().clear_wire_log();
    display().boxes.clear();
    QTest::mouseClick(clone->button("Clone Page 0 to connected logger"), Qt::LeftButton);
    ASSERT_EQ(display().boxes.size(), 1u);
    EXPECT_EQ(display().boxes[0].text, "The Log File type100_cut.log ends 100 bytes into page 0: "
                                       "there is no whole page 0 to clone");
    EXPECT_EQ(display().boxes[0].title, "Clone page 0");
    EXPECT_EQ(display().boxes[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(logger().pages_written().isEmpty());
    // Not even a read request goes out: the refusal comes before any contact with the logger.
    EXPECT_TRUE(logger().wire_log().received().isEmpty());

    // A whole page chosen again is sent.
    s().chosen = {production_data("type60.log")};
    QTest::mouseClick(clone->button("Select Log File"), Qt::LeftButton);
    QTest::mouseClick(clone->button("Clone Page 0 to connected logger"), Qt::LeftButton);
    EXPECT_EQ(logger().pages_written(), QList<int>{0});
}

TEST_F(InspectorWindowTest, BufferViewersAddToTheirTextAtEachPress) {
    auto* raw = open(Tables, "View Raw data", "raw_data_viewer");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->windowTitle(), "Raw Data Viewer");
    QTest::mouseClick(raw->button("Process Raw_Data"), Qt::LeftButton);
    QTest::mouseClick(raw->button("Process Raw_Data"), Qt::LeftButton);
    // Forty lines are two presses of twenty, so the second press added to the text and did not
    // replace it.
    EXPECT_EQ(raw->text().count("Blank (type not C)"), 40);
    auto* pages = open(Tables, "Download Array Viewer", "adownloadarray_viewer");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->windowTitle(), "aDownloadPages Viewer");
    QTest::mouseClick(pages->button("Process aDownloadPages"), Qt::LeftButton);
    EXPECT_EQ(pages->text(), "aDownloadPages(1)   = Raw Data(none)\r");
    auto* form = open(Development, "Zelk7DS testing", "zelkds");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Form1");
    for (const char* caption : {"Open Zelk7DS File", "Save Zelk7DS File", "Create My Zelk Data",
                                "Set Default to My Zelk Data"})
        EXPECT_TRUE(form->button(caption)) << caption;
}

TEST_F(InspectorWindowTest, PolynomialDisplaysReadPageNine) {
    connect();
    QByteArray page(256, '\0');
    page[0] = 1;
    // The bytes 00 00 C8 42 are the 32-bit float 100, low byte first. The length 4 is given
    // because the leading zero would otherwise end the string.
    page.replace(1, 4, QByteArray("\x00\x00\xC8\x42", 4));
    // The page must be in place before the window opens, because its text is checked without
    // pressing a button.
    logger().set_page(9, page);
    auto* poly = open(Communications, "Display Poly Page", "display_poly_page");
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->windowTitle(), "Display Polynomial  Page");
    EXPECT_TRUE(poly->text().startsWith("Poly 1 # of Coefficients = 1\r100\rPoly 2"));
    QTest::mouseClick(poly->button("EXIT"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(top_level<TextToolWindow>("display_poly_page"));
    auto* pt = open(Calibration, "View Pt Polynomial Page", "polydisp1");
    ASSERT_TRUE(pt);
    EXPECT_EQ(pt->windowTitle(), "Poly Display");
    EXPECT_TRUE(pt->text().startsWith("Pt100\rC.......   "));
}

// What a listing shows is what it prints: every byte but the line ends comes back from the box.
TEST(TextToolWindow, EveryByteOfAListingComesBackFromTheTextBox) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') all += char(b);
    TextToolWindow w("test", "Test");
    // One line ends in \r and the other in \r\n. Both come back as a plain \r, so the kind of line
    // end is not kept.
    w.set_text(all + "\r" + all + "\r\n");
    EXPECT_EQ(w.text(), all + "\r" + all + "\r");
}

} // namespace
} // namespace zelk::test
