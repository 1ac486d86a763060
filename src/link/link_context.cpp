#include "link/link_context.h"

#include "link/comm_port.h"
#include "link/tcp_socket.h"
#include "link/usb_cable.h"
#include "shell/app.h"

namespace zelk {

LinkContext::LinkContext()
    : comm_(std::make_shared<CommPort>(settings)), tcp_(std::make_shared<TcpSocketControl>()),
      usb_(std::make_shared<UsbCable>()) {}

LinkContext::~LinkContext() = default;

LinkContext& link_context() {
    return app().service<LinkContext>();
}

} // namespace zelk
