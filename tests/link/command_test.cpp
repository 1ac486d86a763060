// The command runner, the checksums, and the frames every command shares (pings, page read,
// paced page write), against the simulated logger behind the USB rig on a manual clock.
#include "app/abandon.h"
#include "app/publics.h"
#include "command_fixture.h"
#include "link/checksum.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "link/write_commands.h"
#include "link_fixture.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The sum of the bytes is taken from 65535 and sent low byte first. For "abc", 97 + 98 + 99 = 294
// and 65535 - 294 = 65241, which is 254 * 256 + 217, hence 217, 254. The 8-bit sum just wraps: 200
// + 100 + 1 = 301, less 256 is 45.
TEST(Checksum, SixteenBitIsOnesComplementLowFirstAndEightBitIsThePlainSum) {
    struct Case {
        QByteArray covered;
        QByteArray wire;
    } cases[] = {
        {QByteArray(256, '\0'), bytes({255, 255})},  {"abc", bytes({217, 254})},
        {QByteArray(256, '\xFF'), bytes({255, 0})},  {bytes({44, 1, 0}), bytes({210, 255})},
        {bytes({242, 0, 77, 0}), bytes({192, 254})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checksum16_bytes(checksum16(c.covered)), c.wire) << c.covered.toHex().data();
    EXPECT_EQ(received16(bytes({217, 254})), checksum16("abc"));
    EXPECT_EQ(checksum8(bytes({200, 100, 1})), 45);
    EXPECT_EQ(wide10(12), "        12");
    EXPECT_EQ(plain(12), "12");
}

// The runner over commands that fail as each test scripts them.
class RunnerTest : public ::testing::Test {
  protected:
    // Cuts the connection prefix off each status line by its length, without comparing it. This
    // fits because these tests have no logger connected, so the lines begin with that prefix.
    QByteArrayList messages() {
        QByteArrayList out;
        for (const QByteArray& s : app_.display().status_texts)
            out << s.mid(QByteArray("  Not Connected  ").size());
        return out;
    }
    LinkApp app_;
};

// Each failed try gets a retry line, the third included, although no fourth try follows. The
// reason changes at the third try to show that each line, and the final one, carries the reason of
// the latest failure.
TEST_F(RunnerTest, ThreeFailuresShowThreeRetryLinesThenTheFinalLine) {
    int tries = 0;
    const bool ok = command(
        [&] {
            ++tries;
            // The runner holds the port for the whole of a try and releases it at the end, as the
            // last check confirms.
            EXPECT_TRUE(app_.publics().comm_port_in_use);
            return command_fails(tries < 3 ? "Connection Not Acknowledged"
                                           : "Program Not Acknowledged");
        },
        "Downloading Configuration");
    EXPECT_FALSE(ok);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(messages(), (QByteArrayList{
                              "Downloading Configuration",
                              "Downloading Configuration...Retry  1 ~ Connection Not Acknowledged",
                              "Downloading Configuration...Retry  2 ~ Connection Not Acknowledged",
                              "Downloading Configuration...Retry  3 ~ Program Not Acknowledged",
                              "Downloading Configuration Program Not Acknowledged",
                          }));
    EXPECT_EQ(app_.publics().errormessage, "Program Not Acknowledged");
    EXPECT_FALSE(app_.publics().comm_port_in_use);
}

TEST_F(RunnerTest, SuccessAtTheSecondTryLogsOneReturnErrorAndReadsTheArgumentAnew) {
    app_.publics().statuslog = true;
    QByteArray configstring2 = "first";
    QByteArrayList seen;
    // This local function hides the real command of the same name, so no logger is needed.
    const auto CommandPutconfig2 = [&](const QByteArray& page) {
        seen << page;
        if (page == "first") {
            configstring2 = "second"; // the caller's variable changes between tries
            return command_fails("Timeout Before Transfer");
        }
        app_.publics().errormessage = "Configuration Page 2 Successful";
        return true;
    };
    // The lambda takes configstring2 by reference and passes it at each call, so the second try
    // sees "second". A copy made once would send "first" again.
    EXPECT_TRUE(command([&] { return CommandPutconfig2(configstring2); }, "Sending Alarms"));
    EXPECT_EQ(seen, (QByteArrayList{"first", "second"}));
    EXPECT_EQ(messages(), (QByteArrayList{"Sending Alarms",
                                          "Sending Alarms...Retry  1 ~ Timeout Before Transfer",
                                          "Configuration Page 2 Successful"}));
    EXPECT_EQ(app_.statuslog().count("Return Error Timeout Before Transfer"), 1);
    EXPECT_FALSE(app_.publics().comm_port_in_use);
}

// The exception is not counted as a failed try: it passes through the runner with no retry line,
// and the port is still released on the way out.
TEST_F(RunnerTest, AbandonEndsTheRunnerWithoutItsFinalLine) {
    app_.publics().comm_port_in_use = false;
    EXPECT_THROW(command([]() -> bool { throw AbandonAction{}; }, "Downloading Configuration"),
                 AbandonAction);
    EXPECT_FALSE(app_.publics().comm_port_in_use);
    EXPECT_EQ(messages(), QByteArrayList{"Downloading Configuration"});
}

// The shared frames over the simulated logger.
class FrameTest : public ::testing::Test {
  protected:
    CommandApp app_{RigKind::Usb};
    sim::SimLogger& logger() { return app_.logger(); }
};

// A command goes out in three steps, X, P and then its own letter, and each needs the answer to
// the one before. The received bytes hold no D, so the page request was held back; the message
// names the step that failed.
TEST_F(FrameTest, ALoggerThatAnswersXButNotPNeverHearsTheCommand) {
    logger().set_fault('P', sim::Misbehaviour::silence());
    EXPECT_FALSE(getpage(9));
    EXPECT_EQ(app_.publics().errormessage, "Program Not Acknowledged");
    EXPECT_FALSE(logger().wire_log().received().contains('D'));

    logger().clear_faults();
    logger().set_fault('X', sim::Misbehaviour::silence());
    EXPECT_FALSE(getpage(9));
    EXPECT_EQ(app_.publics().errormessage, "Connection Not Acknowledged");
}

TEST_F(FrameTest, PageReadSendsDPageLowHighCountAndTakesThePageAfterTheLeadingByte) {
    QByteArray page(256, '\0');
    // The 256 bytes all differ, so a page shifted by one byte or read in the wrong order would not
    // match.
    for (int i = 0; i < 256; ++i)
        page[i] = char(255 - i);
    logger().set_page(9, page);
    app_.publics().errormessage = "kept";
    const std::optional<QByteArray> got = getpage(9);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->left(256), page);
    EXPECT_EQ(got->mid(256, 2), checksum16_bytes(checksum16(page)));
    // A successful read leaves errormessage as it was, so the caller cannot tell success from it
    // and has to look at the returned value.
    EXPECT_EQ(app_.publics().errormessage, "kept");
    EXPECT_TRUE(logger().wire_log().received().endsWith(QByteArray("D") + bytes({9, 0, 1})));
}

TEST_F(FrameTest, PageReadNeedsAllOf259Bytes) {
    // The echo "d" is the leading byte the read drops; 258 bytes in all are too few.
    logger().set_fault('D', sim::Misbehaviour::short_reply(258, 1));
    EXPECT_FALSE(getpage(2));
    EXPECT_EQ(app_.publics().errormessage, "Data Too Short" + wide10(258));
    // The exact limit: 1 leading byte, 256 of the page and 2 of the checksum make 259.
    logger().set_fault('D', sim::Misbehaviour::short_reply(259, 1));
    EXPECT_TRUE(getpage(2));

    logger().set_fault('D', sim::Misbehaviour::bad_checksum(1));
    EXPECT_FALSE(getpage(2));
    // The simulated logger sends a checksum one too high. The message gives the received value
    // first, then the computed one. The cast makes 65535 + 1 wrap to 0, as a 16-bit checksum does.
    const quint16 right = checksum16(logger().page(2));
    EXPECT_EQ(app_.publics().errormessage,
              "Checksum Failed " + wide10(quint16(right + 1)) + " " + wide10(right));
}

TEST_F(FrameTest, PacedWriteWhoseXonStopsAfterTheFirstPacketFailsAtByte32) {
    // Echo, the start XON and the first packet's XON; then silence.
    logger().set_fault('L', sim::Misbehaviour::short_reply(3, 1));
    // Packets are 16 bytes long. The first is confirmed, the second goes out and brings the count
    // to 32, and the wait for its XON times out there. The command is called without the runner,
    // so this is a single try.
    EXPECT_FALSE(CommandPutconfig2(QByteArray(256, 'a')));
    EXPECT_EQ(app_.publics().errormessage, "Timeout during Transfer at Byte " + wide10(32));
    EXPECT_FALSE(app_.publics().comm_port_in_use);

    // The next try starts again with the pings and goes through.
    QByteArray page1(256, '\0');
    page1[91] = 'S';
    EXPECT_TRUE(CommandPutconfig2(page1));
    EXPECT_EQ(app_.publics().errormessage, "Configuration Page 2 Successful");
    // The simulator counts pages from 0, so configuration page 2 is its page 1.
    EXPECT_EQ(logger().page(1), page1);
    EXPECT_TRUE(app_.messages().contains("All Configuration data sent"));
}

TEST_F(FrameTest, PacedWritePausesInProportionToTheDelayAlsoBelowAMillisecond) {
    // The Diagnostic window's choices, and none: 256 pauses of delay / 10000 ms each.
    auto& clock = static_cast<ManualClock&>(current_clock());
    const auto write_time_ns = [&](qint64 delay) {
        app_.publics().delaybeforecharsend = delay;
        const qint64 before = clock.idled_ns();
        EXPECT_TRUE(CommandPutconfig2(QByteArray(256, 'c'))) << app_.publics().errormessage.data();
        return clock.idled_ns() - before;
    };
    // The write idles for other reasons too, so the time without a delay is subtracted. A delay of
    // 1 is then 100 ns for each of 256 bytes, 25600 ns in all; rounding to whole milliseconds
    // would lose it.
    const qint64 none = write_time_ns(0);
    for (const qint64 delay : {1, 1000, 10000, 100000, 1000000})
        EXPECT_EQ(write_time_ns(delay) - none, 256 * delay * 100) << delay;
}

TEST_F(FrameTest, PacedWriteReportsAMissingStartAndAShortOrWrongConfirmation) {
    // The number of reply bytes picks the stage that fails. One byte is the echo alone, with no
    // start XON. Nineteen are the echo, the start XON, 16 packet XONs (256 / 16) and one byte of
    // the two-byte checksum.
    struct Case {
        sim::Misbehaviour fault;
        QByteArray reason;
    } cases[] = {
        {sim::Misbehaviour::short_reply(1, 1), "Start of Transfer Not Received " + wide10(108)},
        {sim::Misbehaviour::short_reply(19, 1),
         "Checksum not received ~ Block length=" + wide10(1)},
        {sim::Misbehaviour::bad_checksum(1), "Checksum Failed"},
    };
    for (const Case& c : cases) {
        logger().set_fault('L', c.fault);
        EXPECT_FALSE(CommandPutconfig2(QByteArray(256, 'b')));
        EXPECT_EQ(app_.publics().errormessage, c.reason);
    }
}

} // namespace
} // namespace zelk::test
