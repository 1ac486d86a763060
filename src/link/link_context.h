// The link layer's run-wide objects, one set per App: the settings, the serial-port control
// `comm`, the socket control `tcp` and the USB cable wrapper, and the calls the link makes
// into later layers and into its windows. install_link (link_setup.h) puts them to work.
#pragma once

#include "link/link_settings.h"

#include <functional>
#include <memory>

namespace zelk {

class CommPort;
class TcpSocketControl;
class UsbCable;

struct LinkHooks {
    // ConnectionMade of the dataset store: reads the logger over the current transport.
    std::function<bool()> ConnectionMade;
    // foundpalm of the dataset store: the handheld transporter answered a configuration read;
    // it takes the open link for its dataset transfer and ends by dropping the connection.
    std::function<void()> foundpalm;
    // The system beep (the windows layer sets it).
    std::function<void()> beep;
    // Release the USB connection window or the TCP window when open (their closing runs).
    std::function<void()> release_usb_control;
    std::function<void()> release_tcp_control;
};

class LinkContext {
  public:
    LinkContext();
    ~LinkContext();

    LinkSettings settings;
    LinkHooks hooks;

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
