/*
 * Checks how parameter images of the older loggers are decoded into the master record, and how
 * channel choices are turned back into a setting code. The older helper builds an image, decode
 * passes it to vr2pramstomaster, and the tests read the channel fields and the rebuilt channel
 * map. The same record serves for the decodes within a test, so each decode has to replace what
 * the one before left. The last test runs the other way, from the record to a code and through
 * older_setting back to the logged channels.
 */
#include "app/publics.h"
#include "logger_model/channel_maps.h"
#include "logger_model/logger_texts.h"
#include "logger_model/older_types.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk {
namespace {

// An older image of the type's family length: type, setting and status, then bytes by number.
QByteArray older(int type, int setting, int status,
                 std::initializer_list<std::pair<int, int>> bytes = {}) {
    // ZN types have 109 bytes and the others 99. The rest stays zero, so a test names only the
    // bytes it is about.
    QByteArray b(isZN(type) ? 109 : 99, '\0');
    b[0] = char(type);
    b[6] = char(status);
    b[7] = char(setting);
    // Byte numbers count from 1, so byte 88 is index 87. Numbers beyond the family's length must
    // not be used.
    for (const auto& [n, v] : bytes)
        b[n - 1] = char(v);
    return b;
}

class OlderTypesTest : public test::ModelTest {
  protected:
    // A failed assertion ends this helper only; the calling test goes on with the old values.
    void decode(const QByteArray& image) {
        ASSERT_TRUE(vr2pramstomaster(image, record_, catalogues_));
    }
    double field(int n, const char* word) { return record_.channel_number(n, word); }
};

TEST_F(OlderTypesTest, CalibrationBytes) {
    // Byte 130 is the sign bit 128 plus 2, so -2 hundredths, while 128 alone is taken as +1.28.
    // For the oldest type the same 130 means -2 * 256 = -512. The two water height forms carry the
    // same 10 and 40, as single bytes followed by 32s or as 16-bit values with the high byte
    // first, and must give equal results. The pH bytes 0x80 0 are read unsigned, as 32768.
    const struct {
        const char* what;
        QByteArray image;
        int channel;
        double caloff, calgain;
    } cases[] = {
        {"sign and magnitude", older(12, 12, 0, {{88, 130}}), 1, -0.02, 1},
        {"128 is +128", older(12, 12, 0, {{88, 128}}), 1, 1.28, 1},
        {"counts of the oldest", older(0, 0, 0, {{88, 130}}), 1, -512, 1},
        {"humidity, no points", older(12, 14, 0), 2, 0, 1},
        {"humidity points", older(12, 14, 0, {{89, 1}, {90, 0x81}}), 2, 74 * 64.0 / 62 - 75,
         64.0 / 62},
        {"water height, one-byte form", older(14, 17, 0, {{89, 10}, {90, 40}, {91, 32}, {92, 32}}),
         2, 20, 40 / 5120.0},
        {"water height, 16-bit form", older(14, 17, 0, {{89, 0}, {90, 10}, {91, 0}, {92, 40}}), 2,
         20, 40 / 5120.0},
        {"light gain", older(6, 6, 0, {{89, 0x64}, {90, 0}}), 2, 0, 1},
        {"PT100", older(20, 27, 0, {{89, 0x80}, {90, 0x09}, {91, 0x27}, {92, 0x10}}), 2,
         10 / 100.0 * 1.0, 1.0},
        {"pH", older(23, 31, 0, {{89, 0x80}, {90, 0}, {91, 0}, {92, 0}}), 1, 32768, 1},
        {"KTC", older(25, 33, 0, {{88, 0}, {89, 2}, {90, 0}, {91, 0}}), 1, 32, 1 / 16.0},
    };
    for (const auto& c : cases) {
        decode(c.image);
        EXPECT_NEAR(field(c.channel, "caloff"), c.caloff, 1e-9) << c.what;
        EXPECT_NEAR(field(c.channel, "calgain"), c.calgain, 1e-9) << c.what;
    }
}

TEST_F(OlderTypesTest, ChannelsOfATypeAndTheirModes) {
    decode(older(13, 15, 0, {{88, 5}}));
    // One byte per channel holds the probe number: 1, 10 and 1.
    EXPECT_EQ(record_.text("probes").left(3), QByteArray("\x01\x0a\x01"));
    EXPECT_EQ(master_.get("ch1long").text(), "Int Temperature");
    EXPECT_EQ(master_.get("ch2short").text(), "%RH");
    EXPECT_EQ(master_.get("ch3short").text(), "ExTmp");
    EXPECT_EQ(master_.get("ch2comp1").integer(), 1);
    EXPECT_EQ(master_.get("ch1units").text(), getcurrentunits(1, catalogues_));
    // The length 4 is needed because the expected bytes end in a zero.
    EXPECT_EQ(record_.bytes("modes").left(4), QByteArray("\x01\x01\x01\x00", 4));
    // The map has one entry for each logged channel and a closing 0, so with nothing logged it is
    // just that 0.
    EXPECT_EQ(publics().outchmap, (std::vector<int>{8, 8, 8, 0})); // maps rebuilt

    decode(older(18, 24, 0));
    // Here the modes carry the top bit, and the map entries are 12 in place of 8.
    EXPECT_EQ(record_.bytes("modes").left(3), QByteArray("\x81\x81\x00", 3));
    EXPECT_EQ(publics().outchmap, (std::vector<int>{12, 12, 0}));

    // Averaging types carry their reading kinds in the status byte.
    decode(older(10, 12, 0x30));
    EXPECT_EQ(master_.get("ch1modes").integer(), 12);
    decode(older(10, 12, 0));
    EXPECT_EQ(master_.get("ch1modes").integer(), 1);
    // Status 0x40 changes channel 1 only; channel 2 keeps the plain mode 1.
    decode(older(11, 13, 0x40));
    EXPECT_EQ(master_.get("ch1modes").integer(), 2);
    EXPECT_EQ(master_.get("ch2modes").integer(), 1);

    // A setting the type does not list: channels defined, nothing logged.
    decode(older(12, 3, 0));
    EXPECT_EQ(master_.get("ch1probe").integer(), 1);
    EXPECT_EQ(master_.get("ch1modes").integer(), 0);
    EXPECT_EQ(publics().outchmap, (std::vector<int>{0}));
}

TEST_F(OlderTypesTest, UserScaledTypes) {
    // Units text at bytes 92-97; scale gain field at 101-103 (200000: 10), offset field at
    // 98-100 (0: 1), so the scale offset is -10.
    decode(older(19, 25, 0, {{92, ' '}, {101, 0x03}, {102, 0x0d}, {103, 0x40}}));
    EXPECT_EQ(master_.get("ch1units").text(), "mA");
    EXPECT_EQ(master_.get("ch1long").text(), "milli Amps");
    EXPECT_EQ(master_.get("ch1short").text(), "mA");
    EXPECT_DOUBLE_EQ(field(1, "sclgain"), 10);
    EXPECT_DOUBLE_EQ(field(1, "scloff"), -10);

    QByteArray image = older(24, 32, 0);
    // Index 91 is byte 92, so the six characters fill the units text exactly.
    image.replace(91, 6, "Bar   ");
    decode(image);
    EXPECT_EQ(master_.get("ch1units").text(), "Bar"); // stored as the field keeps it
    EXPECT_EQ(master_.get("ch1long").text(), "Bar");
    decode(older(24, 32, 0, {{92, ' '}}));
    EXPECT_EQ(master_.get("ch1long").text(), "Voltage");
}

TEST(OlderScaleField, Values) {
    // Writes the 24-bit value high byte first into bytes 98 to 100.
    const auto field = [](qint64 f) {
        QByteArray b(103, '\0');
        b[97] = char(f >> 16);
        b[98] = char(f >> 8);
        b[99] = char(f);
        return older_scale_field(b, 98);
    };
    // 4194304, which is 2^22, stands for zero, a value no power of ten can give. Otherwise the
    // size is 10 to the power f / 200000. Adding 2^21 makes the value negative, so 2297152 =
    // 2097152 + 200000 gives -10, and adding 2^23 makes the exponent negative, so 10 becomes 0.1.
    EXPECT_EQ(field(4194304), 0);
    EXPECT_DOUBLE_EQ(field(0), 1);
    EXPECT_DOUBLE_EQ(field(200000), 10);
    EXPECT_NEAR(field(2297152), -10, 1e-9); // e = 11.48576
    EXPECT_NEAR(field(8388608 + 200000), 0.1, 1e-12);
}

TEST_F(OlderTypesTest, TypeMissingFromTheCatalogueChangesNothing) {
    // A marker value, to show that the refused image wrote nothing.
    ASSERT_TRUE(master_.replace("ch1long", "kept"));
    EXPECT_FALSE(vr2pramstomaster(older(30, 0, 0), record_, catalogues_));
    EXPECT_EQ(master_.get("ch1long").text(), "kept");
    ASSERT_EQ(display_.boxes.size(), 1u);
    EXPECT_EQ(display_.boxes[0].text, "Logger Type was not found in the Logger List");
}

// Every setting the writer sends is one the reader takes for that type, and it logs the
// channels asked for whenever the type offers that combination.
TEST_F(OlderTypesTest, SettingsRoundTrip) {
    for (int type = 0; type <= 25; ++type) {
        // The bits of wanted stand for channels 1 to 3, so 5 asks for channels 1 and 3.
        for (int wanted = 0; wanted < 8; ++wanted) {
            set({{"logtype", type},
                 {"ch1modes", wanted & 1},
                 {"ch2modes", (wanted >> 1) & 1},
                 {"ch3modes", (wanted >> 2) & 1}});
            const int code = vr2makesetting(record_);
            const OlderSetting s = older_setting(type, code);
            // Even when nothing is asked for, or the type lacks the combination, the code must
            // still log some channel.
            EXPECT_NE(s.logged, 0) << "type " << type << " wants " << wanted;
            bool offered = false;
            // Tries the codes 0 to 39 to learn whether the type can log exactly these channels;
            // only then is an exact match demanded.
            for (int c = 0; c < 40; ++c)
                offered = offered || older_setting(type, c).logged == wanted;
            if (offered && wanted) EXPECT_EQ(s.logged, wanted) << "type " << type;
        }
    }
    set({{"logtype", 13}, {"ch1modes", 1}, {"ch2modes", 0}, {"ch3modes", 1}});
    EXPECT_EQ(vr2makesetting(record_), 13);
    set({{"logtype", 6}, {"ch1modes", 1}, {"ch2modes", 0}});
    // 0 is a real setting code, which is why a type without settings gives -1.
    EXPECT_EQ(vr2makesetting(record_), 0);
    set({{"logtype", 30}});
    EXPECT_EQ(vr2makesetting(record_), -1);
}

} // namespace
} // namespace zelk
