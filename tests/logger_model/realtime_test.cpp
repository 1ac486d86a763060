#include "app/publics.h"
#include "logger_model/realtime.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

// Bytes of a reply: sample count, 16-bit counts, alarm byte, trend, checksum and trailing byte.
QByteArray reply(quint32 samples, std::initializer_list<int> counts, int alarm,
                 const QByteArray& trend = {}) {
    QByteArray b;
    for (int k = 0; k < 4; ++k)
        b += char((samples >> (8 * k)) & 0xff);
    for (const int c : counts)
        b += QByteArray(1, char(c & 0xff)) + char((c >> 8) & 0xff);
    b += char(alarm);
    b += trend;
    return b + QByteArray("\x00\x00\x0d", 3);
}

class RealTimeTest : public test::ModelTest {
  protected:
    RealTimeTest() {
        use_probes({{1, "x/2", "x*cg-co"},
                    {2, "x", ""},
                    {3, "18.5+0*x", ""},
                    {4, "1/(x-x)", "x+1"},
                    {5, "ap*100+asi*10+lp", ""},
                    {59, "x*1", "x+a"},
                    {118, "x*cg-co", ""}});
    }
    // A fitted channel: probe, calibration gain 1 and offset 0, scale gain 1 and offset 0.
    void channel(int n, int probe, double sg = 1, double so = 0, int comp1 = 0) {
        record_.set_channel(n, "probe", probe);
        record_.set_channel(n, "calgain", 1.0);
        record_.set_channel(n, "caloff", 0.0);
        record_.set_channel(n, "sclgain", sg);
        record_.set_channel(n, "scloff", so);
        record_.set_channel(n, "comp1", comp1);
        publics().rt_probe[size_t(n - 1)] = true;
    }
    bool convert(const QByteArray& bytes) { return RealTimeConvert(bytes, record_, probes_); }
    double si(int n) { return publics().rt_si[size_t(n - 1)]; }
    double cal(int n) { return publics().rt_cal[size_t(n - 1)]; }
    double a2d(int n) { return publics().rt_a2d[size_t(n - 1)]; }
};

TEST_F(RealTimeTest, CountsAlarmAndConversion) {
    set({{"logtype", 60}, {"trendsize", 0}, {"vrefch", 3}});
    channel(1, 1, 2, 10); // (x / 2) x 2 + 10
    channel(3, 2, 0.5, 1);
    publics().rt_a2d[1] = 99;
    const QByteArray b = reply(1234, {1000, 3000}, 0xc1);
    ASSERT_EQ(b.size(), 12);
    EXPECT_EQ(realtime_reply_length(record_), 12);
    ASSERT_TRUE(convert(b));
    EXPECT_EQ(publics().rt_totsamples, 1234);
    EXPECT_EQ(a2d(1), 1000);
    EXPECT_EQ(a2d(2), 0); // no probe
    EXPECT_EQ(a2d(3), 3000);
    EXPECT_DOUBLE_EQ(si(1), 1010);
    EXPECT_DOUBLE_EQ(publics().rt_noscale[0], 500);
    EXPECT_DOUBLE_EQ(si(3), 1501); // "x" alone is no equation
    EXPECT_DOUBLE_EQ(cal(3), si(3));
    EXPECT_EQ(master_.get("almstatus").integer(), 0xc1); // alarms 1 and 2, condition 1
    EXPECT_DOUBLE_EQ(master_.get("vref").number(), 1501);
    EXPECT_TRUE(publics().rt_trendstring.isEmpty());
}

TEST_F(RealTimeTest, RemoteChannelsWithoutAReading) {
    set({{"logtype", 101}, {"hasremote", true}, {"trendsize", 0}});
    channel(5, 2);
    for (int n = 16; n <= 30; ++n)
        channel(n, 118);
    for (int n = 16; n <= 30; ++n)
        publics().rt_cal[size_t(n - 1)] = 7;
    // Channel 5 and the odd remote channels report 65535, the even ones a reading.
    QByteArray b = reply(0, {0xffff}, 0);
    b.chop(4); // the alarm byte and the frame end, added again below
    for (int n = 16; n <= 30; ++n)
        b += n % 2 ? QByteArray("\xff\xff") : QByteArray("\x10\x00", 2);
    b += QByteArray("\x00\x00\x00\x0d", 4);
    ASSERT_TRUE(convert(b));
    EXPECT_DOUBLE_EQ(si(5), 65535); // local channels know no such reading
    for (int n = 16; n <= 30; ++n) {
        SCOPED_TRACE(n);
        if (n % 2) {
            EXPECT_EQ(si(n), kNoData);
            EXPECT_EQ(cal(n), 7);
        } else {
            EXPECT_DOUBLE_EQ(si(n), 16);
            EXPECT_DOUBLE_EQ(cal(n), 16);
        }
    }
}

TEST_F(RealTimeTest, RemoteFlagsCountOnlyWithRemoteChannels) {
    set({{"logtype", 60}, {"hasremote", false}, {"trendsize", 0}});
    channel(1, 2);
    publics().rt_probe[20] = true; // a stale flag: the logger sends no such reading
    ASSERT_TRUE(convert(reply(0, {5}, 0)));
    EXPECT_DOUBLE_EQ(si(1), 5);
}

TEST_F(RealTimeTest, TrendBlock) {
    set({{"logtype", 100}, {"trendsize", 18}});
    channel(1, 2);
    QByteArray trend("\x10\x27", 2);
    trend += QByteArray("\x7f\x80\xff", 3) + QByteArray(11, '\0') + QByteArray("\x05\x00", 2);
    ASSERT_TRUE(convert(reply(0, {1}, 0, trend)));
    EXPECT_EQ(publics().rt_trendstring, trend);
    const auto& t = publics().rt_trend_a2d;
    EXPECT_EQ(t[0], 10000);
    EXPECT_EQ(t[1], 127);
    EXPECT_EQ(t[2], -128);
    EXPECT_EQ(t[3], -1);
    EXPECT_EQ(t[15], 5);
}

TEST_F(RealTimeTest, CompensationAndContext) {
    set({{"logtype", 60}, {"trendsize", 0}, {"t1avgtime", 3}, {"avgsubint", 2}, {"period", 7}});
    channel(1, 3);           // rt_noscale 18.5
    channel(2, 59, 1, 0, 1); // x + a
    channel(4, 59, 1, 0, 5); // compensated by a later channel: the previous reply's value
    channel(5, 5);           // ap x 100 + asi x 10 + lp
    publics().rt_noscale[4] = 40;
    ASSERT_TRUE(convert(reply(0, {0, 100, 100, 0}, 0)));
    EXPECT_DOUBLE_EQ(si(2), 118.5);
    EXPECT_DOUBLE_EQ(cal(2), 125); // the pH probe's uncalibrated pass takes 25 degrees
    EXPECT_DOUBLE_EQ(si(4), 140);
    EXPECT_DOUBLE_EQ(si(5), 327);
}

TEST_F(RealTimeTest, EquationFaultsKeepTheValueAndGoOn) {
    set({{"logtype", 60}, {"trendsize", 0}});
    channel(1, 4); // first equation divides by zero, second adds 1
    channel(2, 2);
    ASSERT_TRUE(convert(reply(0, {10, 20}, 0)));
    EXPECT_DOUBLE_EQ(si(1), 11);
    EXPECT_DOUBLE_EQ(cal(1), 11);
    EXPECT_DOUBLE_EQ(si(2), 20);
    ASSERT_EQ(display_.boxes.size(), 1u); // the calibrated pass only
    EXPECT_TRUE(display_.boxes[0].text.startsWith("Fault in First Equation. Output Channel 1 "));
}

TEST_F(RealTimeTest, ProbeMissingFromTheCatalogue) {
    set({{"logtype", 60}, {"trendsize", 0}});
    channel(1, 140);
    ASSERT_TRUE(convert(reply(0, {10}, 0)));
    EXPECT_EQ(si(1), kNoData);
    EXPECT_EQ(publics().errormessage, "Probe type 140 is not in the probe list");
}

TEST_F(RealTimeTest, ShortRepliesAreRefusedAndChangeNothing) {
    set({{"logtype", 100}, {"trendsize", 18}});
    channel(1, 2);
    channel(2, 2);
    publics().rt_si[0] = 42;
    const QByteArray full = reply(0, {1, 2}, 0, QByteArray(18, '\0'));
    for (const int length : {0, 3, 10, int(full.size()) - 1}) {
        EXPECT_FALSE(convert(full.left(length))) << length;
        EXPECT_EQ(si(1), 42) << length;
    }
    EXPECT_EQ(publics().errormessage, "Real-time reply too short: expected 30 bytes, got 29");
}

TEST_F(RealTimeTest, OlderGeneration) {
    // Type 25: channel 1 from bytes 1-2 / 8 x 16, channel 2 from byte 4; channel 2 is converted
    // first, so channel 1's compensation sees this reply's value.
    set({{"logtype", 25}});
    channel(1, 59, 1, 0, 2);
    channel(2, 2);
    ASSERT_TRUE(convert(QByteArray("\x01\x00\x00\x80\x00\x0d", 6)));
    EXPECT_EQ(a2d(1), 512);
    EXPECT_EQ(a2d(2), 32768);
    EXPECT_DOUBLE_EQ(si(1), 512 + 32768);
    EXPECT_DOUBLE_EQ(cal(1), si(1)); // no 25-degree rule for the older generation

    // Type 22: the second count is not multiplied; a channel the table leaves keeps its count.
    set({{"logtype", 22}});
    publics().rt_a2d[2] = 77;
    ASSERT_TRUE(convert(QByteArray("\x00\x40\xc8\x00\x0d", 5)));
    EXPECT_EQ(a2d(1), 64 * 256);
    EXPECT_EQ(a2d(2), 200);
    EXPECT_EQ(a2d(3), 77);
    EXPECT_FALSE(convert(QByteArray("\x00\x40\xc8\x00", 4)));
}

} // namespace
} // namespace zelk
