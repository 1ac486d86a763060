// The Pager page's strings as pure functions: the layout by logger type, the SMS strings
// written and read back (both stored forms), the refusals that keep modem commands out of
// the SMS number and message, the 30-character cut, the control characters and the defaults.
#include "setup/pager_strings.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

const QByteArray kZero(1, '\0');

TEST(PagerStrings, LayoutByLoggerType) {
    EXPECT_EQ(pager_layout(true, false), PagerLayout::ThreePairs);
    EXPECT_EQ(pager_layout(true, true), PagerLayout::ThreePairs); // remote channels win
    EXPECT_EQ(pager_layout(false, true), PagerLayout::TwoPairs);
    EXPECT_EQ(pager_layout(false, false), PagerLayout::OnePair);
    EXPECT_EQ(pager_fields(PagerLayout::OnePair).boxes, 2);
    EXPECT_STREQ(pager_fields(PagerLayout::TwoPairs).fields[3], "alarmresp2");
    EXPECT_STREQ(pager_fields(PagerLayout::ThreePairs).fields[4], "alarmdial3");
}

TEST(PagerStrings, SmsStringsAndTheirReadBack) {
    EXPECT_EQ(sms_dial_string("+61400111222"), "AT\rAT+CMGS=\"+61400111222\"\r" + kZero);
    EXPECT_EQ(sms_dial_string(""), "AT\rAT+CMGS=\"\"\r" + kZero);
    EXPECT_EQ(sms_message_string("Tank high"), "Tank high\x1a" + kZero);
    // Within 30 characters: a number of 16 loses the zero byte, then the CR, then the quote.
    EXPECT_EQ(sms_dial_string("123456789012345")->size(), 30);
    EXPECT_TRUE(sms_dial_string("123456789012345")->endsWith("\"\r" + kZero));
    EXPECT_EQ(*sms_dial_string("1234567890123456"), "AT\rAT+CMGS=\"1234567890123456\"\r");
    EXPECT_EQ(*sms_dial_string("123456789012345678"), "AT\rAT+CMGS=\"123456789012345678");
    EXPECT_EQ(sms_message_string(QByteArray(28, 'm'))->right(2), "\x1a" + kZero);
    EXPECT_EQ(*sms_message_string(QByteArray(29, 'm')), QByteArray(29, 'm') + "\x1a");

    // Read back: the newer form, the older one without "AT" CR in front, and a plain string.
    const std::optional<SmsPair> newer =
        parse_sms_pair("AT\rAT+CMGS=\"+61400111222\"\r", "Tank high\x1a");
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->number, "+61400111222");
    EXPECT_EQ(newer->message, "Tank high");
    const std::optional<SmsPair> older = parse_sms_pair("AT+CMGS=\"0412\"\r", "Low\x1a tail");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->number, "0412");
    EXPECT_EQ(older->message, "Low");
    EXPECT_FALSE(parse_sms_pair("ATDT5551234\r", "Pager\x1a"));
    EXPECT_FALSE(parse_sms_pair("AT\rAT+CMGS=\"0412\"\r", "no ctrl z"));
    EXPECT_FALSE(parse_sms_pair("AT+CMGS=\"0412\"", "Low\x1a")); // no CR
    const std::optional<SmsPair> empty = parse_sms_pair("AT\rAT+CMGS=\"\"\r", "\x1a");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->number, "");
}

TEST(PagerStrings, SmsTextsThatWouldCommandTheModemAreRefused) {
    for (const QByteArray number : {"0412\"\rATD999", "04 12", "04+12", "0412;", "++61"})
        EXPECT_FALSE(sms_dial_string(number)) << number.data();
    EXPECT_TRUE(sms_dial_string("+0412"));
    EXPECT_FALSE(sms_message_string("hi\x1a"
                                    "ATD999"));
    EXPECT_TRUE(sms_message_string("two\rlines"));
}

TEST(PagerStrings, StoredStringsAndControlCharacters) {
    EXPECT_EQ(stored_pager_string("  ATDT 555\r  "), "ATDT 555\r" + kZero);
    EXPECT_EQ(stored_pager_string(QByteArray(30, 'x')), QByteArray(30, 'x')); // no zero byte
    EXPECT_EQ(stored_pager_string(QByteArray(29, 'x')), QByteArray(29, 'x') + kZero);
    // A zero byte left by an earlier write is not doubled.
    EXPECT_EQ(stored_pager_string("ATDT" + kZero), "ATDT" + kZero);
    EXPECT_EQ(add_control_character("ATDT 555   ", kDefaultPagerControl), "ATDT 555\r");
    EXPECT_EQ(add_control_character("  msg", 8), "msg\x1a");
    EXPECT_EQ(add_control_character("x", 0), "x" + kZero);
    EXPECT_STREQ(kPagerControls[size_t(kDefaultPagerControl)].name, "CR");
}

TEST(PagerStrings, DefaultsAndClear) {
    const PagerDefaults d{"ATDT", "5551234", "911"};
    PagerState one;
    one.boxes[1] = "keep";
    default_pair(one, 1, d);
    EXPECT_EQ(one.boxes[0], "ATDT5551234911");
    EXPECT_EQ(one.boxes[1], "keep"); // only the dial-out box
    PagerState three;
    three.layout = PagerLayout::ThreePairs;
    default_pair(three, 3, d);
    EXPECT_EQ(three.boxes[4], "ATDT5551234");
    EXPECT_EQ(three.boxes[5], "911");
    clear_pair(three, 3);
    EXPECT_TRUE(three.boxes[4].isEmpty() && three.boxes[5].isEmpty());
}

} // namespace
} // namespace zelk::test
