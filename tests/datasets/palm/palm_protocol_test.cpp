// The Palm transporter's request texts and reply layouts.
#include "datasets/palm/palm_import.h"
#include "datasets/palm/palm_protocol.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Checks the text and page functions of the Palm dialogue on literal input, with no device, window
// or file behind them. The first tests build requests and take replies apart by fixed columns; the
// last two use the type byte of page 0 to decide how many set-up pages a logger needs. Each test
// stands alone and shares no state.
TEST(PalmProtocol, ListReplySplitsBetweenAsterisks) {
    const struct {
        QByteArray reply;
        QByteArrayList names;
    } cases[] = {
        {"*", {}},
        {"", {}},
        {"no asterisk", {}},
        {"*a*", {"a"}},
        {"x*a*b*y", {"a", "b"}},
        {"**", {""}},
        {"*Site 1*Site 2*", {"Site 1", "Site 2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_fat(c.reply), c.names) << c.reply.data();
    // By the rule above, 5000 asterisks would enclose 4999 empty names, so the size shows that the
    // list is cut at the limit.
    EXPECT_EQ(split_fat(QByteArray(5000, '*')).size(), kPalmMaxDatasets);
}

TEST(PalmProtocol, RequestsArePaddedToTheirFields) {
    // The ten-character command word is followed by a name field of 23: five letters and 18
    // blanks. "Open Data " has a field of 24, hence 19 blanks.
    EXPECT_EQ(get_file_request("abcde"), "Get File  abcde" + QByteArray(18, ' '));
    EXPECT_EQ(get_file_request("abcde").size(), 33);
    EXPECT_EQ(open_data_request("abcde"), "Open Data abcde" + QByteArray(19, ' '));
    EXPECT_EQ(open_data_request("abcde").size(), 34);
    // The page number fills six characters, so "12" takes four blanks and "8200" two.
    EXPECT_EQ(get_data_request(12), "Get Data  12    ");
    EXPECT_EQ(get_data_request(8200), "Get Data  8200  ");
    EXPECT_EQ(palm_word("Get Ver"), "Get Ver   ");
    EXPECT_EQ(palm_word("Close Data"), "Close Data");
    EXPECT_EQ(palm_word("Breaklink"), "Breaklink ");
    // A name longer than the field goes without blanks.
    const QByteArray longer(30, 'n');
    EXPECT_EQ(get_file_request(longer), "Get File  " + longer);
    EXPECT_EQ(open_data_request(longer), "Open Data " + longer);
}

TEST(PalmProtocol, FileReplyFields) {
    // The two texts keep their padding to ten characters. The numbers skip leading blanks and end
    // at the first other character, so "3 trips" gives 3.
    const PalmFileInfo full = parse_file_reply("ZN-60     0001234     20        3 trips   ");
    EXPECT_EQ(full.logtypetxt, "ZN-60     ");
    EXPECT_EQ(full.serialtxt, "0001234   ");
    EXPECT_EQ(full.samples, 20);
    EXPECT_EQ(full.trips, 3);
    // A short reply leaves the texts short and the numbers 0.
    const PalmFileInfo cut = parse_file_reply("ZN-60     00012");
    EXPECT_EQ(cut.serialtxt, "00012");
    EXPECT_EQ(cut.samples, 0);
    EXPECT_EQ(cut.trips, 0);
    EXPECT_EQ(parse_file_reply("").logtypetxt, "");
    EXPECT_EQ(leading_number("  42abc"), 42);
    EXPECT_EQ(leading_number("x42"), 0);
    EXPECT_EQ(leading_number("123456789012345"), 1234567890); // ten digits at most
}

TEST(PalmProtocol, OpenReplyGivesTheLastPage) {
    EXPECT_EQ(parse_open_reply("127   8000      "), 127);
    EXPECT_EQ(parse_open_reply("  12  "), 12);
    EXPECT_EQ(parse_open_reply(""), std::nullopt);
    // Only the first six characters count as the page count; the 8000 in the next field must not
    // stand in for it.
    EXPECT_EQ(parse_open_reply("      8000      "), std::nullopt); // no page count
    EXPECT_EQ(parse_open_reply("abc"), std::nullopt);
}

TEST(PalmPages, CalibrationEndAndBadSampleCount) {
    EXPECT_EQ(last_calibration_page(60), 2);
    EXPECT_EQ(last_calibration_page(99), 2);
    // Type 100 is the border: 99 still ends its calibration at page 2, while 100 has seven more
    // pages.
    EXPECT_EQ(last_calibration_page(100), 9);
    EXPECT_EQ(last_calibration_page(120), 9);
    QByteArray page0(256, '\0');
    page0[131] = 0x05;
    page0[132] = 0x01;
    page0[133] = 0x02;
    // Low byte first: 5 + 1 * 256 + 2 * 65536 = 131333.
    EXPECT_EQ(bad_sample_count(page0), 0x020105);
    // 133 bytes end at index 132, before the high byte, and a partial count is not returned.
    EXPECT_EQ(bad_sample_count(page0.left(133)), 0);
}

TEST(PalmPages, SetupPagesMustAllBeHeld) {
    LoggerPages pages;
    EXPECT_FALSE(pages.put(-1, QByteArray(256, 'x')));
    EXPECT_FALSE(pages.put(8201, QByteArray(256, 'x')));
    QByteArray p0(256, '\0');
    // Byte 0 of page 0 is the logger type. Type 120 needs pages 0 to 9 before the set-up is whole.
    p0[0] = char(120);
    pages.put(0, p0);
    for (int p = 2; p <= 9; ++p)
        pages.put(p, QByteArray(256, 'c'));
    EXPECT_FALSE(pages.has_setup_pages()); // page 1 never came
    pages.put(1, QByteArray(256, 'u'));
    EXPECT_TRUE(pages.has_setup_pages());
    EXPECT_EQ(pages.config.size(), 512);
    EXPECT_EQ(pages.config.mid(256), QByteArray(256, 'u'));
    EXPECT_TRUE(pages.put(8200, QByteArray(256, 'e')));
    EXPECT_EQ(pages.last_page, 8200);
    // Page n lies at index n - 1, and 8200 is the highest page accepted.
    EXPECT_EQ(pages.pages[8199], QByteArray(256, 'e'));
}

} // namespace
} // namespace zelk::test
