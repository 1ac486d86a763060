// The firmware file check: what a good file gives, and every kind of damage refused with its
// line before a byte could go to a logger.
#include "production/intel_hex.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Hands the firmware file reader complete fixture files and texts put together in memory, and
// looks at the one HexCheck that comes back. A good input gives ok and a list of records in file
// order; a bad one gives the number of the offending line and a fixed problem text. Texts are
// built from record(), which computes a right checksum, and kEnd, so that each damaged case breaks
// one rule and the answer can be tied to it. The last test covers the limits of address and file
// size.
QString fixture(const char* name) {
    return qEnvironmentVariable("ZELK7_TEST_DATA") + "/production/" + name;
}

// Count 00, address 0000, type 01; the checksum is FF because 01 + FF is 100, which is zero in its
// low byte.
constexpr char kEnd[] = ":00000001FF";

// A record line with its right checksum.
QByteArray record(int count, int address, int type, const QByteArray& data) {
    QByteArray bytes;
    // The count is a parameter of its own, not data.size(), so that a test can build a record
    // whose count is wrong while its checksum is still right.
    bytes.append(char(count));
    // The address goes high byte first: 0x6FFF becomes 6F FF.
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes += data;
    quint8 sum = 0;
    for (char b : bytes)
        sum = quint8(sum + quint8(b));
    // The checksum makes all bytes add up to zero modulo 256. For 04 00 10 00 01 A2 B3 C4 the sum
    // is 22E, kept as 2E, and its negative is D2.
    bytes.append(char(quint8(-sum)));
    return ":" + bytes.toHex().toUpper();
}

TEST(IntelHex, TheTenRecordFixtureReadsRecordByRecord) {
    const HexCheck c = read_intel_hex_file(fixture("ten_records.hex"));
    ASSERT_TRUE(c.ok) << c.message().constData();
    ASSERT_EQ(c.file.records.size(), 10u);
    const HexRecord& first = c.file.records.front();
    EXPECT_EQ(first.line, 1);
    // The stored bytes are the whole record without its colon: four header bytes, 16 data bytes
    // and the checksum 78.
    EXPECT_EQ(first.bytes.toHex().toUpper(), "1000000005101B26313C47525D68737E89949FAA78");
    EXPECT_EQ(first.count(), 16);
    EXPECT_EQ(c.file.records[8].address(), 0x80);
    EXPECT_EQ(c.file.records.back().type(), kHexEndRecord);
    EXPECT_EQ(c.file.records.back().line, 10);
    // The size is that of the file on disk, digits and line ends included, not the number of data
    // bytes.
    EXPECT_EQ(c.file.size, QFile(fixture("ten_records.hex")).size());
}

TEST(IntelHex, LineEndsAndLetterCaseDoNotChangeTheBytes) {
    const QByteArray line = ":0400100001A2b3c4d2";
    for (const QByteArray& text :
         {line + "\r\n" + kEnd + "\r\n", line + "\n" + kEnd, line + "\r" + kEnd + "\r",
          "\r\n  " + line + " \r\n\r\n" + kEnd + "\r\n\r\n"}) {
        const HexCheck c = read_intel_hex(text);
        ASSERT_TRUE(c.ok) << c.message().constData();
        // Two records, however the lines end: a CR LF pair or an empty line must not add one.
        ASSERT_EQ(c.file.records.size(), 2u);
        EXPECT_EQ(c.file.records[0].bytes, QByteArray::fromHex("0400100001A2B3C4D2"));
        EXPECT_EQ(c.file.records[0].data(), QByteArray::fromHex("01A2B3C4"));
    }
}

TEST(IntelHex, DamageIsRefusedNamingItsLine) {
    const QByteArray good = record(4, 0x10, 0, QByteArray::fromHex("01A2B3C4"));
    QByteArray wrong_sum = good;
    // The right checksum is D2, so this makes it D3 and leaves every digit valid.
    wrong_sum.back() = '3';
    const QByteArray end = kEnd;
    struct Case {
        QByteArray text;
        int line;
        QByteArray problem;
    } cases[] = {
        {good + "\n" + wrong_sum + "\n" + end, 2, "the record's checksum is wrong"},
        {good + "\n" + good.mid(1) + "\n" + end, 2, "a record must begin with a colon"},
        {good + "\n" + good.chopped(1) + "\n" + end, 2,
         "the record has an odd number of hexadecimal digits"},
        {good + "\n" + good.left(9) + "G" + good.mid(10) + "\n" + end, 2,
         "the record holds a character that is no hexadecimal digit"},
        {good + "\n" + record(5, 0x10, 0, QByteArray::fromHex("01A2B3C4")) + "\n" + end, 2,
         "the record's byte count does not match its data"},
        {good + "\n:00000001\n" + end, 2, "the record is too short"},
        {record(2, 0, 4, QByteArray::fromHex("0001")) + "\n" + good + "\n" + end, 1,
         "record type 04 is not taken by the logger's boot loader"},
        {record(17, 0, 0, QByteArray(17, '\0')) + "\n" + end, 1,
         "the record holds more than 16 data bytes"},
        {record(2, 0x6FFF, 0, QByteArray::fromHex("0102")) + "\n" + end, 1,
         "the record at address 6FFF runs past the end of the logger's program memory (7000)"},
        {record(16, 0x6FF8, 0, QByteArray(16, '\x11')) + "\n" + end, 1,
         "the record at address 6FF8 runs past the end of the logger's program memory (7000)"},
        {record(1, 0x7000, 0, "\x55") + "\n" + end, 1,
         "the record's address 7000 lies outside the logger's program memory"},
        {good + "\n" + good, 2, "the file ends without its end record"},
        {good + "\n" + end + "\n" + good, 3, "the file goes on after its end record"},
        {good + "\n" + record(1, 0, 1, "\xAA") + "\n", 2, "the end record carries data"},
        {end + "\n", 0, "the file holds no program data"},
        {"", 0, "the file holds no program data"},
    };
    for (const Case& c : cases) {
        const HexCheck check = read_intel_hex(c.text);
        EXPECT_FALSE(check.ok) << c.text.constData();
        EXPECT_EQ(check.line, c.line) << c.text.constData();
        EXPECT_EQ(check.problem, c.problem) << c.text.constData();
    }
    EXPECT_EQ(read_intel_hex(cases[0].text).message(), "Line 2: the record's checksum is wrong");
}

TEST(IntelHex, TheLastBytesOfProgramMemoryAreTakenAndAFileTooLargeIsNot) {
    // One byte at 6FFF ends exactly at 7000 and still fits.
    EXPECT_TRUE(read_intel_hex(record(1, 0x6FFF, 0, "\x55") + "\n" + kEnd).ok);
    // Blanks alone would otherwise count as a file without data, so this answer shows that the
    // size is judged first.
    EXPECT_EQ(read_intel_hex(QByteArray(kMostHexFileBytes + 1, ' ')).problem,
              "the file is too large for firmware");
    EXPECT_EQ(read_intel_hex_file("/nonexistent/firmware.hex").problem,
              "the file could not be opened");
}

} // namespace
} // namespace zelk
