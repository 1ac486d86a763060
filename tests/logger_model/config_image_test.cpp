/*
 * Decodes hand-made configuration images into the current master and submaster record and checks
 * the fields that result. image() makes an empty two-page image of a type, put() places bytes at
 * an offset, decode() runs the converter and field() reads a value from whichever table holds it.
 * Type and firmware bytes steer the decoding, while facts such as the channel count come from the
 * catalogue. Images of a wrong size or type have to be refused before the record changes, and the
 * shorter images of older loggers take their own path.
 */
#include "app/publics.h"
#include "logger_model/channel_maps.h"
#include "logger_model/config_image.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using namespace config_offset;

// A two-page image of a type, every other byte 0.
QByteArray image(int type, int firmware_x10 = 33) {
    // Firmware is given in tenths, so the default 33 is read as 3.3.
    QByteArray b(kConfigImageSize, '\0');
    b[kLogtype] = char(type);
    b[kFirmware] = char(firmware_x10);
    // 57 reads as major version 7 of ZiziZez. The Vindra cases overwrite this byte with a small
    // number.
    b[kConfigPageSize + kMajor] = char(57);
    return b;
}

// Takes the offset by value and advances its own copy, so callers can go on using the constant.
// The range has to lie inside the image.
void put(QByteArray& b, int offset, std::initializer_list<int> bytes) {
    for (const int v : bytes)
        b[offset++] = char(v);
}

class ConfigImageTest : public test::ModelTest {
  protected:
    // Takes a copy because the converter may shorten the array it is given; the caller's image
    // stays whole.
    bool decode(QByteArray config) {
        return ConvertConfigStringtoMaster(config, record_, catalogues_);
    }
    // Looks in master first, then in submaster, so a test can name a field without knowing its
    // table.
    dbf::Value field(const char* name) {
        return master_.field_index(name) >= 0 ? master_.get(name) : submaster_.get(name);
    }
};

TEST_F(ConfigImageTest, PageZeroAndOneFields) {
    QByteArray b = image(101);
    // Three bytes, low byte first, make 15, which is stored as text padded to seven digits.
    put(b, kSerial, {0x0f, 0, 0});
    put(b, kPeriod, {0x3c, 0});
    // 0x2710 is 10000.
    put(b, kTotsamples, {0x10, 0x27, 0, 0});
    put(b, kTrips, {7});
    put(b, kLastprog, {20, 9, 3, 14, 8, 5, 0});
    b[kProbes] = char(3);
    b[kProbes + 1] = char(255); // erased: no probe, the raw string keeps it
    b[kModes] = char(0xc1);
    b[kRprobes] = char(118);
    // Each half of the byte is an address less one: 2 + 1 = 3 and 15 + 1 = 16. Channel 17's byte
    // is 0, which gives address 1.
    b[kRaddress] = char(0x2f);
    // The 4 is kept, but the 10 is not accepted and reads as 0.
    put(b, kPrtz, {4, 10});
    b[kConfigPageSize + kStdbaud] = char(12); // out of range: left as it was
    b[kConfigPageSize + kDlbaud] = char(5);
    b.replace(kConfigPageSize + kUser, 5, "Shed ");
    // Has to be set before the decode: the image's 12 is refused, and this 4 shows that the old
    // value stays.
    ASSERT_TRUE(master_.replace("stdbaud", 4));
    ASSERT_TRUE(decode(b));

    EXPECT_EQ(field("logtype").integer(), 101);
    EXPECT_DOUBLE_EQ(field("firmware").number(), 3.3);
    EXPECT_EQ(field("serialnum").text(), "0000015");
    EXPECT_EQ(field("period").integer(), 60);
    EXPECT_EQ(field("totsamples").integer(), 10000);
    EXPECT_EQ(field("trips").integer(), 7);
    EXPECT_EQ(field("lastprog").datetime(), QDateTime(QDate(2009, 3, 14), QTime(8, 5), Qt::UTC));
    EXPECT_EQ(record_.bytes("probes").left(2), QByteArray("\x03\xff"));
    EXPECT_EQ(field("ch1probe").integer(), 3);
    EXPECT_EQ(field("ch2probe").integer(), 0);
    EXPECT_EQ(field("ch1modes").integer(), 0xc1);
    EXPECT_EQ(field("ch16probe").integer(), 118);
    EXPECT_EQ(field("ch16addr1").integer(), 3);
    EXPECT_EQ(field("ch16addr2").integer(), 16);
    EXPECT_EQ(field("ch17addr1").integer(), 1);
    EXPECT_EQ(field("prtz1").integer(), 4);
    EXPECT_EQ(field("prtz2").integer(), 0);
    EXPECT_EQ(field("stdbaud").integer(), 4);
    EXPECT_EQ(field("dlbaud").integer(), 5);
    // The user text as received, its blank and zero bytes kept.
    EXPECT_EQ(record_.bytes("user"), "Shed " + QByteArray(55, '\0'));
    EXPECT_EQ(field("lpmajor").integer(), 7);
    EXPECT_EQ(field("lpapp").text(), "ZiziZez");
    // From the catalogue, not the image.
    EXPECT_EQ(field("numofch").integer(), 15);
    EXPECT_EQ(field("vrefch").integer(), 11);
    EXPECT_TRUE(field("hasremote").logical());
    EXPECT_FALSE(field("dualsms").logical());
}

TEST_F(ConfigImageTest, SmallCases) {
    // One image with a few bytes changed and the single field to look at. The kind of the expected
    // value selects the comparison, and a null one demands a blank field.
    struct Case {
        const char* what;
        int type, firmware;
        int offset;
        std::vector<int> bytes;
        const char* field;
        dbf::Value expected;
    };
    // The start cases turn on the width read. Bytes f0 ff 00 00 give 65520 as 32 bits, but as 16
    // bits 65520 - 65536 = -16. Type 60 uses 16 bits at firmware 1.8 and 32 at 1.9; type 120 uses
    // 32 even at 1.8.
    const Case cases[] = {
        {"serial of 24 bits", 60, 33, kSerial, {0xff, 0xff, 0xff}, "serialnum", "16777215"},
        {"invalid date", 60, 33, kLastprog, {0, 0, 0, 0, 0, 0, 0}, "lastprog", dbf::Value()},
        {"month 13", 60, 33, kLastprog, {20, 9, 13, 14, 8, 5, 0}, "lastprog", dbf::Value()},
        {"16-bit start", 60, 18, kStart, {0xf0, 0xff, 0, 0}, "start", -16},
        {"32-bit start 1.9", 60, 19, kStart, {0xf0, 0xff, 0, 0}, "start", 65520},
        {"32-bit start 120", 120, 18, kStart, {0xf0, 0xff, 0, 0}, "start", 65520},
        {"negative start", 120, 33, kStart, {0xf0, 0xff, 0xff, 0xff}, "start", -16},
        {"16-bit rule on 32 bits", 60, 18, kStart, {0xf0, 0xff, 0xff, 0xff}, "start", -16},
        {"negative stop", 60, 18, kStop, {0xf0, 0xff, 0xff, 0xff}, "stop", -16},
        {"Vindra program", 100, 33, kConfigPageSize + kMajor, {3}, "lpapp", "Vindra"},
        {"Vindra major", 100, 33, kConfigPageSize + kMajor, {3}, "lpmajor", 3},
        {"Vindra battery probe", 100, 33, kConfigPageSize + kMajor, {3}, "ch11probe", 44},
        {"dual SMS dial", 120, 33, kConfigPageSize + kAlarmdial2, {'D', '2'}, "alarmdial2", "D2"},
        {"dual SMS first", 120, 33, kConfigPageSize + kAlarmstr1, {'D', '1'}, "alarmdial1", "D1"},
        {"unknown type", 200, 33, kProbes, {1}, "numofch", 0},
    };
    // A fresh image is made for each case, but the record is shared, so a case must name a field
    // that its own image sets.
    for (const Case& c : cases) {
        QByteArray b = image(c.type, c.firmware);
        for (size_t k = 0; k < c.bytes.size(); ++k)
            b[c.offset + int(k)] = char(c.bytes[k]);
        ASSERT_TRUE(decode(b)) << c.what;
        const dbf::Value v = field(c.field);
        if (c.expected.is_null())
            EXPECT_TRUE(v.is_null()) << c.what;
        else if (c.expected.kind() == dbf::Value::Kind::Text)
            EXPECT_EQ(v.text(), c.expected.text()) << c.what;
        else
            EXPECT_EQ(v.integer(), c.expected.integer()) << c.what;
    }
}

TEST_F(ConfigImageTest, DamagedImagesAreRefusedAndChangeNothing) {
    ASSERT_TRUE(master_.replace("serialnum", "1234567"));
    // The next images pair a type with the other older size: type 5 belongs to the Kw size and
    // type 17 to the Zn size. Length and type have to agree.
    QByteArray kw_as_zn(kZnImageSize, '\0');
    kw_as_zn[0] = char(5);
    QByteArray zn_as_kw(kKwImageSize, '\0');
    zn_as_kw[0] = char(17);
    QByteArray not_listed(kKwImageSize, '\0');
    not_listed[0] = char(30);
    const QByteArray images[] = {QByteArray(),
                                 QByteArray(100, '\0'),
                                 image(60).left(511),
                                 image(60) + '\0',
                                 image(60).left(256),
                                 image(20),
                                 kw_as_zn,
                                 zn_as_kw,
                                 not_listed};
    for (const QByteArray& b : images) {
        // Cleared for each image, so that a message left by the previous refusal cannot satisfy
        // the check.
        publics().errormessage.clear();
        EXPECT_FALSE(decode(b)) << b.size();
        EXPECT_FALSE(publics().errormessage.isEmpty()) << b.size();
        // The images hold no such serial number, so its survival shows that the refusal comes
        // before this field is written.
        EXPECT_EQ(master_.get("serialnum").text(), "1234567") << b.size();
    }
}

// The older images of ".log" files, blank-filled to 120 bytes.
TEST_F(ConfigImageTest, OlderImagesFromLogFiles) {
    QByteArray zn = test::hex_fixture("zn17_log.hex");
    ASSERT_EQ(zn.size(), 120);
    ASSERT_TRUE(decode(zn));
    EXPECT_EQ(master_.get("logtype").integer(), 17);
    EXPECT_EQ(master_.get("serialnum").text(), "0001234");
    EXPECT_EQ(master_.get("logtime").integer(), 0x01020304); // bytes 104-107
    EXPECT_EQ(master_.get("lastprog").datetime(),
              QDateTime(QDate(2003, 7, 21), QTime(10, 30), Qt::UTC));
    EXPECT_EQ(master_.get("period").integer(), 600);
    EXPECT_EQ(master_.get("ch1modes").integer(), 129); // setting 22: channel 1, two bytes
    EXPECT_EQ(publics().znkwsamplelength, 2);
    // The two-byte sample length divides the used memory: 1000 / 2 = 500.
    EXPECT_EQ(master_.get("totsamples").integer(), 500); // 1000 bytes used

    QByteArray kw = test::hex_fixture("kw05_log.hex");
    ASSERT_EQ(kw.size(), 120);
    // Called directly instead of through decode(), because the shortened array itself is checked
    // next.
    ASSERT_TRUE(ConvertConfigStringtoMaster(kw, record_, catalogues_));
    EXPECT_EQ(kw.size(), kKwImageSize); // left cut for the caller
    EXPECT_EQ(master_.get("logtype").integer(), 5);
    EXPECT_EQ(master_.get("logtime").integer(), 0x0a0b0c0d); // bytes 94-97
    EXPECT_EQ(publics().znkwsamplelength, 3);            // setting 4: three channels of one byte
    // 1000 / 3 leaves one byte over, which is not counted as a sample.
    EXPECT_EQ(master_.get("totsamples").integer(), 333); // 1000 bytes: whole samples only
    EXPECT_EQ(record_.bytes("user"), kw.mid(27, 60));
    EXPECT_TRUE(record_.bytes("user").startsWith("Cold room 2 "));
}

TEST(SampleLength, CountsTwoByteEntriesTwice) {
    // Both 12s count two bytes, the 8 one and the 0 none: 2 + 2 + 1 = 5.
    EXPECT_EQ(sample_length({12, 12, 8, 0}), 5);
    EXPECT_EQ(sample_length({0}), 0);
    EXPECT_EQ(sample_length({}), 0);
}

} // namespace
} // namespace zelk
