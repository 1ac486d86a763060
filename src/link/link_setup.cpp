/*
 * Connects the link layer to an App by setting its serial port pointer and two hooks. The
 * transport hook holds the App by reference and asks it for the link context at each call, so the
 * App must outlive the hook.
 */
#include "link/link_setup.h"

#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/serial_port_transport.h"
#include "link/tcp_transport.h"
#include "link/usb_cable.h"
#include "link/usb_transport.h"
#include "shell/app.h"

namespace zelk {

void install_link(App& a) {
    LinkContext& link = a.service<LinkContext>();
    a.serial_port = &link.comm();
    a.hooks.usb_close = [] { usb_close(); };
    a.hooks.make_transport = [&a](TransportKind kind) -> std::shared_ptr<SerialTransport> {
        LinkContext& context = a.service<LinkContext>();
        switch (kind) {
        case TransportKind::Usb:
            return std::make_shared<UsbTransport>();
        case TransportKind::Serial:
            return std::make_shared<SerialPortTransport>(context.comm_ptr());
        case TransportKind::Tcp:
            return std::make_shared<TcpTransport>(context.tcp_ptr());
        default:
            return nullptr;
        }
    };
}

} // namespace zelk
