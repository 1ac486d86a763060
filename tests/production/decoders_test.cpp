// The probe-and-mode, alarm and last-reset decoders on byte strings, and over the registry.
#include "production/decoders.h"

#include <QList>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Hand-built byte strings go through the three decoders, and the finished text is compared, so
// spacing and line ends count as much as the words. bytes() builds the records and names() stands
// in for the probe table, which leaves each expected text dependent on nothing but the arguments
// of the call. The probe and alarm tests trace single bits, while the last-reset test also changes
// the firmware version.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}

// Code 1 alone has a name, padded on both sides, to show that the decoder trims it. Any other code
// gives an empty name.
ProbeName names() {
    return [](int code) -> QByteArray { return code == 1 ? "  Temperature  " : ""; };
}

TEST(ProbeModeText, ModeFlagsOfEachChannelWithAProbe) {
    struct Case {
        int mode;
        const char* flags;
    };
    // Between them the rows separate the two halves of the byte: 15 sets the four low bits (Max,
    // Min, Avg, Pnt), 0xF0 the four high ones, and 4 sets bit 2 alone, which is Max.
    const Case cases[] = {
        {15, " LowRes ProbeIs0   PosCo NoIntRef Max     Min     Avg     Pnt    "},
        {4, " LowRes ProbeIs0   PosCo NoIntRef Max     NoMin NoAvg NoPnt"},
        {0xF0, " HiRes   ProbeNot0 NegCo IntRef     NoMax NoMin NoAvg NoPnt"},
    };
    for (const Case& c : cases) {
        const QByteArray text = probe_mode_text(bytes({1}), bytes({c.mode}), {}, {}, names());
        const QByteArray hex = QByteArray::number(c.mode, 16).toUpper().rightJustified(2, '0');
        EXPECT_EQ(text, "Channel 1  Probe 1[01hex] Temperature   Mode " +
                            QByteArray::number(c.mode) + "[" + hex + "hex]" + c.flags + "\r")
            << c.mode;
    }
}

TEST(ProbeModeText, OnlyFittedChannelsRemoteOnesNumberedFrom16) {
    // The probe code decides whether a channel is listed: code 0 drops it even when its mode byte
    // is 0xFF.
    EXPECT_EQ(probe_mode_text(QByteArray(15, '\0'), QByteArray(15, '\xFF'), QByteArray(15, '\0'),
                              {}, names()),
              "");
    // Index 14 of the remote probes is channel 16 + 14 = 30. Its code 200 must be read as
    // unsigned, and with no remote modes given its mode reads as 0.
    QByteArray rprobes(15, '\0');
    rprobes[14] = char(200);
    const QByteArray text = probe_mode_text(bytes({0, 7}), bytes({9, 1}), rprobes, {}, names());
    EXPECT_EQ(text, "Channel 2  Probe 7[07hex]    Mode 1[01hex] LowRes ProbeIs0   PosCo NoIntRef"
                    " NoMax NoMin NoAvg Pnt    \r"
                    "Channel 30  Probe 200[C8hex]    Mode 0[00hex] LowRes ProbeIs0   PosCo "
                    "NoIntRef NoMax NoMin NoAvg NoPnt\r");
}

TEST(AlarmsText, SetAndUnsetConditionsAndTheDirectionByte) {
    QByteArray alarms(24, '\0');
    // The threshold has its low byte first: E8 03 is 0x03E8 = 1000, and 00 01 below is 256.
    alarms.replace(0, 4, bytes({0xA0, 0xE8, 0x03, 0x40}));
    alarms.replace(4, 4, bytes({0x05, 0x10, 0x20, 0xC0})); // bit 7 clear: no alarm
    alarms.replace(8, 4, bytes({0x83, 0x00, 0x01, 0x80}));
    // Direction byte 5 has bits 0 and 2 set, for conditions 1 and 3.
    const QByteArray text = alarms_text(alarms, 0x05);
    const QList<QByteArray> lines = text.split('\r');
    ASSERT_EQ(lines.size(), 15); // six conditions, a blank, the byte, six, and the end
    EXPECT_EQ(lines[0], "Condition 1: A0 E8 03 40   160,232,3,64,  Ch1 Alarm2 Trigger if greater "
                        "than 1000 Set Alarm");
    EXPECT_EQ(lines[1], "Condition 2: 05 10 20 C0   5,16,32,192,  No Alarm  Clear Alarm");
    EXPECT_EQ(lines[2], "Condition 3: 83 00 01 80   131,0,1,128,  Ch4 Alarm1 Trigger if less than"
                        " 256 Set Alarm");
    EXPECT_EQ(lines[5], "Condition 6: 00 00 00 00   0,0,0,0,  No Alarm  Clear Alarm");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "Alarm Direction byte = 5 decimal");
    EXPECT_EQ(lines[8], "Condition 1 = 1 Set Alarm");
    EXPECT_EQ(lines[9], "Condition 2 = 0 Clear Alarm");
    EXPECT_EQ(lines[13], "Condition 6 = 0 Clear Alarm");
}

TEST(LastResetText, TheFirmwareChoosesTheMeanings) {
    const QByteArray older = lastreset_text(0, 3.9);
    // Version 4.0 itself already takes the newer meanings.
    const QByteArray newer = lastreset_text(0, 4.0);
    EXPECT_TRUE(older.startsWith("Last Reset\r00 Hex   (0 Dec)\rBit 0 Low   Brownout Reset\r"));
    EXPECT_TRUE(older.contains("Bit 4 Low   Watchdog Timeout OOps\r"));
    EXPECT_TRUE(older.endsWith("Bit 7 Low   Not Used\r"));
    EXPECT_TRUE(newer.contains("Bit 4 Low   Reset via a Reset Instruction\r"));
    EXPECT_TRUE(newer.endsWith("Bit 7 Low   Priority Interupts Disabled (16C Compat mode)\r"));
    // 0xA1 is 1010 0001, so bits 0, 5 and 7 are high.
    const QByteArray set = lastreset_text(0xA1, 4.2);
    EXPECT_TRUE(
        set.startsWith("Last Reset\rA1 Hex   (161 Dec)\rBit 0 Hi       No Brownout Reset\r"));
    EXPECT_TRUE(set.contains("Bit 5 Hi       Stop command sent\r"));
    EXPECT_TRUE(set.contains("Bit 7 Hi       Priority Interupts Enabled\r"));
}

} // namespace
} // namespace zelk::test
