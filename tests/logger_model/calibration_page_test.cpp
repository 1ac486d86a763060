/*
 * Fills raw logger pages by hand, decodes them with ConvertRawdata123toMaster and checks the
 * calibration fields that reach the master and submaster records. The type set on the record
 * decides which pages are read and how a block's tail is understood, so type() comes before each
 * conversion. Page p sits at index p - 1 of the raw vector and holds five 51-byte blocks, one per
 * channel, plus a closing byte. The last tests go the other way, from record to page.
 */
#include "app/publics.h"
#include "logger_model/calibration_page.h"
#include "logger_model/codecs.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk {
namespace {

// One 51-byte block: names, the four floats as patterns, units and the 7-byte tail.
QByteArray block(const char* long_name, const char* short_name, quint32 caloff, quint32 calgain,
                 quint32 scloff, quint32 sclgain, const char* units,
                 std::initializer_list<int> tail) {
    // The text and float parts take 16 + 6 + 4 x 4 + 6 = 44 bytes, which puts the tail at offset
    // 44. leftJustified pads but does not cut, so a name longer than its width would push the
    // later fields out of place.
    QByteArray b = QByteArray(long_name).leftJustified(16, ' ') +
                   QByteArray(short_name).leftJustified(6, ' ') + IntToStr4(caloff) +
                   IntToStr4(calgain) + IntToStr4(scloff) + IntToStr4(sclgain) +
                   QByteArray(units).leftJustified(6, ' ');
    QByteArray t(7, '\0');
    int k = 0;
    for (const int v : tail)
        t[k++] = char(v);
    return b + t;
}

constexpr quint32 kOne = 0x3f800000, kTwo = 0x40000000, kMinusHalf = 0xbf000000;

class CalibrationPageTest : public test::ModelTest {
  protected:
    void type(int logtype, int numofch, bool hasremote, const char* lpapp = "ZiziZez") {
        set({{"logtype", logtype},
             {"numofch", numofch},
             {"hasremote", hasremote},
             {"lpapp", lpapp}});
    }
    // Pages 2 to `last` (and the modem page) filled with one block repeated.
    std::vector<QByteArray> pages(const QByteArray& one, int last = 9) {
        std::vector<QByteArray> raw(8200);
        // A filled page is 5 x 51 + 1 = 256 bytes; the two extra bytes make 258, so the decoder
        // has to accept entries longer than a page.
        for (int p = 2; p <= last; ++p)
            raw[size_t(p - 1)] = (one + one + one + one + one + '\0') + "\x12\x34"; // + checksum
        return raw;
    }
};

TEST_F(CalibrationPageTest, BlockFieldsAndCutNames) {
    type(101, 15, false);
    std::vector<QByteArray> raw(8200);
    for (int p = 2; p <= 4; ++p) {
        QByteArray page;
        for (int b = 1; b <= 5; ++b) {
            // The channel number runs on across pages: page 3, block 4 gives 5 x 1 + 4 = 9. It
            // also goes into the scale gain, so a block stored under the wrong channel shows up.
            const int n = 5 * (p - 2) + b;
            page += block(("Channel " + QByteArray::number(n)).constData(), "Sh", kOne, kTwo,
                          kMinusHalf, quint32(makefloat(n)), "degC", {0x21});
        }
        raw[size_t(p - 1)] = page + '\0';
    }
    ASSERT_TRUE(ConvertRawdata123toMaster(raw, record_, catalogues_));
    EXPECT_EQ(master_.get("ch1long").text(), "Channel 1");
    EXPECT_EQ(master_.get("ch1short").text(), "Sh");
    EXPECT_EQ(master_.get("ch1units").text(), "degC");
    EXPECT_DOUBLE_EQ(master_.get("ch1caloff").number(), 1);
    EXPECT_DOUBLE_EQ(master_.get("ch9calgain").number(), 2);
    EXPECT_DOUBLE_EQ(master_.get("ch9sclgain").number(), 9);
    // From channel 10 on the full name would have 11 characters, so ch12calgain is stored under
    // its first ten, ch12calgai; ch9calgain just fits.
    EXPECT_DOUBLE_EQ(master_.get("ch12calgai").number(), 2);
    EXPECT_DOUBLE_EQ(master_.get("ch12sclgai").number(), 12);
    EXPECT_DOUBLE_EQ(master_.get("ch12scloff").number(), -0.5);
    EXPECT_EQ(master_.get("ch8comp1").integer(), 1); // nibbles of 0x21 on page 3
    EXPECT_EQ(master_.get("ch8comp2").integer(), 2);
}

TEST_F(CalibrationPageTest, CompensationAndDecimals) {
    // Older tail: nibbles of 21 give channels 1 and 2, on page 5 and up 16 and 17.
    type(120, 15, true);
    ASSERT_TRUE(ConvertRawdata123toMaster(pages(block("", "", 0, 0, 0, 0, "", {0x21, 7})), record_,
                                          catalogues_));
    // Channel 11 is on page 4, where the nibbles stand as they are. Page 5 adds 15 to them: 1 + 15
    // = 16 and 2 + 15 = 17. The second tail byte, 7, is ignored for this type.
    EXPECT_EQ(master_.get("ch11comp1").integer(), 1);
    EXPECT_EQ(master_.get("ch11comp2").integer(), 2);
    EXPECT_EQ(submaster_.get("ch16comp1").integer(), 16);
    EXPECT_EQ(submaster_.get("ch16comp2").integer(), 17);
    EXPECT_TRUE(master_.get("ch1dp").is_null()); // these types keep no decimals

    // Newest generation: the three bytes as they stand; an erased page's 255s are no channel.
    type(83, 16, false);
    ASSERT_TRUE(ConvertRawdata123toMaster(pages(block("", "", 0, 0, 0, 0, "", {17, 0, 2})), record_,
                                          catalogues_));
    EXPECT_EQ(master_.get("ch1comp1").integer(), 17);
    EXPECT_EQ(master_.get("ch1comp2").integer(), 0);
    EXPECT_EQ(master_.get("ch1dp").integer(), 2);
    // Sixteen channels need four pages of five, so channels 17 to 20 are decoded along with
    // channel 16.
    EXPECT_EQ(submaster_.get("ch20dp").integer(), 2); // page 5 decoded for 16 channels
    EXPECT_TRUE(submaster_.get("ch21dp").is_null());  // page 6 not
    ASSERT_TRUE(ConvertRawdata123toMaster(pages(QByteArray(51, '\xff')), record_, catalogues_));
    EXPECT_EQ(master_.get("ch1comp1").integer(), 0);
    EXPECT_EQ(master_.get("ch1dp").integer(), 2); // left as it was
    EXPECT_LT(master_.get("ch1caloff").number(), -6.8e38);
}

TEST_F(CalibrationPageTest, FloatPatterns) {
    type(60, 5, false);
    // A zero exponent gives 0 whatever the fraction, so 0x00400000 is not read as a subnormal, and
    // 0x7f800000 is plain 2^128 rather than infinity. In 0x3dcccccc the exponent is 123 and the
    // fraction with its leading bit is 0xcccccc, giving 0xcccccc x 2^(123 - 127 - 23) = 0xcccccc x
    // 2^-27, just below 0.1.
    const struct {
        quint32 pattern;
        double value;
    } cases[] = {{0x3f800000, 1},  {0x00000000, 0},
                 {0xc0000000, -2}, {0x80000000, 0},
                 {0x00400000, 0},  {0x7f800000, std::ldexp(1.0, 128)},
                 {0x41c80000, 25}, {0x3dcccccc, std::ldexp(double(0xcccccc), -27)}};
    std::vector<QByteArray> raw(8200);
    for (const auto& c : cases) {
        raw[1] = QByteArray(block("", "", c.pattern, 0, 0, 0, "", {})).repeated(5) + '\0';
        ASSERT_TRUE(ConvertRawdata123toMaster(raw, record_, catalogues_));
        EXPECT_DOUBLE_EQ(master_.get("ch5caloff").number(), c.value) << std::hex << c.pattern;
    }
    raw[1] = QByteArray(256, '\xff');
    ASSERT_TRUE(ConvertRawdata123toMaster(raw, record_, catalogues_));
    EXPECT_NEAR(master_.get("ch1sclgain").number(), -6.8056469e38, 1e31);
}

TEST(CalibrationPages, ByType) {
    using V = std::vector<int>;
    EXPECT_EQ(calibration_pages(83, 16, false, true), (V{2, 3, 4, 5}));
    EXPECT_EQ(calibration_pages(83, 5, false, true), (V{2}));
    // A channel count of 0 still asks for the first page.
    EXPECT_EQ(calibration_pages(83, 0, false, true), (V{2}));
    EXPECT_EQ(calibration_pages(85, 40, false, true), (V{2, 3, 4, 5, 6, 7})); // no fields past 30
    EXPECT_EQ(calibration_pages(60, 5, false, false), (V{2}));
    EXPECT_EQ(calibration_pages(100, 15, false, false), (V{2, 3, 4}));
    EXPECT_EQ(calibration_pages(120, 15, true, false), (V{2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(CalibrationPageTest, WeatherStationProgramAndModemPage) {
    type(100, 15, false, "Vindra");
    ASSERT_TRUE(ConvertRawdata123toMaster(pages(block("", "", kOne, kTwo, kTwo, kTwo, "", {})),
                                          record_, catalogues_));
    // The program name in lpapp wins over the page: the block holds 1, 2, 2 and 2, yet other
    // values end up in the record, and channel 12 even gets a probe number, which no block
    // carries.
    EXPECT_DOUBLE_EQ(master_.get("ch1caloff").number(), -1);
    EXPECT_DOUBLE_EQ(master_.get("ch1scloff").number(), 0);
    EXPECT_DOUBLE_EQ(master_.get("ch1sclgain").number(), 1);
    EXPECT_DOUBLE_EQ(master_.get("ch11caloff").number(), 0);
    EXPECT_DOUBLE_EQ(master_.get("ch11calgai").number(), 0.000092474);
    EXPECT_EQ(master_.get("ch12probe").integer(), 44);

    type(120, 15, true);
    // Filling stops at page 7 so that page 8, index 7, can hold the modem texts, which sit at
    // fixed offsets and lose their blank padding when stored.
    std::vector<QByteArray> raw = pages(block("", "", 0, 0, 0, 0, "", {}), 7);
    QByteArray modem(256, ' ');
    modem.replace(0, 5, "+6101");
    modem.replace(150, 3, "OK3");
    raw[7] = modem;
    ASSERT_TRUE(ConvertRawdata123toMaster(raw, record_, catalogues_));
    EXPECT_EQ(master_.get("alarmdial1").text(), "+6101");
    EXPECT_EQ(master_.get("alarmresp3").text(), "OK3");
}

TEST_F(CalibrationPageTest, MissingOrShortPagesAreRefused) {
    type(101, 15, true);
    // A marker to prove that a refused conversion writes nothing. Page 2 is good and would store
    // "new", so the needed pages must all be checked before the first field is replaced.
    ASSERT_TRUE(master_.replace("ch1long", "kept"));
    std::vector<QByteArray> raw = pages(block("new", "", 0, 0, 0, 0, "", {}));
    raw[7] = raw[7].left(255); // page 8 short
    EXPECT_FALSE(ConvertRawdata123toMaster(raw, record_, catalogues_));
    EXPECT_EQ(publics().errormessage, "Calibration page 8 is missing or shorter than 256 bytes");
    EXPECT_FALSE(ConvertRawdata123toMaster(std::vector<QByteArray>(3), record_, catalogues_));
    type(17, 1, false); // the older generation keeps its calibration in the image
    EXPECT_FALSE(ConvertRawdata123toMaster(pages(block("new", "", 0, 0, 0, 0, "", {})), record_,
                                           catalogues_));
    EXPECT_EQ(master_.get("ch1long").text(), "kept");
}

// A page built from a record and decoded into another gives the same channel fields (the
// floats cut to 24 significant bits).
TEST_F(CalibrationPageTest, BuiltPagesDecodeToTheSameChannels) {
    for (const bool vr4 : {false, true}) {
        type(vr4 ? 83 : 101, vr4 ? 10 : 15, !vr4);
        for (int n = 1; n <= 30; ++n) {
            record_.set_channel(n, "long", "Long " + QByteArray::number(n));
            record_.set_channel(n, "short", "S" + QByteArray::number(n));
            record_.set_channel(n, "units", "mm");
            record_.set_channel(n, "caloff", 0.1 * n);
            record_.set_channel(n, "calgain", 1.5);
            record_.set_channel(n, "scloff", -2.25);
            record_.set_channel(n, "sclgain", 1000.0 / n);
            // Keeps each compensation channel in the half that a nibble can express on that page:
            // channel 1 gets 15, channel 15 gets 1, channel 16 gets 30 (stored as 15) and channel
            // 30 gets 16 (stored as 1).
            record_.set_channel(n, "comp1", n <= 15 ? 15 - n + 1 : 31 - (n - 15));
            record_.set_channel(n, "comp2", n > 15 && vr4 ? 3 : 0);
            record_.set_channel(n, "dp", vr4 ? n % 4 : 0);
        }
        std::vector<QByteArray> raw(8200);
        for (int p = 2; p <= 7; ++p)
            raw[size_t(p - 1)] = build_calibration_page(p, record_, vr4);
        // Type 101 with remote channels also requires the modem page, so a blank one is supplied.
        raw[7] = QByteArray(256, ' ');
        EXPECT_EQ(raw[1].size(), kCalPageSize);
        EXPECT_EQ(raw[1].at(255), '\0');
        const qint64 from = master_.recno();
        // Decoding goes into a new pair of records; on the old one the values just set would pass
        // even if nothing was decoded. The type is set again because the conversion reads it from
        // the current record.
        append_pair();
        type(vr4 ? 83 : 101, vr4 ? 10 : 15, !vr4);
        ASSERT_TRUE(ConvertRawdata123toMaster(raw, record_, catalogues_));
        const int last = vr4 ? 10 : 30;
        for (int n = 1; n <= last; ++n) {
            EXPECT_EQ(record_.channel_text(n, "long"), "Long " + QByteArray::number(n));
            EXPECT_EQ(record_.channel_text(n, "units"), "mm");
            // 0.1 x n does not fit 24 bits exactly, so the expected value takes the same trip
            // through the codec; 1.5 and -2.25 survive unchanged.
            EXPECT_DOUBLE_EQ(record_.channel_number(n, "caloff"), getfloat(makefloat(0.1 * n)));
            EXPECT_DOUBLE_EQ(record_.channel_number(n, "calgain"), 1.5);
            EXPECT_DOUBLE_EQ(record_.channel_number(n, "scloff"), -2.25);
            EXPECT_EQ(record_.channel_integer(n, "comp1"), n <= 15 ? 16 - n : 46 - n) << n;
            if (vr4) EXPECT_EQ(record_.channel_integer(n, "dp"), n % 4);
        }
        master_.go(from);
        submaster_.go(from);
        append_pair();
    }
}

TEST_F(CalibrationPageTest, OlderTailCodesOnlyThePagesOwnRange) {
    record_.set_channel(16, "comp1", 30);
    record_.set_channel(17, "comp1", 16);
    record_.set_channel(18, "comp1", 3); // a local channel: the tail cannot say so
    record_.set_channel(1, "comp1", 20);
    record_.set_channel(1, "comp2", 15);
    const QByteArray page5 = build_calibration_page(5, record_, false);
    // Offset 44 is the first tail byte of a block. On page 5, channel 30 becomes 30 - 15 = 15,
    // channel 16 becomes 1, and 3 lies outside 16 to 30 and becomes 0.
    EXPECT_EQ(quint8(page5[44]), 15);
    EXPECT_EQ(quint8(page5[51 + 44]), 1);
    EXPECT_EQ(quint8(page5[102 + 44]), 0);
    const QByteArray page2 = build_calibration_page(2, record_, false);
    // Channel 20 is out of range for page 2, so the low nibble is 0, while 15 fills the high one.
    EXPECT_EQ(quint8(page2[44]), 0xf0);
}

} // namespace
} // namespace zelk
