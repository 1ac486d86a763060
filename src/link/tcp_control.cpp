/*
 * Runs the TCP link's connect and disconnect logic, with caption_ as its state: "Connect" means
 * the next press connects, any other caption means it disconnects. open() makes the TCP transport
 * current and puts default address values in the shared publics, which press() then overwrites
 * before working the socket. The connect wait runs events, so close() can arrive in the middle of
 * press(); closed_ is therefore tested again once the wait ends.
 */
#include "link/tcp_control.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "link/link_context.h"
#include "link/tcp_socket.h"
#include "link/transport_switch.h"
#include "platform/wait.h"

namespace zelk {

void TcpControl::open() {
    App& a = app();
    Publics& p = a.publics;
    if (auto& release = link_context().hooks.release_usb_control) release();
    use_transport(TransportKind::Tcp);
    const LinkSettings& settings = link_context().settings;
    p.tcp_hostname = settings.tcp_default_host();
    p.tcp_remoteport = settings.tcp_default_port();
    p.in_tcp_mode = true;
}

TcpControl::Outcome TcpControl::press(const QByteArray& address, const QByteArray& port) {
    // Events run during the connect wait; a second press then must not start another.
    if (connecting_) return Outcome::Busy;
    App& a = app();
    Publics& p = a.publics;
    p.tcp_hostname = address.trimmed();
    bool ok = false;
    // Empty or non-numeric text clears ok, and the range test drops 0 and anything above 65535.
    // With "70000" the old tcp_remoteport stays, although tcp_hostname has already been replaced.
    const uint number = port.trimmed().toUInt(&ok);
    const bool port_ok = ok && number >= 1 && number <= 65535;
    if (port_ok) p.tcp_remoteport = number;

    TcpSocketControl& tcp = link_context().tcp();
    // Tested before the port, so that a bad port text cannot block a disconnect.
    if (caption_ != "Connect") {
        tcp.disconnect_from_logger();
        caption_ = "Connect";
        return Outcome::Disconnected;
    }
    if (!port_ok) {
        a.display().message_box("The Port must be a number from 1 to 65535", {},
                                MessageIcon::Warning);
        return Outcome::BadPort;
    }

    connecting_ = true;
    tcp.tcp_setup();
    tcp.connect_to_logger();
    const bool connected = wait_until([&tcp] { return tcp.is_connected(); }, kTcpConnectWaitMs);
    connecting_ = false;
    if (closed_) {
        // The window closed meanwhile and the serial transport is current again.
        tcp.abort();
        return Outcome::Abandoned;
    }
    if (!connected) {
        tcp.abort(); // a late answer must not leave a connection nobody asked for any more
        a.display().message_box("Timeout - No Connect", {}, MessageIcon::None);
        return Outcome::TimedOut;
    }
    pump_events();
    caption_ = "DisConnect";
    if (auto& made = link_context().hooks.ConnectionMade) made();
    return Outcome::Connected;
}

void TcpControl::close() {
    // closed_ is never reset, so a repeated close cannot replace whatever transport has become
    // current since.
    if (closed_) return;
    closed_ = true;
    use_transport(TransportKind::Serial);
    app().publics.in_tcp_mode = false;
}

} // namespace zelk
