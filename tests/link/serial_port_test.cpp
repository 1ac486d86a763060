// The serial-port control and its open handler: port numbers to device paths, settings texts,
// the sorting of open failures, the loop-back test, and the TCP socket's bounded buffer.
#include "app/publics.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/serial_port_transport.h"
#include "link/serial_transport.h"
#include "link/tcp_socket.h"
#include "link/transport_switch.h"
#include "link_fixture.h"
#include "platform/wait.h"
#include "sim_pty.h"

#include <QFile>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Walks up the sources of a device path in order of rank, built-in rule, INI file, environment and
// code, and checks after each step that the newer source wins. Lookups made before the file or
// variable existed do not fix the result, so the values are read afresh.
TEST(LinkSettings, PortNumbersMapToDevicePaths) {
    LinkApp app;
    LinkSettings& s = link_context().settings;
    // A map left in the environment of the test run would otherwise change the built-in paths
    // expected next.
    qunsetenv("ZELK7_COMM_MAP");
    // Port n maps to ttyS(n-1). Numbers outside 1 to 255 give an empty path, as 0 and 256 show at
    // both ends.
    EXPECT_EQ(s.comm_device_path(1), "/dev/ttyS0");
    EXPECT_EQ(s.comm_device_path(255), "/dev/ttyS254");
    EXPECT_EQ(s.comm_device_path(0), "");
    EXPECT_EQ(s.comm_device_path(256), "");

    // The INI file of the system folder, then the environment over it, then code over both.
    QFile ini(app.publics().folder_system + "link.ini");
    ASSERT_TRUE(QDir().mkpath(app.publics().folder_system));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[comm]\n2=/dev/ttyUSB0\ndefault=/dev/ttyACM%1\n[tcp]\nhost=logger-host\nport=4001\n");
    ini.close();
    EXPECT_EQ(s.comm_device_path(2), "/dev/ttyUSB0");
    // Port 3 has no entry of its own, so the default pattern applies, and its %1 also takes the
    // number less one: 2.
    EXPECT_EQ(s.comm_device_path(3), "/dev/ttyACM2");
    EXPECT_EQ(s.tcp_default_host(), "logger-host");
    EXPECT_EQ(s.tcp_default_port(), 4001);

    // The spaces around the second entry are part of the test: they must not spoil the number or
    // the path. Port 2 is in the INI file too, and the environment wins.
    qputenv("ZELK7_COMM_MAP", "2=/dev/pts/9, 7 = /dev/pts/3");
    EXPECT_EQ(s.comm_device_path(2), "/dev/pts/9");
    EXPECT_EQ(s.comm_device_path(7), "/dev/pts/3");
    s.set_comm_device_path(2, "/tmp/x");
    EXPECT_EQ(s.comm_device_path(2), "/tmp/x");
    // The variable belongs to the whole process, so it is removed before other tests look up
    // ports.
    qunsetenv("ZELK7_COMM_MAP");
}

// The order is speed, parity, data bits, stop bits.
TEST(LineSettings, ReadsTheSettingsTexts) {
    LineSettings s;
    ASSERT_TRUE(parse_line_settings("9600,e,7,2", s));
    EXPECT_EQ(s.baud, 9600);
    EXPECT_EQ(s.parity, QSerialPort::EvenParity);
    EXPECT_EQ(s.data_bits, QSerialPort::Data7);
    EXPECT_EQ(s.stop_bits, QSerialPort::TwoStop);
    // Each text breaks one rule: empty, fields left out, unknown parity letter, speed that is no
    // number, nine data bits, three stop bits.
    for (const char* bad : {"", "19200", "19200,x,8,1", "abc,n,8,1", "19200,n,9,1", "19200,n,8,3"})
        EXPECT_FALSE(parse_line_settings(bad, s)) << bad;
}

struct HandlerCase {
    const char* error_text;
    // Type 1 reports to the user by status text and, for a port in use, a box. Type 2 only leaves
    // a short message in commmessage. Both beep once.
    int type;
    const char* commmessage;
    // Whether the status line must end with the message; for type 2 it must not.
    bool status_text;
    bool box;
};

class CommErrorTest : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(CommErrorTest, SortsTheFailure) {
    const HandlerCase c = GetParam();
    LinkApp app;
    // Port 3 differs from the numbers inside the error texts, so the box shows where its number
    // comes from.
    app.set_option("commport", 3.0);
    // Set beforehand, so that finding it false proves the handler cleared it.
    app.publics().commok = true;
    zelk_comm_error(c.error_text, c.type);
    EXPECT_FALSE(app.publics().commok);
    EXPECT_EQ(app.publics().commmessage, c.commmessage);
    EXPECT_EQ(app.beeps, 1);
    EXPECT_EQ(app.display().last_status().endsWith(c.commmessage), c.status_text);
    ASSERT_EQ(app.display().boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
        const auto& box = app.display().boxes[0];
        EXPECT_EQ(box.title, "Port can not be opened");
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        // The saved port is named, whichever port was being opened.
        EXPECT_EQ(box.text, "The Comm Port selected for Zizizez is already\r\n"
                            "being used by another Application or Device.\r\n\r\n"
                            "If you want Zizizez to use RS232 Comm Port 3\r\n"
                            "please close the application that is using it.");
    }
}

// The same four kinds of failure run under both types. The sorting accepts a text with or without
// the "(Comm n)" ending. An unknown text is passed on in the message under type 1, while under
// type 2 it shares "Error" with the control's own failure. Only a port in use under type 1 brings
// up a box.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CommErrorTest,
    ::testing::Values(
        HandlerCase{"Invalid port number (Comm 9)", 1,
                    "The Selected Comm Port is not available on this Computer", true, false},
        HandlerCase{"Port already open (Comm 2)", 1,
                    "The Selected Comm Port is already in use by another Application or Device",
                    true, true},
        HandlerCase{"OLE IDispatch exception", 1, "Microsoft Communication Object Error", true,
                    false},
        HandlerCase{"Input/output error", 1, "Unknown Comm Error Input/output error", true, false},
        HandlerCase{"Invalid port number", 2, "Not Available", false, false},
        HandlerCase{"Port already open", 2, "Already In Use", false, false},
        HandlerCase{"OLE IDispatch exception", 2, "Error", false, false},
        HandlerCase{"Input/output error", 2, "Error", false, false}));

// With the option and the running task both set, the failure still clears commok, so the caller
// learns of it. Beep, status text and box are left out, even for a port in use, which would
// otherwise show all three.
TEST(CommError, SilentWhileATaskRunsWithReleasecom) {
    LinkApp app;
    app.set_option("releasecom", true);
    app.publics().this_is_a_revo_op = true;
    app.publics().commok = true;
    zelk_comm_error("Port already open", 1);
    EXPECT_FALSE(app.publics().commok);
    EXPECT_EQ(app.beeps, 0);
    EXPECT_TRUE(app.display().status_texts.isEmpty());
    EXPECT_TRUE(app.display().boxes.empty());
}

TEST(CommPort, OpenFailuresReachTheHandlerAsTheirKinds) {
    LinkApp app;
    sim::SimLogger logger;
    sim::SimPty pty(logger);
    ASSERT_TRUE(pty.open()) << pty.error_text().toStdString();
    LinkContext& link = link_context();
    // Only port 2 gets a real device; port 1 falls to a path that does not exist and so fails as
    // not available.
    link.settings.set_comm_default_pattern("/nonexistent/zelk-tty%1");
    link.settings.set_comm_device_path(2, pty.slave_path());
    CommPort& comm = link.comm();

    comm.set_port(1);
    EXPECT_FALSE(open_comm_port(comm, 2));
    EXPECT_EQ(app.publics().commmessage, "Not Available");

    // Another program holds the port.
    QSerialPort holder(pty.slave_path());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    comm.set_port(2);
    EXPECT_FALSE(open_comm_port(comm, 2));
    EXPECT_EQ(app.publics().commmessage, "Already In Use");
    // Closing the holder ends its exclusive use, which the next open of port 2 depends on.
    holder.close();

    EXPECT_TRUE(open_comm_port(comm, 2));
    // A successful open also clears the message, which still held "Already In Use" from the
    // attempt before.
    EXPECT_TRUE(app.publics().commmessage.isEmpty());
    EXPECT_TRUE(comm.is_open());
    // A pseudo-terminal has no modem lines: the loop-back test fails, as on a plain cable.
    SerialPortTransport serial(link.comm_ptr());
    EXPECT_FALSE(serial.testDTR_DSR());
    EXPECT_TRUE(comm.set_settings("9600,n,8,1"));
    // A text that cannot be read is refused and the settings in force stay, as the next line
    // checks.
    EXPECT_FALSE(comm.set_settings("fast"));
    EXPECT_EQ(comm.settings(), "9600,n,8,1");
}

TEST(CommPort, BaudHotKeysAnswerOnlyOnTheSerialLink) {
    LinkApp app;
    sim::SimLogger logger;
    sim::SimPty pty(logger);
    ASSERT_TRUE(pty.open());
    link_context().settings.set_comm_device_path(1, pty.slave_path());
    use_transport(TransportKind::Usb);
    // With USB current the key does nothing: the port, closed so far, stays closed.
    baudup();
    EXPECT_FALSE(link_context().comm().is_open());
    use_transport(TransportKind::Serial);
    // On the serial link the same key opens the closed port as well as setting 115200. The key
    // down goes straight to 19200 and leaves the port open.
    baudup();
    EXPECT_TRUE(link_context().comm().is_open());
    EXPECT_EQ(link_context().comm().settings(), "115200,n,8,1");
    EXPECT_TRUE(app.display().last_status().endsWith("Baud rate set up to 115200"));
    bauddown();
    EXPECT_EQ(link_context().comm().settings(), "19200,n,8,1");
    EXPECT_TRUE(link_context().comm().is_open());
}

// A peer that floods the link is held back: the buffer stays bounded and nothing is lost.
TEST(TcpTransport, FloodingPeerIsBoundedAndLosesNothing) {
    LinkApp app(ClockKind::Real);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    app.publics().tcp_hostname = "127.0.0.1";
    // The listening call named no port, so the system chose one; it is known only after listening.
    app.publics().tcp_remoteport = server.serverPort();
    TcpSocketControl& tcp = link_context().tcp();
    tcp.tcp_setup();
    tcp.connect_to_logger();
    // Both ends have to be ready: the server hands out a null socket until the connection has
    // reached it.
    ASSERT_TRUE(pump_until([&] { return tcp.is_connected() && server.hasPendingConnections(); }));
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray flood;
    // The pattern repeats every 251 bytes, a prime. A lost or doubled block of a usual size such
    // as 4096 shifts it (4096 leaves 80 over), so the comparison fails even in the middle of the
    // data.
    for (int i = 0; i < 300000; ++i)
        flood.append(char(i % 251));
    peer->write(flood);
    use_transport(TransportKind::Tcp);
    SerialTransport& t = current_transport();

    QByteArray got;
    qsizetype largest_buffer = 0;
    qsizetype largest_read = 0;
    ASSERT_TRUE(pump_until([&] {
        // The buffer is measured before the read, since the read takes bytes out of it and would
        // hide the peak.
        largest_buffer = qMax(largest_buffer, app.publics().tcp_inbuffer.size());
        const QByteArray part = t.GetSerialStr();
        largest_read = qMax(largest_read, part.size());
        got += part;
        // The loop ends on the length alone; the comparison after it checks content and order, and
        // would also show surplus bytes.
        return got.size() >= flood.size();
    }));
    EXPECT_EQ(got, flood);
    EXPECT_LE(largest_buffer, kTcpInBufferLimit);
    EXPECT_LE(largest_read, kMaxReplyBytes);
}

} // namespace
} // namespace zelk::test
