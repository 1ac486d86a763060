// The log file inspectors over fixture images: the listings against the golden files built
// from the page layouts, the short and the refused files, and their messages.
#include "app/publics.h"
#include "app/status_message.h"
#include "inspectors_fixture.h"
#include "logger_tools_fixture.h"
#include "production/log_inspectors.h"
#include "production/page_dump.h"

namespace zelk::test {
namespace {

// The first 10 bytes of page 1 of the fixtures.
QByteArray page1_start() {
    // Runs fixture images through the two log inspectors at two levels. The parse functions take
    // bytes and return a listing, which is compared with golden files or searched for single
    // headings. The select functions take a path and work through the started App, so their tests
    // also look at the message boxes, the status lines and the shared publics. An empty result
    // from a select call can mean a refusal with a box or, for an older image in the log view,
    // simply nothing to show.
    return production_bytes("page1.bin").left(10);
}

TEST(LogInspectors, ListingsOfTheFixtureImagesMatchTheirGoldenFiles) {
    struct Case {
        const char* image;
        const char* logview;
        const char* showlog;
    };
    const Case cases[] = {
        {"type60.log", "type60_logview.txt", "type60_showlog.txt"},
        {"type100_short.log", "type100_logview.txt", "type100_showlog.txt"},
    };
    for (const Case& c : cases) {
        const QByteArray image = production_bytes(c.image);
        // A file that cannot be opened reads as an empty array. Without this stop, a missing image
        // could be compared with a missing golden file and pass.
        ASSERT_FALSE(image.isEmpty()) << c.image;
        const LogViewParse view = logview_parse(image);
        EXPECT_EQ(view.kind, LogKind::Version3);
        EXPECT_EQ(view.text, production_bytes(c.logview)) << c.image;
        const ShowLogParse show = showlog_parse(image);
        EXPECT_EQ(show.text, production_bytes(c.showlog)) << c.image;
    }
}

TEST(LogInspectors, SummaryPagesAndSerialNumbers) {
    const QByteArray text = logview_parse(production_bytes("type60.log")).text;
    // The line end before the heading is part of the check: Page 3 follows a bare carriage return,
    // while Page 20 must follow a full CR LF.
    EXPECT_TRUE(text.contains("\rPage 3   "));
    EXPECT_TRUE(text.endsWith("\r\n") && text.contains("\r\nPage 20   "));
    EXPECT_FALSE(text.contains("Page 21"));
    const QByteArray wide = logview_parse(production_bytes("type100_short.log")).text;
    EXPECT_FALSE(wide.contains("\rPage 3   "));
    EXPECT_TRUE(wide.contains("\rPage 10   "));
    EXPECT_TRUE(wide.contains("Serial Number: 12345678\r\n"));
    // The last page is cut to 100 bytes: its summary still has 16 values.
    EXPECT_TRUE(wide.endsWith("Page 12   " + QByteArray(" 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, "
                                                        "94, 95, 96, 97, 98, 99\r\n")));
    // A file that ends inside page 1 lists what it has and no more.
    const QByteArray whole = production_bytes("type60.log");
    // Each turn moves body past one CR LF, so after three turns it is the offset of the first byte
    // behind the three text lines.
    qsizetype body = 0;
    for (int line = 0; line < 3; ++line)
        body = whole.indexOf("\r\n", body) + 2;
    // The cut leaves 10 bytes of page 1, the same ones page1_start() returns. The listing must
    // dump just these and then end on the bare heading of page 2.
    const QByteArray cut = logview_parse(whole.left(body + 8 + 256 + 10)).text;
    EXPECT_TRUE(cut.endsWith("Page 1 (2nd Configuration)\r" +
                             hexdump_listing(page1_start(), PageNaming{1, true}) +
                             "Page 2 (1st Calibration)\r"));
}

TEST(LogInspectors, KindsOfFirstLine) {
    EXPECT_EQ(log_kind("DATALOGGER v3.0 W3 DATAFILE:"), LogKind::Version3);
    EXPECT_EQ(log_kind("DATALOGGER v2.0 KW DATAFILE:"), LogKind::Version2);
    // The minor version counts too: v2.0 is taken and v2.1 is not.
    EXPECT_EQ(log_kind("DATALOGGER v2.1"), LogKind::NotSupported);
    EXPECT_EQ(log_kind(""), LogKind::NotSupported);
    EXPECT_EQ(log_load_failure_text().count('\r'), 11);
}

// Gives the tests that need an App, a display and publics their own suite; GoogleTest does not
// allow TEST and TEST_F to share one suite name.
class LogInspectorsTest : public LoggerToolsTest {};

TEST_F(LogInspectorsTest, RefusedAndUnreadableFilesShowTheirMessages) {
    struct Case {
        QString path;
        bool showlog;
        const char* text;
        const char* title;
    };
    // Kept in a variable because the cases hold constData() pointers into it, which must stay
    // valid until the loop is done.
    const QByteArray failure = log_load_failure_text();
    const Case cases[] = {
        {"", false, "Could not Open File", "Open failed"},
        {"", true, "Could not access file", "Open Log File"},
        {production_data("not_a_log.log"), false, failure.constData(), "Load Failed"},
        {production_data("not_a_log.log"), true, failure.constData(), "Load Failed"},
        {production_data("older_empty.log"), true, "End of File Found before any Data was Loaded",
         "Load Failed"},
    };
    for (const Case& c : cases) {
        // Boxes and status lines pile up over calls, so both are emptied to make the count of one
        // below belong to this case alone.
        display().boxes.clear();
        display().status_texts.clear();
        const auto text = c.showlog ? showlog_select(c.path) : logview_select(c.path);
        EXPECT_FALSE(text);
        ASSERT_EQ(display().boxes.size(), 1u) << c.text;
        EXPECT_EQ(display().boxes[0].text, c.text);
        EXPECT_EQ(display().boxes[0].title, c.title);
        EXPECT_EQ(display().boxes[0].icon, MessageIcon::Warning);
        // For an empty path only the box is checked in the log view; the other inspector must
        // leave a "Load Failed" status line as well.
        if (c.path.isEmpty() && !c.showlog) continue;
        ASSERT_FALSE(display().status_texts.empty());
        EXPECT_TRUE(display().status_texts.back().endsWith("Load Failed"));
    }
}

TEST_F(LogInspectorsTest, AnOlderImageIsAcceptedByLogViewWithoutOutput) {
    display().boxes.clear();
    // No text and no box together: the file is accepted, yet there is no listing. The same file
    // does give a summary in the call below.
    EXPECT_FALSE(logview_select(production_data("older.log")));
    EXPECT_TRUE(display().boxes.empty());
    const auto summary = showlog_select(production_data("older.log"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->contains("Bytes of Data: 50\r\n"));
    EXPECT_TRUE(display().status_texts.back().endsWith("Load OK"));
}

TEST_F(LogInspectorsTest, ShowLogReportsItsProgressAndLeavesTheBuffersAlone) {
    // A copy taken before the call, to show afterwards that the inspector did not load the file
    // into the shared buffers.
    const std::vector<QByteArray> raw = publics().raw_data;
    const auto summary = showlog_select(production_data("type60.log"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, production_bytes("type60_showlog.txt"));
    bool progress = false;
    // The progress line is overtaken by later status lines, so the whole history is searched and
    // not just its last entry.
    for (const QByteArray& s : display().status_texts)
        progress |= s.endsWith("Loading data From File       5888");
    EXPECT_TRUE(progress);
    EXPECT_EQ(publics().raw_data, raw);
    EXPECT_EQ(publics().waitwindowmesg, "Clear");
}

} // namespace
} // namespace zelk::test
