// The simulated logger's answers, byte by byte, without a transport.
#include "sim_logger.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace zelk::sim;
using zelk::test::bytes;

namespace {

// Multiplier 7 is odd, so the 256 bytes of a page are all different, and a shifted or swapped byte
// shows. The seed is the first byte (modulo 256), which tells pages apart.
QByteArray pattern_page(int seed) {
    QByteArray p(kPageSize, '\0');
    for (int i = 0; i < kPageSize; ++i)
        p[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return p;
}

// Makes one feed call per byte and joins the answers, so a command passes only if the logger keeps
// its state between calls.
QByteArray feed_bytewise(SimLogger& logger, const QByteArray& in) {
    QByteArray out;
    for (char c : in)
        out += logger.feed(QByteArray(1, c));
    return out;
}

} // namespace

TEST(SimChecksum, SixteenBitIsOnesComplementLowByteFirst) {
    struct Case {
        QByteArray covered;
        QByteArray wire;
    } cases[] = {
        {QByteArray(256, '\0'), bytes({255, 255})},
        {QByteArray("abc"), bytes({217, 254})},
        {QByteArray(256, '\xFF'), bytes({255, 0})},
        {bytes({44, 1, 0}), bytes({210, 255})}, // serial number 300
    };
    // The wire value is 65535 minus the byte sum. For "abc" the sum is 294, and 65535 - 294 =
    // 65241 = 254 x 256 + 217, sent as 217, 254.
    for (const auto& c : cases)
        EXPECT_EQ(checksum16_bytes(checksum16(c.covered)), c.wire) << c.covered.toHex().constData();
    // The 8-bit form is the plain sum modulo 256, not its complement: 301 - 256 = 45.
    EXPECT_EQ(checksum8(bytes({200, 100, 1})), 45);
}

TEST(SimPing, EveryUpperCaseLetterIsEchoedInLowerCase) {
    SimLogger logger;
    EXPECT_EQ(logger.feed("X"), "x");
    EXPECT_EQ(logger.feed("P"), "p");
    EXPECT_EQ(logger.feed("Q"), "q"); // no command behind it: a plain ping
    EXPECT_EQ(feed_bytewise(logger, "XP"), "xp");
    EXPECT_TRUE(logger.anomalies().isEmpty());

    EXPECT_EQ(logger.feed("x1"), ""); // not a letter the logger answers
    // One anomaly for each of the two refused bytes; the list was still empty before them.
    EXPECT_EQ(logger.anomalies().size(), 2);
}

TEST(SimPing, XIsAnsweredWithAUntilTheQuirkIsUsedUp) {
    SimLogger logger;
    // The count of 2 is used up by "X" alone, so the "P" fed first leaves both "a" answers to
    // come.
    logger.set_x_answers_a(2);
    EXPECT_EQ(logger.feed("P"), "p"); // only "X" is concerned
    EXPECT_EQ(logger.feed("X"), "a");
    EXPECT_EQ(logger.feed("X"), "a");
    EXPECT_EQ(logger.feed("X"), "x");
    EXPECT_EQ(logger.feed("XPU").left(3), "xpu");
}

TEST(SimConfigRead, NewTypeAnswersPage0ChecksumAndTrailingByte) {
    SimLogger logger(60);
    QByteArray page0 = pattern_page(3);
    page0[0] = 60;
    logger.set_page(0, page0);
    logger.set_page(1, pattern_page(9));

    const QByteArray reply = feed_bytewise(logger, "XPU");
    // Three echoes, then 256 page bytes, two checksum bytes and the trailing byte. Page 1 belongs
    // to the 512-byte image but is not part of this answer.
    ASSERT_EQ(reply.size(), 3 + 259);
    EXPECT_EQ(reply.left(3), "xpu");
    EXPECT_EQ(reply.mid(3, 256), page0);
    EXPECT_EQ(reply.mid(259, 2), checksum16_bytes(checksum16(page0)));
    EXPECT_EQ(reply.at(261), kTrailingByte);
    EXPECT_EQ(logger.config_image().size(), 512);
}

TEST(SimConfigRead, OlderTypesAnswerTheirImageWithAnEightBitChecksum) {
    struct Case {
        int type;
        int length;
    } cases[] = {{20, 109}, {17, 109}, {5, 99}, {22, 99}};
    for (const auto& c : cases) {
        SimLogger logger(c.type);
        QByteArray image = pattern_page(c.type).left(c.length);
        image[0] = static_cast<char>(c.type);
        image[c.length - 1] = '\x5A'; // closing byte, sent as stored
        logger.set_config_image(image);

        const QByteArray reply = logger.feed("XPU").mid(3);
        ASSERT_EQ(reply.size(), c.length) << c.type;
        EXPECT_EQ(reply.left(c.length - 2), image.left(c.length - 2));
        // The check byte takes the place of whatever the image holds there. With 109 bytes, 0 to
        // 106 are summed, 107 carries the sum and 108 is the closing byte.
        EXPECT_EQ(quint8(reply.at(c.length - 2)), checksum8(image.left(c.length - 2))) << c.type;
        EXPECT_EQ(reply.at(c.length - 1), '\x5A');
    }
}

TEST(SimConfigRead, CommandsNeedXThenP) {
    SimLogger logger;
    EXPECT_EQ(logger.feed("U"), "");
    EXPECT_EQ(logger.feed("PU"), "p");
    EXPECT_EQ(logger.feed("XU"), "x");
    // One anomaly for each refused "U": without any ping, without "X" before the "P", and without
    // "P".
    EXPECT_EQ(logger.anomalies().size(), 3);
    // Four pings are echoed; the 260 are the echo of "U" and the 259 bytes of page 0, checksum and
    // trailing byte.
    EXPECT_EQ(logger.feed("XXPPU").size(), 4 + 260); // repeated pings still count

    logger.set_require_ping_sequence(false);
    EXPECT_EQ(logger.feed("U").size(), 260);
}

TEST(SimPageRead, AnswersAfterItsThreeRequestBytes) {
    SimLogger logger;
    logger.set_page(9, pattern_page(1));
    EXPECT_EQ(logger.feed("XPD"), "xpd");
    // The request is page low byte, page high byte, page count. Nothing may be answered until the
    // count is in.
    EXPECT_EQ(logger.feed(bytes({9})), "");
    EXPECT_EQ(logger.feed(bytes({0})), "");
    const QByteArray reply = logger.feed(bytes({1}));
    ASSERT_EQ(reply.size(), 259);
    EXPECT_EQ(reply.left(256), pattern_page(1));
    EXPECT_EQ(reply.mid(256, 2), checksum16_bytes(checksum16(pattern_page(1))));
    EXPECT_EQ(reply.at(258), kTrailingByte);
}

TEST(SimPageRead, BlocksSpanPagesAndMemoryEndsErased) {
    SimLogger logger;
    logger.set_memory_pages(128);
    logger.set_page(126, pattern_page(126));
    logger.set_page(127, pattern_page(127));
    logger.set_page(128, pattern_page(128)); // beyond memory: never served

    const QByteArray reply = logger.feed(QByteArray("XPD") + bytes({126, 0, 3})).mid(3);
    // A block carries one checksum over all its pages, not one per page, hence 768 + 3 bytes.
    ASSERT_EQ(reply.size(), 3 * 256 + 3);
    // With 128 pages the last valid one is 127, so the third page of the block reads as erased
    // although page 128 was set, and the request is noted as one anomaly.
    const QByteArray pages = pattern_page(126) + pattern_page(127) + QByteArray(256, kErasedByte);
    EXPECT_EQ(reply.left(768), pages);
    EXPECT_EQ(reply.mid(768, 2), checksum16_bytes(checksum16(pages)));
    EXPECT_EQ(logger.anomalies().size(), 1);

    // A page number above 255 travels low byte first.
    logger.set_memory_pages(1024);
    // Page 258 = 2 + 256 x 1 can be served only because memory was enlarged first.
    logger.set_page(0x0102, pattern_page(5));
    EXPECT_EQ(logger.feed(QByteArray("XPD") + bytes({0x02, 0x01, 1})).mid(3, 256), pattern_page(5));
}

TEST(SimPageRead, ARequestLeftUnfinishedIsForgotten) {
    SimLogger logger;
    qint64 now = 1000;
    // The clock reads the local variable by reference, so adding to it moves the logger's time
    // without waiting.
    logger.set_clock([&now] { return now; });
    EXPECT_EQ(logger.feed(QByteArray("XPD") + bytes({9})), "xpd");
    // Two request bytes are still due here. Before the time-out "X" would count as one of them, so
    // the time must pass the limit first.
    now += kParameterTimeoutMs + 1;
    EXPECT_EQ(logger.feed("X"), "x"); // a new ping, not the page's high byte
    ASSERT_EQ(logger.anomalies().size(), 1);
    EXPECT_TRUE(logger.anomalies().first().contains("abandoned"));
}

TEST(SimRealtime, FramesTheBodyTheTestGives) {
    SimLogger logger(60);
    const QByteArray body = SimLogger::realtime_body(5000, {100, 200, 300}, 0x04);
    // Four bytes of sample count, two per channel and one status byte, low byte first: 5000 =
    // 0x1388 gives 88 13 00 00, and 300 = 0x012C gives 2C 01.
    ASSERT_EQ(body, bytes({0x88, 0x13, 0, 0, 100, 0, 200, 0, 0x2C, 0x01, 0x04}));
    logger.set_realtime_body(body);
    const QByteArray reply = logger.feed("XPR");
    ASSERT_EQ(reply.size(), 3 + 14); // 2 x 3 channels + 8
    EXPECT_EQ(reply.mid(3, 11), body);
    EXPECT_EQ(reply.mid(14, 2), checksum16_bytes(checksum16(body)));

    SimLogger older(20);
    older.set_realtime_body(bytes({1, 2, 3, 4}));
    // Type 20 closes with a one-byte sum, 1 + 2 + 3 + 4 = 10, in place of the two-byte checksum.
    EXPECT_EQ(older.feed("XPR"), QByteArray("xpr") + bytes({1, 2, 3, 4, 10, kTrailingByte}));
}

TEST(SimRealtime, UnsetBodyFollowsPage0Probes) {
    SimLogger logger(60);
    QByteArray page0 = logger.page(0);
    page0[8] = 7;                          // samples stored
    // Channel n has its probe at byte 31 + n. Channels 3 and 4 stay without one and take no room
    // in the answer.
    page0[32] = page0[33] = page0[36] = 1; // probes on channels 1, 2 and 5
    page0[120] = 2;                        // alarm status
    logger.set_page(0, page0);
    const QByteArray reply = logger.feed("XPR").mid(3);
    ASSERT_EQ(reply.size(), 14);
    // Sample count 7 in four bytes, three channels of value 0 in two bytes each, then alarm status
    // 2.
    EXPECT_EQ(reply.left(11), bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
}

TEST(SimStop, StopsOnlyWithTheGuard) {
    SimLogger logger;
    // "T" and the guard are not echoed; the closing "f" comes only once the guard has matched.
    EXPECT_EQ(feed_bytewise(logger, QByteArray("XPST") + kDefaultStopGuard), "xpsf");
    EXPECT_FALSE(logger.logging());
    EXPECT_EQ(logger.stop_count(), 1);

    // The first stop ended logging, so it is switched on again; otherwise the check after the
    // wrong guard would prove nothing.
    logger.set_logging(true);
    EXPECT_EQ(logger.feed("XPST999"), "xps");
    EXPECT_TRUE(logger.logging());
    EXPECT_TRUE(logger.anomalies().last().contains("guard"));

    logger.set_stop_guard("042");
    EXPECT_EQ(logger.feed("XPST042"), "xpsf");
    // The refused stop was not counted.
    EXPECT_EQ(logger.stop_count(), 2);
}

TEST(SimWireLog, RecordsBothDirectionsInOrder) {
    SimLogger logger;
    logger.feed("XP");
    logger.feed("Y"); // a letter without a command: a plain ping
    // The link drops before a single answer byte, so "Q" (51) is logged as received without an
    // answer, and the "X" behind it is not logged at all.
    logger.set_fault('Q', Misbehaviour::drop_link_after(0));
    logger.feed("QX");
    EXPECT_EQ(logger.wire_log().to_text().toStdString(),
              "> 58\n< 78\n> 50\n< 70\n> 59\n< 79\n> 51\n-- hang up\n");
    EXPECT_EQ(logger.wire_log().received(), "XPYQ");
    EXPECT_EQ(logger.wire_log().sent(), "xpy");
}

TEST(SimMemory, RingWritesFoldPastTheLastDataPage) {
    SimLogger logger;
    // Ring addresses count from 1 and the ring holds 32000 bytes. "ab" fills 31999 and 32000, the
    // end of page 127; "cd" goes on at the start of page 3.
    logger.write_ring(3, 125, 125 * 256 - 1, "abcd");
    EXPECT_EQ(logger.page(127).mid(254, 2), "ab");
    EXPECT_EQ(logger.page(3).left(2), "cd");
    EXPECT_EQ(logger.page(3).at(2), kErasedByte);
}
