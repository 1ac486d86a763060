/*
 * Pins the conversions between numbers and raw bytes: integer readers and writers that put the low
 * byte first, one reader that puts the high byte first, and a pair that turns doubles into 32-bit
 * float patterns and back. The float tests chain both groups, bytes through StringToInt into
 * getfloat and makefloat through IntToStr4 into bytes, so a broken integer codec fails them as
 * well.
 */
#include "logger_model/codecs.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zelk {
namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

TEST(Codecs, IntegerReaders) {
    EXPECT_EQ(StringToInt(""), 0);
    // Low byte first gives 1 + 2 * 256 = 513; Vr2StringToInt takes the same bytes high byte first,
    // 1 * 256 + 2 = 258.
    EXPECT_EQ(StringToInt(hex("0102")), 513);
    EXPECT_EQ(Vr2StringToInt(hex("0102")), 258);
    EXPECT_EQ(Vr2StringToInt(""), 0);
    EXPECT_EQ(StringToInt(hex("ffffffff")), 4294967295LL);
    EXPECT_EQ(str5toint(hex("ffffffffff")), (1LL << 40) - 1);
    EXPECT_EQ(str5toint(hex("010203")), 0x030201);
    EXPECT_EQ(str4toint(hex("0102030405")), 0x04030201); // only the first four
    EXPECT_EQ(str4toint(hex("01")), 1);
    EXPECT_EQ(str5toint(""), 0);
}

TEST(Codecs, IntegerWriters) {
    EXPECT_EQ(IntToStr4(-1), hex("ffffffff"));
    EXPECT_EQ(IntToStr4(4294967295LL), hex("ffffffff"));
    EXPECT_EQ(IntToStr4(0x12345678), hex("78563412"));
    EXPECT_EQ(IntToStr4(-2147483648LL), hex("00000080"));
    EXPECT_EQ(IntToStr3(258), hex("020100"));
    EXPECT_EQ(IntToStr3(0xffffff), hex("ffffff"));
    for (qint64 n : {0LL, 1LL, 65535LL, 123456789LL, 4294967295LL})
        EXPECT_EQ(StringToInt(IntToStr4(n)), n);
}

TEST(Codecs, FloatPatternsRead) {
    const struct {
        const char* bytes;
        double value;
    } cases[] = {
        {"0000803f", 1.0},
        {"000000c0", -2.0},
        {"00000080", 0.0},                  // negative zero reads as 0
        {"00004000", 0.0},                  // exponent 0: no subnormals
        {"0000807f", std::ldexp(1.0, 128)}, // exponent 255: no infinity
        {"0000c841", 25.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getfloat(StringToInt(hex(c.bytes))), c.value) << c.bytes;
    const double erased = getfloat(StringToInt(hex("ffffffff")));
    EXPECT_TRUE(std::isfinite(erased));
    // All 32 bits set means sign 1, exponent 255 and a full fraction, hence -(2 - 2^-23) * 2^(255
    // - 127), a finite number rather than a NaN.
    EXPECT_EQ(erased, -(2.0 - std::ldexp(1.0, -23)) * std::ldexp(1.0, 128));
    EXPECT_FALSE(std::signbit(getfloat(0x80000000LL)));
}

TEST(Codecs, FloatPatternsWrittenTruncate) {
    const struct {
        double value;
        const char* bytes;
    } cases[] = {
        {0.0, "00000000"},  {1.0, "0000803f"}, {-0.5, "000000bf"},
        {25.0, "0000c841"}, {0.1, "cccccc3d"}, // rounding to nearest would give cdcccc3d
        {-0.0, "00000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntToStr4(makefloat(c.value)), hex(c.bytes)) << c.value;
}

TEST(Codecs, FloatRoundTripCutsToTwentyFourBitsTowardZero) {
    for (double v : {1.0, 0.75, 1024.0, -3.125, 2.5e-38, 1.5e38, 3.14159265358979, -1e-5}) {
        const double back = getfloat(makefloat(v));
        EXPECT_LE(std::fabs(back), std::fabs(v)) << v;
        // Cutting loses less than one unit of the 23rd fraction bit, so the relative error stays
        // below 2^-23.
        EXPECT_LT(std::fabs(v - back), std::fabs(v) * std::ldexp(1.0, -23)) << v;
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
    }
    EXPECT_EQ(getfloat(makefloat(0.75)), 0.75);
}

TEST(Codecs, FloatOutOfRange) {
    EXPECT_EQ(makefloat(1e-40), 0); // below 2^-126
    EXPECT_EQ(makefloat(std::nan("")), 0);
    // Too large a value is held at the biggest finite single, and minus infinity keeps its sign
    // bit.
    EXPECT_EQ(makefloat(1e39), 0x7f7fffffLL);
    EXPECT_EQ(makefloat(-INFINITY), 0xff7fffffLL);
    EXPECT_EQ(makefloat(std::ldexp(1.0, -126)), 0x00800000LL);
}

} // namespace
} // namespace zelk
