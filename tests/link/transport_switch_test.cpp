/*
 * Checks the order of steps when the program changes between its USB and serial transports, and
 * the reopening of a serial port by modemdisconnect. Hooks, fake transports and the fake cable
 * driver all write into one list of events, so a single comparison proves both what happened and
 * in which order. A test first makes a starting transport current, empties the records, then calls
 * the switch and compares. The port test works the same way with a recording port that keeps its
 * own list.
 */
#include "app/publics.h"
#include "app_fixture.h"
#include "fake_ftdi_driver.h"
#include "link/link_context.h"
#include "link/serial_port_control.h"
#include "link/transport_switch.h"
#include "link/usb_cable.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The shell never looks inside a transport, and the real class comes with the link layer, so
// a test transport is a token object handed out under the SerialTransport pointer type.
struct TokenTransport {
    // The destructor writes through `events`, so the list must outlive every shared pointer to the
    // token.
    TokenTransport(QString n, QStringList* e) : name(std::move(n)), events(e) {}
    ~TokenTransport() { *events << "release " + name; }
    QString name;
    QStringList* events;
};

const char* kind_name(TransportKind kind) {
    switch (kind) {
    case TransportKind::Usb:
        return "usb";
    case TransportKind::Serial:
        return "serial";
    case TransportKind::Tcp:
        return "tcp";
    default:
        return "none";
    }
}

class TransportSwitchTest : public test::AppTest {
  protected:
    TransportSwitchTest() {
        link_context().make_transport_with = [this](TransportKind kind) {
            auto token = std::make_shared<TokenTransport>(kind_name(kind), &events);
            events << QStringLiteral("make ") + kind_name(kind);
            // This shared_ptr form shares ownership with `token` but hands out the cast address.
            // The last release therefore runs ~TokenTransport, not a SerialTransport destructor,
            // and the cast pointer must not be dereferenced.
            return std::shared_ptr<SerialTransport>(
                token, reinterpret_cast<SerialTransport*>(token.get()));
        };
        link_context().usb().set_driver(driver);
        driver->on_close = [this] { events << "usb_close"; };
        // The event carries the value of `disconnects` at the moment of the call. The new
        // sys_status then turns up at the front of the status texts that follow, which is how a
        // test can tell that they were shown after the hook.
        link_context().hooks.ConnectionLost = [this] {
            events << "ConnectionLost " + QString::number(publics().disconnects);
            publics().sys_status = "No Logger Connected on USB...";
        };
    }
    // The tokens report into `events`, which goes before the App does.
    ~TransportSwitchTest() override { app_.transport.reset(); }

    // Emptying the records here keeps the making of the first transport out of the lists that the
    // tests compare in full.
    void start_with(TransportKind kind) {
        use_transport(kind);
        events.clear();
        display_.status_texts.clear();
    }
    QStringList statuses() const {
        QStringList list;
        for (const QByteArray& s : display_.status_texts)
            list << QString::fromLatin1(s);
        return list;
    }

    QStringList events;
    // Member initialisers run before the constructor's body, so the driver already exists when the
    // body installs it.
    std::shared_ptr<test::FakeFtdiDriver> driver = std::make_shared<test::FakeFtdiDriver>();
};

TEST_F(TransportSwitchTest, UsbFromSerialDropsTheLinkThenChangesTransport) {
    start_with(TransportKind::Serial);
    publics().comms_mode = "232";
    publics().comm_port_in_use = true;
    switch_2_usb();
    // The link is dropped while the old transport still exists, and the old one is released before
    // the new one is made, so the two never overlap.
    EXPECT_EQ(events, QStringList({"ConnectionLost 3", "release serial", "make usb"}));
    EXPECT_EQ(statuses(),
              QStringList({"  USB Mode...", "  No Logger Connected on USB...  Connection Lost",
                           "  No Logger Connected on USB...  Released RS232 Comm Port"}));
    EXPECT_EQ(app_.transport_kind, TransportKind::Usb);
    EXPECT_NE(app_.transport, nullptr);
    EXPECT_TRUE(publics().in_usb_mode);
    EXPECT_FALSE(publics().autoconnect);
    EXPECT_FALSE(publics().comm_port_in_use);
    EXPECT_EQ(publics().comms_mode, "232"); // the caller sets it
    EXPECT_EQ(display_.timer1_starts, 1);   // enabletimers
}

TEST_F(TransportSwitchTest, UsbWhileUsbIsCurrentKeepsTheTransportAndClosesAnOpenCable) {
    start_with(TransportKind::Usb);
    const auto before = app_.transport;
    switch_2_usb();
    // The link is dropped even when USB is already current, but nothing is released or made.
    EXPECT_EQ(events, QStringList({"ConnectionLost 3"}));
    EXPECT_EQ(app_.transport, before);

    // A non-zero handle stands for an open cable. The switch must close it and set the handle back
    // to 0, still without replacing the transport.
    publics().usb_handle = 77;
    events.clear();
    switch_2_usb();
    EXPECT_EQ(events, QStringList({"ConnectionLost 3", "usb_close"}));
    EXPECT_EQ(publics().usb_handle, 0);
    EXPECT_EQ(app_.transport, before);
}

TEST_F(TransportSwitchTest, Rs232FromUsbClosesTheCableBeforeReleasingIt) {
    start_with(TransportKind::Usb);
    publics().usb_handle = 5;
    publics().in_usb_mode = true;
    switch_2_rs232();
    // The close comes while the USB transport is still there. It also zeroes the handle, which is
    // why the switch back to USB below finds no cable to close.
    EXPECT_EQ(events, QStringList({"ConnectionLost 3", "usb_close", "release usb", "make serial"}));
    EXPECT_EQ(publics().usb_handle, 0);
    EXPECT_TRUE(publics().commok);
    EXPECT_FALSE(publics().in_usb_mode);
    EXPECT_EQ(display_.last_status(), "  No Logger Connected on USB...  Released USB Port");

    // Back to USB: the cable is not closed a second time.
    events.clear();
    switch_2_usb();
    EXPECT_FALSE(events.contains("usb_close"));
    EXPECT_EQ(app_.transport_kind, TransportKind::Usb);
}

TEST_F(TransportSwitchTest, Rs232WhileSerialIsCurrentOnlySetsThePortUpAgain) {
    start_with(TransportKind::Serial);
    // Cleared first, so that finding it true afterwards proves the port was set up again.
    publics().commok = false;
    switch_2_rs232();
    EXPECT_EQ(events, QStringList({"ConnectionLost 3"}));
    EXPECT_TRUE(publics().commok);
    EXPECT_EQ(app_.transport_kind, TransportKind::Serial);
}

TEST_F(TransportSwitchTest, UsbAfterTheTcpWindowLeftSerialCurrentMakesUsbCurrent) {
    // The TCP window hands back to the serial transport while comms_mode still says "USB".
    start_with(TransportKind::Tcp);
    use_transport(TransportKind::Serial);
    events.clear();
    // The old text must not make the switch believe that USB is already current.
    publics().comms_mode = "USB";
    switch_2_usb();
    EXPECT_EQ(app_.transport_kind, TransportKind::Usb);
    EXPECT_TRUE(events.contains("make usb"));
}

// Records the order of calls and keeps the last settings. `open_` is public so that a test can
// start with the port open or closed, and open() succeeds each time.
class FakePort final : public SerialPortControl {
  public:
    bool is_open() const override { return open_; }
    void close() override {
        open_ = false;
        events << "close";
    }
    void configure(const SerialPortSettings& s) override {
        settings = s;
        events << "configure";
    }
    bool open() override {
        open_ = true;
        events << "open";
        return true;
    }
    bool open_ = false;
    SerialPortSettings settings;
    QStringList events;
};

using ModemDisconnect = test::AppTest;

TEST_F(ModemDisconnect, ReopensAnOpenPortForTheCable) {
    FakePort port;
    tables_->add_record("options", {{"commport", 3.0}});

    modemdisconnect(port); // closed: left alone
    EXPECT_TRUE(port.events.isEmpty());

    port.open_ = true;
    modemdisconnect(port);
    // The new settings are applied between close and open, while the port is closed. The port
    // number comes from the options record, where 3.0 becomes 3.
    EXPECT_EQ(port.events, QStringList({"close", "configure", "open"}));
    EXPECT_EQ(port.settings.port, 3);
    EXPECT_EQ(port.settings.settings, "19200,n,8,1");
    EXPECT_EQ(port.settings.in_buffer_size, 16384);
    EXPECT_EQ(port.settings.out_buffer_size, 512);
    EXPECT_FALSE(port.settings.rts);
    EXPECT_TRUE(port.settings.dtr);
}

} // namespace
} // namespace zelk
