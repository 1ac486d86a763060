/*
 * Builds the per-transport test rigs, each joining one byte transport to the simulated logger held
 * in its base class. A successful start() leaves that transport current; a failed one returns
 * false and writes its reason to `why`. Ports, settings and the current transport live in the
 * shared link context and app, so transport() gives whatever was made current last, even by
 * another rig.
 */
#include "transport_rigs.h"

#include "app/app.h"
#include "app/publics.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/serial_transport.h"
#include "link/tcp_socket.h"
#include "link/transport_switch.h"
#include "link/usb_cable.h"

namespace zelk::test {

namespace {

class SerialRig final : public TransportRig {
  public:
    // `logger` belongs to the base class, so it is constructed before pty_ and destroyed after it.
    SerialRig() : pty_(logger) {
        kind = RigKind::Serial;
        // An idle read gives one zero byte here; the other two rigs leave `nothing` empty.
        nothing = QByteArray(1, '\0');
    }
    bool start(std::string& why) override {
        if (!pty_.open()) {
            why = pty_.error_text().toStdString();
            return false;
        }
        LinkContext& link = link_context();
        link.settings.set_comm_device_path(1, pty_.slave_path());
        link.comm().set_port(1);
        if (!open_comm_port(link.comm(), 1)) {
            why = app().publics.commmessage.toStdString();
            return false;
        }
        use_transport(TransportKind::Serial);
        return true;
    }
    bool link_down() override { return !link_context().comm().is_open(); }

  private:
    sim::SimPty pty_;
};

class TcpRig final : public TransportRig {
  public:
    TcpRig() : server_(logger) { kind = RigKind::Tcp; }
    bool start(std::string& why) override {
        if (!server_.listen(0)) {
            why = server_.error_text().toStdString();
            return false;
        }
        Publics& p = app().publics;
        p.tcp_hostname = "127.0.0.1";
        // Listening on port 0 lets the system pick a free port, so the number is read back only
        // after listen() succeeded.
        p.tcp_remoteport = server_.port();
        TcpSocketControl& tcp = link_context().tcp();
        tcp.tcp_setup();
        tcp.connect_to_logger();
        // Both ends are awaited, since the client can be connected before the server has taken the
        // connection.
        if (!pump_until([&] { return tcp.is_connected() && server_.has_client(); })) {
            why = "no connection";
            return false;
        }
        use_transport(TransportKind::Tcp);
        return true;
    }
    bool link_down() override { return !link_context().tcp().is_connected(); }

  private:
    sim::SimTcpServer server_;
};

class UsbRig final : public TransportRig {
  public:
    UsbRig() {
        kind = RigKind::Usb;
        driver_ = std::make_shared<FakeFtdiDriver>();
        driver_->devices = {{"FT123456", "KWC1USB"}};
        driver_->logger = &logger;
    }
    bool start(std::string& why) override {
        link_context().usb().set_driver(driver_);
        // Made current before the cable is opened, so it is already current when start() fails
        // below.
        use_transport(TransportKind::Usb);
        if (!usb_connect_download_cable()) {
            why = "cable did not open";
            return false;
        }
        return true;
    }
    // This reads the fake driver's flag, where the other rigs ask the program's own link state.
    bool link_down() override { return driver_->pulled; }

  private:
    std::shared_ptr<FakeFtdiDriver> driver_;
};

} // namespace

std::string rig_name(RigKind kind) {
    switch (kind) {
    case RigKind::Serial:
        return "Serial";
    case RigKind::Tcp:
        return "Tcp";
    default:
        return "Usb";
    }
}

SerialTransport& TransportRig::transport() {
    return current_transport();
}

std::unique_ptr<TransportRig> make_rig(RigKind kind) {
    switch (kind) {
    case RigKind::Serial:
        return std::make_unique<SerialRig>();
    case RigKind::Tcp:
        return std::make_unique<TcpRig>();
    default:
        return std::make_unique<UsbRig>();
    }
}

} // namespace zelk::test
