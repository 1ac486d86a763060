// The link layer's run-wide objects, one set per App: the settings, the serial-port control
// `comm`, the socket control `tcp` and the USB cable wrapper, the factory of the byte
// transports, and the calls the link makes into later layers and into its windows (set by
// install_all, front/install_all.h).
#pragma once

#include "link/link_settings.h"

#include <functional>
#include <memory>

namespace zelk {

class CommPort;
class SerialTransport;
class TcpSocketControl;
class UsbCable;
enum class TransportKind;

struct LinkHooks {
    // ConnectionMade of the dataset store: reads the logger over the current transport; true
    // when a logger is connected afterwards.
    std::function<bool()> ConnectionMade;
    // ConnectionLost of the dataset store (acts at its fourth consecutive call).
    std::function<void()> ConnectionLost;
    // foundpalm of the dataset store: the handheld transporter answered a configuration read;
    // it takes the open link for its dataset transfer and ends by dropping the connection.
    std::function<void()> foundpalm;
    // The system beep (the windows layer sets it).
    std::function<void()> beep;
    // Release the USB connection window or the TCP window when open (their closing runs).
    std::function<void()> release_usb_control;
    std::function<void()> release_tcp_control;
    // save_dataset of the dataset store without a file name: the current pair and `active` as a
    // Zelk7DS file under its default name in the data folder (the range download's save).
    std::function<bool()> save_dataset;
    // The current link when it is open, else the one the main window's connection panel
    // names, made current and opened as its Connect does but with no logger read: the
    // production stations' loops, which connect whatever answers. True when it is open.
    std::function<bool()> open_chosen_link;

    template <class Visit> void visit(Visit&& v) const {
        v("LinkHooks::ConnectionMade", bool(ConnectionMade));
        v("LinkHooks::ConnectionLost", bool(ConnectionLost));
        v("LinkHooks::foundpalm", bool(foundpalm));
        v("LinkHooks::beep", bool(beep));
        v("LinkHooks::release_usb_control", bool(release_usb_control));
        v("LinkHooks::release_tcp_control", bool(release_tcp_control));
        v("LinkHooks::save_dataset", bool(save_dataset));
        v("LinkHooks::open_chosen_link", bool(open_chosen_link));
    }
};

class LinkContext {
  public:
    LinkContext();
    ~LinkContext();

    LinkSettings settings;
    LinkHooks hooks;

    // A new transport of `kind` over this context's controls; nullptr for TransportKind::None.
    // A test may replace the factory (make_transport_with) to watch the switches.
    using TransportFactory = std::function<std::shared_ptr<SerialTransport>(TransportKind)>;
    std::shared_ptr<SerialTransport> make_transport(TransportKind kind);
    TransportFactory make_transport_with;

    CommPort& comm() { return *comm_; }
    TcpSocketControl& tcp() { return *tcp_; }
    UsbCable& usb() { return *usb_; }

    // Shared with the transports, which may outlive this context at the App's end.
    std::shared_ptr<CommPort> comm_ptr() const { return comm_; }
    std::shared_ptr<TcpSocketControl> tcp_ptr() const { return tcp_; }

  private:
    std::shared_ptr<CommPort> comm_;
    std::shared_ptr<TcpSocketControl> tcp_;
    std::shared_ptr<UsbCable> usb_;
};

// The current App's link context (made on first use).
LinkContext& link_context();

} // namespace zelk
