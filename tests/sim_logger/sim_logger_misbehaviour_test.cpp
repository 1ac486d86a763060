// Each way the simulated logger can spoil an answer, through feed/process.
#include "sim_logger.h"

#include <gtest/gtest.h>

using namespace zelk::sim;

namespace {

// Two pings and the config read, the shortest exchange here that ends in a long answer.
const QByteArray kConfigRead("XPU");
constexpr int kConfigAnswer = 3 + 259; // "xpu", page 0, checksum, trailing byte

} // namespace

TEST(SimMisbehaviour, SilenceOnOneLetterOrEverywhere) {
    SimLogger logger;
    logger.set_fault('P', Misbehaviour::silence());
    EXPECT_EQ(logger.feed("XPX"), "xx");
    logger.clear_faults();
    logger.set_global_fault(Misbehaviour::silence());
    EXPECT_EQ(logger.feed("XPUQ"), "");
    // The log still holds the two echoes from the first feed; the silenced letters added nothing
    // to it.
    EXPECT_EQ(logger.wire_log().sent(), "xx");
}

TEST(SimMisbehaviour, ShortReplyCountsTheEchoAndLastsItsTimes) {
    SimLogger logger;
    logger.set_fault('U', Misbehaviour::short_reply(259, 1)); // the echo and 258 bytes
    // The limit of 259 covers the 'U' echo but not the pings before it: 2 + 259 is 261, one short
    // of the full 262.
    EXPECT_EQ(logger.feed(kConfigRead).size(), kConfigAnswer - 1);
    EXPECT_EQ(logger.feed(kConfigRead).size(), kConfigAnswer);
}

TEST(SimMisbehaviour, CorruptChecksumIsOneOff) {
    SimLogger logger;
    const QByteArray good = logger.feed(kConfigRead);
    logger.set_global_fault(Misbehaviour::bad_checksum());
    const QByteArray bad = logger.feed(kConfigRead);
    ASSERT_EQ(bad.size(), good.size());
    // The first 259 bytes are three echoes and the 256 page bytes, so the damage is confined to
    // the checksum.
    EXPECT_EQ(bad.left(259), good.left(259));
    // The checksum follows the page, low byte first.
    const auto sum = [](const QByteArray& r) { return quint8(r[259]) | (quint8(r[260]) << 8); };
    // The mask lets a good sum of 0xFFFF wrap to 0, as a 16-bit value does.
    EXPECT_EQ(sum(bad), (sum(good) + 1) & 0xFFFF);

    SimLogger older(20);
    const QByteArray older_good = older.feed(kConfigRead);
    older.set_fault('U', Misbehaviour::bad_checksum(1)); // the pings do not use it up
    const QByteArray older_bad = older.feed(kConfigRead);
    // This family's answer is checked by the single byte at offset 107 after the three echoes, and
    // adding one wraps within 8 bits.
    EXPECT_EQ(quint8(older_bad[3 + 107]), quint8(older_good[3 + 107] + 1));
    EXPECT_EQ(older.feed(kConfigRead), older_good);
}

TEST(SimMisbehaviour, DroppedLinkHearsNothingUntilMadeAgain) {
    SimLogger logger;
    logger.set_fault('U', Misbehaviour::drop_link_after(100, 1));
    // The extra "XP" arrives after the drop, so it must show up neither in the answer nor in the
    // received log.
    const auto outputs = logger.process(kConfigRead + "XP");
    ASSERT_FALSE(outputs.empty());
    EXPECT_TRUE(outputs.back().hang_up);
    QByteArray sent;
    for (const auto& o : outputs)
        sent += o.bytes;
    // As with a short reply, the count of 100 starts at the 'U' echo, after the two ping echoes.
    EXPECT_EQ(sent.size(), 2 + 100);
    EXPECT_TRUE(logger.hung_up());
    EXPECT_EQ(logger.feed("XP"), "");
    EXPECT_EQ(logger.wire_log().received(), kConfigRead); // nothing heard after the drop

    // The logger stays deaf until link_up(); the fault had one use, so the next read is whole.
    logger.link_up();
    EXPECT_EQ(logger.feed(kConfigRead).size(), kConfigAnswer);
}

TEST(SimMisbehaviour, AnswerReplacesTheWholeExchange) {
    SimLogger logger;
    logger.set_fault('U', Misbehaviour::transporter(1));
    EXPECT_EQ(logger.feed(kConfigRead), QByteArray("xpu\xFE", 4));
    // The replacement includes the echo, so the text given has to begin with its own "u".
    logger.set_fault('U', Misbehaviour::answer_with("uBOOT", 1));
    EXPECT_EQ(logger.feed(kConfigRead), "xpuBOOT");
    // A page read still takes its three request bytes, so they are not read as commands.
    logger.set_fault('D', Misbehaviour::answer_with("?", 1));
    // The length is given because the request holds a zero byte, which would end a C string early.
    EXPECT_EQ(logger.feed(QByteArray("XPD\x55\x00\x01XP", 8)), "xp?xp");
    EXPECT_TRUE(logger.anomalies().isEmpty());
}

TEST(SimMisbehaviour, SlowReplyCarriesItsDelayForThatExchangeOnly) {
    SimLogger logger;
    logger.set_fault('U', Misbehaviour::slow(7));
    const auto outputs = logger.process(kConfigRead);
    ASSERT_EQ(outputs.size(), 2u);
    // The pings come out as a separate output with no delay; only the 'U' echo and its 259 bytes
    // carry the 7 ms.
    EXPECT_EQ(outputs[0].bytes, "xp");
    EXPECT_EQ(outputs[0].byte_delay_ms, 0);
    EXPECT_EQ(outputs[1].bytes.size(), 260);
    EXPECT_EQ(outputs[1].byte_delay_ms, 7);
}

TEST(SimMisbehaviour, LetterFaultWinsOverGlobalAndClearRestores) {
    SimLogger logger;
    logger.set_global_fault(Misbehaviour::silence());
    logger.set_fault('X', Misbehaviour::short_reply(5));
    // A limit of 5 leaves the one-byte echo of 'X' whole, while 'P' has no fault of its own and
    // falls under the global silence.
    EXPECT_EQ(logger.feed("XP"), "x");
    logger.clear_faults();
    EXPECT_EQ(logger.feed("XP"), "xp");
}
