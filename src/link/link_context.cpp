/*
 * Makes the serial, socket and USB controls once per context and builds byte transports on demand.
 * Serial and TCP transports share the context's own control objects, while a USB transport is made
 * without being given the cable wrapper held here.
 */
#include "link/link_context.h"

#include "app/app.h"
#include "link/comm_port.h"
#include "link/serial_port_transport.h"
#include "link/tcp_socket.h"
#include "link/tcp_transport.h"
#include "link/usb_cable.h"
#include "link/usb_transport.h"

namespace zelk {

LinkContext::LinkContext()
    : comm_(std::make_shared<CommPort>(settings)), tcp_(std::make_shared<TcpSocketControl>()),
      usb_(std::make_shared<UsbCable>()) {}

LinkContext::~LinkContext() = default;

std::shared_ptr<SerialTransport> LinkContext::make_transport(TransportKind kind) {
    // A replacement factory answers for each kind, even those the switch would give nullptr.
    if (make_transport_with) return make_transport_with(kind);
    switch (kind) {
    case TransportKind::Usb:
        return std::make_shared<UsbTransport>();
    case TransportKind::Serial:
        return std::make_shared<SerialPortTransport>(comm_);
    case TransportKind::Tcp:
        return std::make_shared<TcpTransport>(tcp_);
    default:
        return nullptr;
    }
}

LinkContext& link_context() {
    return app().service<LinkContext>();
}

} // namespace zelk
