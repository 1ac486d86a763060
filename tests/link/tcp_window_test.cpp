// The TCP window: the connect wait against a closed loopback port (on a manual clock, with the
// window alive meanwhile), a connect to the simulated logger, and closing.
#include "app/publics.h"
#include "link/serial_transport.h"
#include "link/tcp_socket.h"
#include "link/tcp_window.h"
#include "link/usb_window.h"
#include "link_fixture.h"
#include "sim_tcp_server.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// A loopback port where nothing listens.
quint16 closed_port() {
    // With no port named, the system picks a free one; closing the probe leaves that number with
    // no listener. Zero stands for a failed listen, and the caller asserts against it.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class TcpWindowTest : public ::testing::Test {
  protected:
    // The clock kind is a parameter so that a derived fixture can run on real time. Hooks and
    // defaults are set before the window opens, because the window fills its boxes from those
    // defaults as it opens.
    explicit TcpWindowTest(ClockKind kind = ClockKind::Manual) : app_(kind) {
        link_context().hooks.release_usb_control = [] { release_zelk_usb_control(); };
        link_context().hooks.release_tcp_control = [] { release_zelk_tcp_control(); };
        link_context().settings.set_tcp_default("127.0.0.1", 10001);
        link_context().hooks.ConnectionMade = [this] {
            ++connections_made_;
            // The logger is read over the transport that is current now.
            pinged_ = current_transport().Pinglogger('X');
            return pinged_;
        };
        window_ = open_zelk_tcp_control();
    }
    // Deletes the window while the app it works with still exists; after a test in which it is
    // already gone, the pointer is null.
    ~TcpWindowTest() override { delete window_.data(); }

    LinkApp app_;
    QPointer<TcpWindow> window_;
    int connections_made_ = 0;
    bool pinged_ = false;
};

TEST_F(TcpWindowTest, OpeningShowsTheDefaultsAndMakesTcpCurrent) {
    EXPECT_EQ(window_->windowTitle(), "TCP/IP Network Control");
    EXPECT_EQ(window_->address_box()->text(), "127.0.0.1");
    EXPECT_EQ(window_->port_box()->text(), "10001");
    EXPECT_EQ(window_->command1()->text(), "Connect");
    EXPECT_TRUE(app_.publics().in_tcp_mode);
    // Opening the window is enough to switch the transport; no connection has been made yet.
    EXPECT_EQ(app_.app().transport_kind, TransportKind::Tcp);
}

TEST_F(TcpWindowTest, ClosedPortTimesOutWithoutBlockingTheWindow) {
    const quint16 port = closed_port();
    ASSERT_NE(port, 0);
    window_->port_box()->setText(QString::number(port));

    bool event_ran = false;
    // A zero timer fires only when the event loop runs, so it shows whether events are handled
    // during the wait.
    QTimer::singleShot(0, [&] { event_ran = true; });
    bool button_off_meanwhile = false;
    bool events_ran_meanwhile = false;
    // The check sits halfway through the 10000 ms wait. The flags are copied at that moment, since
    // a look after press() returns could not tell what happened during the wait.
    app_.manual_clock()->schedule(5000, [&] {
        events_ran_meanwhile = event_ran;
        button_off_meanwhile = !window_->command1()->isEnabled();
        // A second press during the wait starts nothing.
        EXPECT_EQ(window_->control().press("127.0.0.1", "1"), TcpControl::Outcome::Busy);
    });

    EXPECT_EQ(window_->press(), TcpControl::Outcome::TimedOut);
    EXPECT_EQ(app_.manual_clock()->idled_ms(), 10000);
    EXPECT_TRUE(events_ran_meanwhile);
    EXPECT_TRUE(button_off_meanwhile);
    ASSERT_EQ(app_.display().boxes.size(), 1u);
    EXPECT_EQ(app_.display().boxes[0].text, "Timeout - No Connect");
    EXPECT_EQ(window_->command1()->text(), "Connect");
    EXPECT_TRUE(window_->command1()->isEnabled());
    // The port typed in is kept even though the connect failed.
    EXPECT_EQ(app_.publics().tcp_remoteport, port);
    EXPECT_EQ(connections_made_, 0);
}

// 70000 is above 65535, the highest TCP port. It is refused before any wait starts, hence the
// clock at 0, and the former port 10001 stays in force.
TEST_F(TcpWindowTest, PortThatIsNoNumberIsRefusedWithAMessage) {
    EXPECT_EQ(window_->control().press("127.0.0.1", "70000"), TcpControl::Outcome::BadPort);
    ASSERT_EQ(app_.display().boxes.size(), 1u);
    EXPECT_EQ(app_.manual_clock()->idled_ms(), 0);
    EXPECT_EQ(app_.publics().tcp_remoteport, 10001);
}

class TcpWindowLiveTest : public TcpWindowTest {
  protected:
    // These tests talk to live sockets, so their waits have to run on real time.
    TcpWindowLiveTest() : TcpWindowTest(ClockKind::Real) {}
};

TEST_F(TcpWindowLiveTest, ConnectReadsTheLoggerAndCloseLeavesTheSocket) {
    sim::SimLogger logger;
    // Two servers share one logger, so the second connect can only reach its server if the edited
    // port was used.
    sim::SimTcpServer first(logger), second(logger);
    ASSERT_TRUE(first.listen(0));
    ASSERT_TRUE(second.listen(0));

    window_->port_box()->setText(QString::number(first.port()));
    EXPECT_EQ(window_->press(), TcpControl::Outcome::Connected);
    EXPECT_EQ(connections_made_, 1);
    EXPECT_TRUE(pinged_);
    EXPECT_EQ(window_->command1()->text(), "DisConnect");

    // The same button disconnects when a connection is up, and its caption follows the state.
    EXPECT_EQ(window_->press(), TcpControl::Outcome::Disconnected);
    EXPECT_EQ(window_->command1()->text(), "Connect");

    // Edited boxes: the next connect uses and keeps the new values.
    window_->address_box()->setText("localhost");
    window_->port_box()->setText(QString::number(second.port()));
    EXPECT_EQ(window_->press(), TcpControl::Outcome::Connected);
    EXPECT_EQ(app_.publics().tcp_hostname, "localhost");
    EXPECT_EQ(app_.publics().tcp_remoteport, second.port());
    // The server takes the client in while events are pumped, which may be later than the window's
    // own report of the connection.
    ASSERT_TRUE(pump_until([&] { return second.has_client(); }));

    // Closing the window hands the link back to the serial transport and ends TCP mode, yet the
    // socket itself stays connected.
    window_->close();
    EXPECT_EQ(app_.app().transport_kind, TransportKind::Serial);
    EXPECT_FALSE(app_.publics().in_tcp_mode);
    EXPECT_TRUE(link_context().tcp().is_connected());
}

} // namespace
} // namespace zelk::test
