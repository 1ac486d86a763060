// The echo pings: their two styles, their waits on modem and radio links, and the lines they
// log to statuslog. Exact timings run on a manual clock with answers scheduled on it.
#include "app/publics.h"
#include "fake_ftdi_driver.h"
#include "link/serial_transport.h"
#include "link/transport_switch.h"
#include "link/usb_cable.h"
#include "link_fixture.h"
#include "transport_rigs.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// The USB transport over a fake cable whose peer answers as each test scripts it.
class UsbPingTest : public ::testing::Test {
  protected:
    // The app, made first as a member, gives the context and the manual clock used here. The
    // transport is switched to USB and opened with no answer script set, so opening draws no
    // reply. Logging goes on last, after the link is up.
    UsbPingTest() {
        driver_->devices = {{"FT1", "KWC3USB"}};
        driver_->clock = clock();
        // The count goes up before the script runs, so a test sees 1 for the first send, 2 for the
        // second. With no script set, the peer is silent and the ping has to wait out its time.
        driver_->on_write = [this](const QByteArray& bytes) {
            ++writes_;
            if (answer_) answer_(writes_, bytes);
        };
        link_context().usb().set_driver(driver_);
        use_transport(TransportKind::Usb);
        usb_open(0);
        app_.publics().statuslog = true;
    }
    ManualClock* clock() { return app_.manual_clock(); }
    // Puts `bytes` in the receive queue `after_ms` from now.
    void answer_later(qint64 after_ms, QByteArray bytes) {
        // The bytes are captured by value because the caller's argument is gone by the time the
        // clock runs the entry. They arrive only once the code under test lets the clock pass that
        // point.
        clock()->schedule(after_ms, [this, bytes] { driver_->rx() += bytes; });
    }

    LinkApp app_;
    std::shared_ptr<FakeFtdiDriver> driver_ = std::make_shared<FakeFtdiDriver>();
    std::function<void(int write, const QByteArray& bytes)> answer_;
    int writes_ = 0;
};

// The first try gets nothing in its 600 ms and logs two lines, the time-out and then the failure,
// with code 0 for no byte. The second send is answered after 250 ms with "x", code 120, so the
// ping passes and no third try follows.
TEST_F(UsbPingTest, AnswerOnTheSecondTryLogsTimeOutFailAndPass) {
    answer_ = [this](int write, const QByteArray&) {
        if (write == 2) answer_later(250, "x");
    };
    EXPECT_TRUE(current_transport().Pinglogger('X'));
    EXPECT_EQ(app_.statuslog(),
              (QByteArrayList{
                  "Ping - Sent X   Time Out 0.600",
                  "Ping - Sent X   got Char 0  High baudTime=0.600 Retrys=1 Fail",
                  "Ping - Sent X   got Char 120 x High baud Time=0.250 Retrys=2Pass",
              }));
}

TEST_F(UsbPingTest, WrongBytesAndTheLetterItselfAreNoAnswer) {
    answer_ = [this](int write, const QByteArray&) {
        answer_later(10, write == 1 ? "q" : write == 2 ? "P" : "p");
    };
    EXPECT_TRUE(current_transport().Pinglogger('P'));
    EXPECT_EQ(app_.statuslog(),
              (QByteArrayList{
                  "Ping - Sent P   got Char 113 q High baudTime=0.010 Retrys=1 Fail",
                  "Ping - Sent P   got Char 80 P High baudTime=0.010 Retrys=2 Fail",
                  "Ping - Sent P   got Char 112 p High baud Time=0.010 Retrys=3Pass",
              }));
    EXPECT_EQ(writes_, 3); // one send per try
}

// Three silent tries log two lines each, a time-out and a failure, which makes six; index 5 is the
// failure of the third try. The saved code 4 changes the wording only, not the number of sends.
TEST_F(UsbPingTest, SavedLowBaudCodeStillPingsThreeTimesButSaysLowBaud) {
    app_.set_option("baudrate1", 4.0);
    EXPECT_FALSE(current_transport().Pinglogger('X'));
    const QByteArrayList log = app_.statuslog();
    ASSERT_EQ(log.size(), 6);
    EXPECT_EQ(log[5], "Ping - Sent X   got Char 0  Low BaudTime=0.600 Retrys=3 Fail");
    EXPECT_EQ(writes_, 3);
}

TEST_F(UsbPingTest, LoggingOffLeavesNoLines) {
    app_.publics().statuslog = false;
    // A right answer comes after 5 ms, so the result shows that the ping itself works the same
    // with logging off.
    answer_ = [this](int, const QByteArray&) { answer_later(5, "x"); };
    EXPECT_TRUE(current_transport().Pinglogger('X'));
    EXPECT_TRUE(app_.statuslog().isEmpty());
}

// The modem flag stretches the three waits of Pinglogger on USB to 5000 ms each, as the table of
// link waits below shows. Pinglogger1 ignores it: one send, one wait of 600 ms, and no retry.
TEST_F(UsbPingTest, SingleTryPingWaitsOnlyItsFixedTime) {
    app_.publics().comm_mode_modem = true;
    EXPECT_FALSE(current_transport().Pinglogger1('X'));
    EXPECT_EQ(clock()->idled_ms(), 600);
    EXPECT_EQ(writes_, 1);
}

// A transport whose peer is a script on the manual clock, pinging in the low-rate style, as
// the serial and TCP transports do below baud code 5.
class ScriptedTransport final : public SerialTransport {
  public:
    // The clock is kept by reference, so it has to outlive this transport.
    explicit ScriptedTransport(ManualClock& clock) : clock_(clock) {}

    // Every send ends up here, the byte and string forms included, so `sent` is the full record in
    // order. The send is recorded before the script runs, and a script can then schedule its
    // answer from this moment.
    void PutSerialChar(const QByteArray& c) override {
        sent << c;
        if (respond) respond(c);
    }
    void PutSerialByte(int n) override { PutSerialChar(QByteArray(1, char(n))); }
    void PutSerialStr(const QByteArray& s) override { PutSerialChar(s); }
    // An empty queue gives a zero byte, not an empty array; that is the "got Char 0" of a ping
    // that heard nothing. Otherwise one byte is taken per call and the rest stay queued for the
    // next read.
    QByteArray GetSerialChar() override {
        if (rx.isEmpty()) return QByteArray(1, '\0');
        QByteArray c = rx.left(1);
        rx.remove(0, 1);
        return c;
    }
    // Handing out the queue also empties it, so no byte is read twice.
    QByteArray GetSerialStr() override { return std::exchange(rx, {}); }
    qint64 inbuffercount() override { return rx.size(); }
    void ClearSerialBuff() override { rx.clear(); }
    bool portopen() override { return true; }
    bool testDTR_DSR() override { return true; }
    // Both pings use the low-rate style of the base class with the same 600 ms wait, whatever baud
    // code is saved.
    bool Pinglogger(char letter) override { return ping_low_rate(letter, 600); }
    bool Pinglogger1(char letter) override { return ping_low_rate(letter, 600); }

    void answer_later(qint64 after_ms, QByteArray bytes) {
        clock_.schedule(after_ms, [this, bytes] { rx += bytes; });
    }

    QByteArray rx;
    QByteArrayList sent;
    std::function<void(const QByteArray&)> respond;

  private:
    ManualClock& clock_;
};

class LowRatePingTest : public ::testing::Test {
  protected:
    LowRatePingTest() { app_.publics().statuslog = true; }
    qint64 idled() { return app_.manual_clock()->idled_ms(); }

    // The app has to stay declared before the transport: the transport is built from its clock,
    // and members are destroyed in reverse order.
    LinkApp app_;
    ScriptedTransport t_{*app_.manual_clock()};
};

TEST_F(LowRatePingTest, AnAToXIsAskedAgainWithinTheSameWait) {
    int xs = 0;
    // The counter tells the sends apart: "a" comes back at 100 ms, which makes the ping send
    // again, and "x" follows at 200 ms, well within the 600 ms.
    t_.respond = [&](const QByteArray&) { t_.answer_later(100, ++xs == 1 ? "a" : "x"); };
    EXPECT_TRUE(t_.Pinglogger('X'));
    EXPECT_EQ(t_.sent, (QByteArrayList{"X", "X"}));
    EXPECT_EQ(app_.statuslog(), QByteArrayList{"Ping - Sent X   got Char 120 x"});
}

// Sends go out at 0, 100, 200, 300, 400 and 500 ms, each after the first set off by the "a" before
// it. The answer to the sixth is due at 600 ms, just as the wait ends, so there is no seventh. A
// wait restarted at every send would never end here.
TEST_F(LowRatePingTest, EndlessAToXEndsWhenTheOneWaitHasPassed) {
    t_.respond = [&](const QByteArray&) { t_.answer_later(100, "a"); };
    EXPECT_FALSE(t_.Pinglogger('X'));
    EXPECT_EQ(idled(), 600);
    EXPECT_EQ(t_.sent.size(),
              6); // sent again at every "a" until the wait from the first send ran out
    // The line reports 0, not the 97 of the last "a": a byte that only asked for a repeat is not
    // logged as the answer.
    EXPECT_EQ(app_.statuslog(), QByteArrayList{"Ping - Sent X   got Char 0 "});
}

// Only a ping with X treats "a" as a request to send again. For P it uses up one of three reads:
// "ap" passes on the second read, while "aqrp" stops at "r" (114) with the "p" unread.
TEST_F(LowRatePingTest, AnAToAnotherLetterIsJustAWrongByte) {
    t_.respond = [&](const QByteArray&) { t_.answer_later(50, "ap"); };
    EXPECT_TRUE(t_.Pinglogger('P'));
    EXPECT_EQ(t_.sent, QByteArrayList{"P"});

    t_.respond = [&](const QByteArray&) { t_.answer_later(50, "aqrp"); };
    EXPECT_FALSE(t_.Pinglogger('P')); // three reads used before the echo
    EXPECT_EQ(app_.statuslog().last(), "Ping - Sent P   got Char 114 r");
}

// The wait of each transport's Pinglogger by link kind and saved baud code: the high-rate style
// (three waits) at code 5 and always on USB, the low-rate style (one wait) otherwise.
struct WaitCase {
    RigKind rig;
    int baud_code;
    bool modem;
    bool radio;
    // The total over all tries: 1800 is three waits of 600 ms and 15000 three of 5000 ms, while
    // 600 and 2000 are single waits.
    qint64 idled_ms;
};

class PingWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(PingWaitTest, SilentLoggerIsAwaitedAsLongAsTheLinkKindSays) {
    const WaitCase c = GetParam();
    LinkApp app(ClockKind::Manual);
    auto rig = make_rig(c.rig);
    std::string why;
    ASSERT_TRUE(rig->start(why)) << why;
    // The rig is started first and silenced afterwards, so the link is up and only the answers are
    // absent.
    rig->logger.set_global_fault(sim::Misbehaviour::silence());
    app.set_option("baudrate1", double(c.baud_code));
    app.publics().comm_mode_modem = c.modem;
    app.publics().comm_mode_radio = c.radio;
    // The clock may already have idled while the rig started, so only the difference belongs to
    // the ping.
    const qint64 before = app.manual_clock()->idled_ms();
    EXPECT_FALSE(current_transport().Pinglogger('X'));
    EXPECT_EQ(app.manual_clock()->idled_ms() - before, c.idled_ms);
}

// The USB rows at codes 4 and 7 show that the code does not matter there. On serial and TCP, modem
// and radio both give 5000 ms a try at code 5, while of the low-rate rows only those with a modem
// leave the 600 ms, for 2000.
INSTANTIATE_TEST_SUITE_P(Links, PingWaitTest,
                         ::testing::Values(WaitCase{RigKind::Serial, 5, false, false, 1800},
                                           WaitCase{RigKind::Serial, 5, true, false, 15000},
                                           WaitCase{RigKind::Serial, 5, false, true, 15000},
                                           WaitCase{RigKind::Serial, 4, false, false, 600},
                                           WaitCase{RigKind::Serial, 7, true, false, 2000},
                                           WaitCase{RigKind::Serial, 4, false, true, 600},
                                           WaitCase{RigKind::Tcp, 5, true, false, 15000},
                                           WaitCase{RigKind::Tcp, 7, true, false, 2000},
                                           WaitCase{RigKind::Tcp, 4, false, true, 600},
                                           WaitCase{RigKind::Usb, 4, false, false, 1800},
                                           WaitCase{RigKind::Usb, 7, true, false, 15000},
                                           WaitCase{RigKind::Usb, 5, false, true, 15000}));

// At baud code 7 the serial and TCP pings log the low-rate style's one short line.
TEST(PingStyle, SerialAndTcpAtOtherBaudCodesLogTheShortLine) {
    for (RigKind kind : {RigKind::Serial, RigKind::Tcp}) {
        // Each kind gets an app of its own, so the log compared below holds the line of this one
        // ping.
        LinkApp app(ClockKind::Real);
        auto rig = make_rig(kind);
        std::string why;
        ASSERT_TRUE(rig->start(why)) << why;
        app.set_option("baudrate1", 7.0);
        app.publics().statuslog = true;
        EXPECT_TRUE(current_transport().Pinglogger('X')) << rig_name(kind);
        EXPECT_EQ(app.statuslog(), QByteArrayList{"Ping - Sent X   got Char 120 x"})
            << rig_name(kind);
    }
}

} // namespace
} // namespace zelk::test
