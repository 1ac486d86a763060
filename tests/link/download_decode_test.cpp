// The sample decoding: raw readings, no-data values, times, compensation inputs, equations and
// their faults, cancel, missing pages and the update decode.
#include "app/abandon.h"
#include "app/publics.h"
#include "download_fixture.h"
#include "link/download.h"
#include "link/memory_model.h"
#include "link/older_download.h"
#include "link/sample_decoding.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

const QDateTime kProgrammed(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);

class DecodeTest : public ::testing::Test {
  protected:
    // Channel 1 logs Point as two bytes, channel 2 Average and Maximum as one byte: N = 3,
    // L = 4. Probes 1 and 2 have no equations unless a test gives some.
    void two_channels(std::initializer_list<ProbeRow> probes = {{1, "", ""}, {2, "", ""}}) {
        d_.use_probes(probes);
        d_.set({{"logtype", 60},
                {"memsize", 3},
                {"modes", bytes_of({0x81, 0x06})},
                {"probes", bytes_of({1, 2})},
                {"ch1probe", 1},
                {"ch2probe", 2},
                {"ch1modes", 0x81},
                {"ch2modes", 0x06},
                {"ch1sclgain", 1.0},
                {"ch2sclgain", 1.0},
                {"lastprog", kProgrammed},
                {"start", 60},
                {"period", 600},
                {"totsamples", 3}});
        d_.make_active();
    }
    // Page 3 holds `bytes` from its start; the list is that page.
    void page3(const QByteArray& bytes) {
        d_.publics().raw_data[2] = bytes.leftJustified(256, '\0');
        d_.publics().adownloadpages = {3};
    }
    std::vector<double> col(const char* name) { return d_.column(name); }

    DownloadApp d_;
};

TEST_F(DecodeTest, RawReadingsConvertedValuesAndTimes) {
    two_channels();
    page3(QByteArray::fromHex("10278 0ff"
                              "ffff0102"
                              "01000304")
              .replace(' ', ""));
    EXPECT_TRUE(ProcessData(1, 3));
    dbf::Table& t = *d_.active();
    ASSERT_EQ(t.count(), 3);
    EXPECT_EQ(col("Sample"), (std::vector<double>{1, 2, 3}));
    // 16 39 128 255: two bytes low first, one byte as the high byte of a count.
    EXPECT_EQ(col("Ch1Pnt"), (std::vector<double>{10000, 65535, 1}));
    EXPECT_EQ(col("Ch2Ave"), (std::vector<double>{32768, 256, 768}));
    EXPECT_EQ(col("Ch2Max"), (std::vector<double>{65280, 512, 1024}));
    EXPECT_EQ(col("Si1Pnt"), (std::vector<double>{10000, -999999999, 1}));
    EXPECT_EQ(col("Si2Max"), (std::vector<double>{65280, 512, 1024}));
    t.go_top();
    EXPECT_EQ(t.get("DateTime").datetime().time(), QTime(10, 1));
    t.go(3);
    EXPECT_EQ(t.get("DateTime").datetime().time(), QTime(10, 21));
    EXPECT_EQ(d_.display().last_status(), "  Not Connected  Download Complete");
}

TEST_F(DecodeTest, CompensationFromEarlierColumnsOnlyAndProbe75Defaults) {
    // Channel 1 (probe 75, no compensation channel); channel 2 compensated by channel 1
    // (earlier column); channel 3 compensated by channel 4 (a later column).
    d_.use_probes({{1, "x+a*1000+b", ""}, {2, "x/256+a", ""}, {75, "x+a*1000+b", "x*2"}});
    d_.set({{"logtype", 60},
            {"memsize", 3},
            {"modes", bytes_of({0x81, 0x01, 0x01, 0x01})},
            {"probes", bytes_of({75, 2, 1, 1})},
            {"ch2comp1", 1},
            {"ch3comp1", 4},
            {"ch1sclgain", 1.0},
            {"ch2sclgain", 1.0},
            {"ch3sclgain", 1.0},
            {"ch4sclgain", 0.5},
            {"ch4scloff", 3.0},
            {"lastprog", kProgrammed},
            {"period", 60}});
    d_.make_active();
    // Sample 1: ch1 = 100, ch2 = 2, ch3 = 1, ch4 = 0. Sample 2: ch1 has no data.
    page3(QByteArray::fromHex("6400020100"
                              "ffff020100"));
    EXPECT_TRUE(ProcessData(1, 2));
    // ch1: (100 + 15000 + 15) x 2 = 30230.
    EXPECT_EQ(col("Si1Pnt"), (std::vector<double>{30230, -999999999}));
    // ch2 reads ch1's x before scaling, and in sample 2 the value ch1 kept from sample 1.
    EXPECT_EQ(col("Si2Pnt"), (std::vector<double>{2 + 30230, 2 + 30230}));
    // ch3's compensation column comes later: a = 0.
    EXPECT_EQ(col("Si3Pnt"), (std::vector<double>{256, 256}));
    // Scaling only after the equations: x x sg + so.
    EXPECT_EQ(col("Si4Pnt"), (std::vector<double>{3, 3}));
}

TEST_F(DecodeTest, OneCharacterEquationIsNotEvaluated) {
    two_channels({{1, "5", " "}, {2, "x", ""}});
    page3(QByteArray::fromHex("10278 0ff").replace(' ', ""));
    EXPECT_TRUE(ProcessData(1, 1));
    EXPECT_EQ(col("Si1Pnt"), (std::vector<double>{10000}));
}

TEST_F(DecodeTest, EquationFaultDialogOkGoesOnCancelAbandonsWithTheTableUntouched) {
    two_channels({{1, "x/0", "x+1"}, {2, "", ""}});
    page3(QByteArray::fromHex("0a000000"
                              "0b000000"));
    d_.dialogs().answers = {Answer::Ok, Answer::Ok};
    EXPECT_TRUE(ProcessData(1, 2));
    // The failing first equation leaves x; the second still runs.
    EXPECT_EQ(col("Si1Pnt"), (std::vector<double>{11, 12}));
    ASSERT_EQ(d_.dialogs().asked.size(), 2);
    EXPECT_TRUE(d_.dialogs().asked[0].startsWith(
        "Data Error during Processing: Fault in First Equation. Output Channel 1 "));

    d_.dialogs().answers = {Answer::Cancel};
    const qint64 pairs = d_.master().reccount();
    EXPECT_THROW(ProcessData(1, 2), AbandonAction);
    EXPECT_EQ(d_.active()->count(), 2);        // the earlier rows, not a half-built set
    EXPECT_EQ(d_.master().count(), pairs - 1); // the pair being filled was dropped
}

TEST_F(DecodeTest, CancelYesAbandonsBeforeAnyRowIsStoredNoGoesOn) {
    two_channels();
    page3(QByteArray::fromHex("0a000000"
                              "0b000000"));
    ASSERT_TRUE(ProcessData(1, 2));
    page3(QByteArray::fromHex("01000000"
                              "02000000"));

    d_.publics().cancel = true;
    d_.dialogs().answers = {Answer::Yes};
    d_.publics().comm_port_in_use = true;
    EXPECT_THROW(ProcessData(1, 2), AbandonAction);
    EXPECT_FALSE(d_.publics().cancel);
    EXPECT_FALSE(d_.publics().comm_port_in_use);
    EXPECT_EQ(d_.dialogs().asked.back(), "Data Download: Do you wish to Cancel the Download");
    EXPECT_EQ(d_.dialogs().boxes.back().icon, MessageIcon::Question);
    EXPECT_EQ(col("Ch1Pnt"), (std::vector<double>{10, 11})); // as before the decode
    EXPECT_TRUE(d_.display().status_texts.contains("  Not Connected  Download Canceled"));

    d_.publics().cancel = true;
    d_.dialogs().answers = {Answer::No};
    EXPECT_TRUE(ProcessData(1, 2));
    EXPECT_EQ(col("Ch1Pnt"), (std::vector<double>{1, 2}));
}

TEST_F(DecodeTest, SamplesOfPagesNotDownloadedAreLeftOutAndNamed) {
    // One-byte samples: page 3 holds 1-256, page 4 (empty slot) 257-512, page 5 513-768.
    d_.use_probes({{1, "", ""}});
    d_.set({{"logtype", 60},
            {"memsize", 3},
            {"modes", bytes_of({0x01})},
            {"probes", bytes_of({1})},
            {"ch1sclgain", 1.0},
            {"lastprog", kProgrammed}});
    d_.make_active();
    Publics& p = d_.publics();
    p.raw_data[2] = QByteArray(256, '\x01');
    p.raw_data[3].clear();
    p.raw_data[4] = QByteArray(100, '\x02'); // a short slot: 513-612 only
    p.adownloadpages = {3, 4, 5};
    EXPECT_FALSE(ProcessData(1, 768));
    EXPECT_EQ(d_.active()->count(), 256 + 100);
    // Two holes, each named (the span 257-768 holds 100 samples that came).
    EXPECT_EQ(p.errormessage, "Download Incomplete: 412 samples were not downloaded: 256 between "
                              "257 and 512, 156 between 613 and 768");
    EXPECT_FALSE(d_.display().status_texts.contains("  Not Connected  Download Complete"));
}

// Every hole is named with its own count; a long list of them ends in how many more there are.
TEST(MissingSamplesTextTest, EachHoleIsNamed) {
    std::vector<SampleRun> many;
    for (qint64 k = 0; k < qint64(kListedHoles) + 2; ++k)
        many.push_back({100 * k + 1, 100 * k + 10});
    QByteArray listed;
    for (size_t k = 0; k < kListedHoles; ++k)
        listed += (k ? ", 10 between " : " 10 between ") + QByteArray::number(qint64(100 * k + 1)) +
                  " and " + QByteArray::number(qint64(100 * k + 10));
    const struct {
        std::vector<SampleRun> holes;
        QByteArray text;
    } cases[] = {
        {{{3149, 3149}},
         "Download Incomplete: 1 samples between 3149 and 3149 were not downloaded"},
        {{{3149, 3277}, {4941, 5069}},
         "Download Incomplete: 258 samples were not downloaded: 129 between 3149 and 3277, 129 "
         "between 4941 and 5069"},
        {many, "Download Incomplete: 120 samples were not downloaded:" + listed + " and 2 more"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(missing_samples_text(c.holes), c.text);
}

TEST_F(DecodeTest, RawImageFeedsThePagesOfTheSpanAndNothingOlder) {
    two_channels();
    QByteArray image;
    for (int n = 1; n <= 8000; ++n)
        image += QByteArray(1, char(n & 0xFF)) + char(n >> 8) + char(1) + char(2);
    Publics& p = d_.publics();
    p.loaddata = image;
    // A span that starts well past the ring's first page.
    EXPECT_TRUE(processloaddata(4001, 4010));
    EXPECT_EQ(col("Ch1Pnt"),
              (std::vector<double>{4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010}));
    // A short image: the samples past its end are named, not read from earlier pages.
    p.loaddata = image.left(10 * 256);
    EXPECT_FALSE(processloaddata(1, 1000));
    EXPECT_EQ(d_.active()->count(), 640);
    EXPECT_EQ(p.errormessage,
              "Download Incomplete: 360 samples between 641 and 1000 were not downloaded");
}

TEST_F(DecodeTest, UpdateAppendsAndShowsEquationFaultsInABox) {
    two_channels({{1, "x/0", ""}, {2, "", ""}});
    page3(QByteArray::fromHex("0a000000"));
    d_.dialogs().answers = {Answer::Ok};
    ASSERT_TRUE(ProcessData(1, 1));
    // Sample 2 starts at offset 4 of the page.
    page3(QByteArray::fromHex("0a000000"
                              "0b000000"
                              "0c000000"));
    EXPECT_TRUE(ProcessDataUpdate(2, 3));
    EXPECT_EQ(col("Sample"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(col("Si1Pnt"), (std::vector<double>{10, 11, 12}));
    ASSERT_EQ(d_.display().boxes.size(), 2u);
    EXPECT_TRUE(
        d_.display().boxes[0].text.startsWith("Fault in First Equation. Output Channel 1 "));
}

TEST_F(DecodeTest, NoActiveTableShowsTheBox) {
    two_channels();
    d_.tables().close("active");
    page3(QByteArray(4, '\0'));
    EXPECT_FALSE(ProcessData(1, 1));
    ASSERT_FALSE(d_.display().boxes.empty());
    EXPECT_EQ(d_.display().boxes.back().text, "No Active File");
}

TEST_F(DecodeTest, CustomFunctionsEvaluateTheirTexts) {
    d_.publics().custeq3 = "x*2+1";
    EXPECT_EQ(custom3(10), 21);
    EXPECT_EQ(custom1(7), 7); // "x"
    d_.publics().custeq2 = "x/0";
    EXPECT_EQ(custom2(4), 4);
}

TEST(OlderDecodeTest, RawValuesByTypeAndColumnAndTheCheckByte) {
    struct Case {
        int logtype, column, channel;
        bool two_bytes;
        int high, low;
        qint64 raw;
    } cases[] = {
        {17, 1, 1, true, 1, 2, 4128},        {19, 1, 1, true, 1, 2, 258},
        {24, 1, 1, true, 1, 2, 258},         {23, 1, 1, true, 1, 2, 258},
        {23, 2, 2, true, 1, 2, 4128},        {22, 2, 2, false, 7, 0, 7},
        {22, 1, 1, false, 7, 0, 1792},       {25, 1, 1, true, 0x0c, 0xb2, 6500},
        {25, 1, 1, true, 0x0c, 0xb1, 65538}, {25, 2, 2, false, 26, 0, 6656},
        {25, 2, 2, false, 25, 0, 65538},
    };
    for (const Case& c : cases)
        EXPECT_EQ(older_raw_value(c.logtype, c.column, {c.channel, c.two_bytes}, c.high, c.low),
                  c.raw)
            << c.logtype << " column " << c.column;
    EXPECT_EQ(older_checksum({1, 2, 3, 99}, 3), 249);
}

} // namespace
} // namespace zelk::test
