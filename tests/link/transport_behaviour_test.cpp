// One table of behaviours that every byte transport must show, run against each transport
// that can run here: serial over the simulated logger's pseudo-terminal, TCP over its loopback
// port, USB over a fake cable driver.
#include "app/abandon.h"
#include "app/publics.h"
#include "link/serial_transport.h"
#include "link/usb_cable.h"
#include "platform/wait.h"
#include "transport_rigs.h"

#include <gtest/gtest.h>

#include <tuple>

namespace zelk::test {
namespace {

// The predicate reads as well as tests: each call takes what is waiting and adds it to `got`, so a
// reply that comes in pieces is joined. The result of the wait is ignored, so after a time-out the
// caller gets whatever came. A read is not cut at `want`, so it may also get more.
QByteArray collect(SerialTransport& t, qsizetype want, qint64 timeout_ms,
                   Clock& clock = current_clock()) {
    QByteArray got;
    wait_until(
        clock,
        [&] {
            got += t.GetSerialStr();
            return got.size() >= want;
        },
        timeout_ms);
    return got;
}

// Holds references only, so it is good just for one test body, while the app and the rig are alive
// as locals.
struct Env {
    LinkApp& app;
    TransportRig& rig;
    SerialTransport& t;
};

// The clock kind is data because the app needs it in its constructor, before `run` is called.
// `run` is a plain function pointer, so an entry's lambda can capture nothing and reaches
// everything through Env.
struct Behaviour {
    const char* name;
    ClockKind clock;
    void (*run)(Env& env);
};

const Behaviour kBehaviours[] = {
    {"SentBytesComeBackAsEchoes", ClockKind::Real,
     [](Env& e) {
         e.t.ClearSerialBuff();
         e.t.PutSerialStr("XP");
         EXPECT_EQ(collect(e.t, 2, 2000), "xp");
         EXPECT_EQ(e.t.inbuffercount(), 0);
         EXPECT_EQ(e.t.GetSerialChar(), e.rig.nothing);
         EXPECT_EQ(e.rig.logger.wire_log().received(), "XP");
     }},
    {"CharAndByteGoOutAsSent", ClockKind::Real,
     [](Env& e) {
         e.t.PutSerialChar("X");
         e.t.PutSerialByte(0x100 + 'P'); // only the low eight bits go
         EXPECT_EQ(collect(e.t, 2, 2000), "xp");
         EXPECT_EQ(e.rig.logger.wire_log().received(), "XP");
     }},
    {"CountSeesWaitingBytesAndClearDiscardsThem", ClockKind::Real,
     [](Env& e) {
         e.t.PutSerialStr("XP");
         EXPECT_TRUE(wait_until([&] { return e.t.inbuffercount() >= 2; }, 2000));
         // The wait accepts two or more, so this exact check catches a surplus byte. It also shows
         // that counting does not consume.
         EXPECT_EQ(e.t.inbuffercount(), 2);
         e.t.ClearSerialBuff();
         EXPECT_EQ(e.t.inbuffercount(), 0);
         EXPECT_EQ(e.t.GetSerialStr(), "");
         // Bytes arriving after the clear are read as usual.
         e.t.PutSerialChar("X");
         EXPECT_EQ(collect(e.t, 1, 2000), "x");
     }},
    {"WholePageReplyArrivesInOrder", ClockKind::Real,
     [](Env& e) {
         QByteArray page(256, '\0');
         for (int i = 0; i < 256; ++i)
             page[i] = char(i); // every byte value, the 0 and the XON included
         page[0] = 60;
         e.rig.logger.set_page(0, page);
         e.t.PutSerialStr("XPU");
         // Three echoes, 256 page bytes and three closing bytes make 262. The closing three are
         // counted but not compared.
         const QByteArray got = collect(e.t, 3 + 256 + 3, 3000);
         ASSERT_EQ(got.size(), 3 + 256 + 3);
         EXPECT_EQ(got.left(3), "xpu");
         EXPECT_EQ(got.mid(3, 256), page);
     }},
    {"PingEchoPassesAndLogsOneLine", ClockKind::Real,
     [](Env& e) {
         e.app.publics().statuslog = true;
         EXPECT_TRUE(e.t.Pinglogger('X'));
         const QByteArrayList log = e.app.statuslog();
         ASSERT_EQ(log.size(), 1);
         // Char 120 is the lower-case x of the echo. The measured time varies with the real clock,
         // so only the text on either side of it is compared.
         EXPECT_TRUE(log[0].startsWith("Ping - Sent X   got Char 120 x High baud Time="))
             << log[0].data();
         EXPECT_TRUE(log[0].endsWith(" Retrys=1Pass")) << log[0].data();
     }},
    {"SilentLoggerFailsThePingAfterThreeWaits", ClockKind::Manual,
     [](Env& e) {
         e.rig.logger.set_global_fault(sim::Misbehaviour::silence());
         e.app.publics().statuslog = true;
         const qint64 before = e.app.manual_clock()->idled_ms();
         EXPECT_FALSE(e.t.Pinglogger('X'));
         // Three tries of 600 ms make 1800 ms, counted on the manual clock.
         EXPECT_EQ(e.app.manual_clock()->idled_ms() - before, 3 * 600);
         QByteArrayList expected;
         for (int attempt = 1; attempt <= 3; ++attempt) {
             expected << "Ping - Sent X   Time Out 0.600";
             expected << "Ping - Sent X   got Char 0  High baudTime=0.600 Retrys=" +
                             QByteArray::number(attempt) + " Fail";
         }
         EXPECT_EQ(e.app.statuslog(), expected);
     }},
    {"ShortReplyGivesWhatCameAtTheTimeOut", ClockKind::Real,
     [](Env& e) {
         e.rig.logger.set_fault('U', sim::Misbehaviour::short_reply(10));
         e.t.PutSerialStr("XPU");
         // The echoes of X and P plus the ten bytes for U, its own echo first, make 12. They must
         // be in before the manual clock takes over below, since its 1000 ms need not leave real
         // time for bytes to arrive.
         ASSERT_TRUE(pump_until([&] { return e.t.inbuffercount() >= 12; }));
         ManualClock later;
         const QByteArray got = collect(e.t, 262, 1000, later);
         EXPECT_EQ(got.size(), 12);
         EXPECT_EQ(got.left(3), "xpu");
         EXPECT_EQ(later.idled_ms(), 1000); // the reader's wait ran to its end
     }},
    {"DroppedLinkEndsTheNextPing", ClockKind::Manual,
     [](Env& e) {
         e.rig.logger.set_fault('X', sim::Misbehaviour::drop_link_after(1));
         e.t.PutSerialChar("X");
         ASSERT_TRUE(pump_until([&] { return e.rig.link_down(); }));
         e.app.publics().statuslog = true;
         const qint64 before = e.app.manual_clock()->idled_ms();
         // The loss shows differently on each transport: USB abandons the action with one box,
         // serial fails without waiting, and TCP behaves as with a silent logger, running out all
         // three tries at two log lines each.
         switch (e.rig.kind) {
         case RigKind::Usb: {
             e.app.publics().in_usb_mode = true;
             EXPECT_THROW(e.t.Pinglogger('P'), AbandonAction);
             ASSERT_EQ(e.app.display().boxes.size(), 1u);
             EXPECT_EQ(e.app.display().boxes[0].text, "Lost USB Connection\rPlease check cable");
             EXPECT_EQ(e.app.display().boxes[0].title, "USB Error");
             EXPECT_EQ(e.app.display().boxes[0].icon, MessageIcon::Stop);
             EXPECT_EQ(e.app.disconnects_seen, QList<qint64>{3});
             EXPECT_FALSE(e.app.publics().in_usb_mode);
             EXPECT_EQ(e.app.publics().usb_handle, 0);
             EXPECT_TRUE(e.app.display().last_status().endsWith("Connection Lost"));
             break;
         }
         case RigKind::Serial:
             // The hung-up port was closed: nothing to wait for.
             EXPECT_FALSE(e.t.portopen());
             EXPECT_FALSE(e.t.Pinglogger('P'));
             EXPECT_EQ(e.app.manual_clock()->idled_ms(), before);
             EXPECT_EQ(e.app.statuslog().size(), 3);
             break;
         case RigKind::Tcp:
             EXPECT_FALSE(e.t.Pinglogger('P'));
             EXPECT_EQ(e.app.manual_clock()->idled_ms() - before, 3 * 600);
             EXPECT_EQ(e.app.statuslog().size(), 6);
             break;
         }
     }},
    {"NothingWaitingReadsAsNothing", ClockKind::Manual,
     [](Env& e) {
         EXPECT_EQ(e.t.inbuffercount(), 0);
         EXPECT_EQ(e.t.GetSerialChar(), e.rig.nothing);
         EXPECT_EQ(e.t.GetSerialStr(), "");
     }},
};

using Param = std::tuple<RigKind, Behaviour>;

class TransportBehaviourTest : public ::testing::TestWithParam<Param> {};

// The transport is fetched only after the rig has started. Boxes from the start are dropped so
// that a body can count its own. The rig is declared after the app and so is destroyed before it.
TEST_P(TransportBehaviourTest, Holds) {
    const auto& [kind, behaviour] = GetParam();
    LinkApp app(behaviour.clock);
    auto rig = make_rig(kind);
    std::string why;
    ASSERT_TRUE(rig->start(why)) << why;
    app.display().boxes.clear();
    Env env{app, *rig, current_transport()};
    behaviour.run(env);
}

// Three rigs times nine entries give 27 tests. gtest needs test names that are unique and made of
// letters, digits and underscores, so each `name` in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Transports, TransportBehaviourTest,
                         ::testing::Combine(::testing::Values(RigKind::Serial, RigKind::Tcp,
                                                              RigKind::Usb),
                                            ::testing::ValuesIn(kBehaviours)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return rig_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace zelk::test
