// Each byte transport that can run here, set up as current over a simulated logger: the serial
// transport over the logger's pseudo-terminal, the TCP transport over its loopback port, and
// the USB transport over a fake cable driver.
#pragma once

#include "fake_ftdi_driver.h"
#include "link_fixture.h"
#include "sim_logger.h"
#include "sim_pty.h"
#include "sim_tcp_server.h"

#include <memory>
#include <string>

namespace zelk {
class SerialTransport;
}

namespace zelk::test {

enum class RigKind { Serial, Tcp, Usb };

std::string rig_name(RigKind kind);

class TransportRig {
  public:
    virtual ~TransportRig() = default;
    // Sets the transport up and makes it current; false with a reason when it could not.
    virtual bool start(std::string& why) = 0;
    // The link went down (a dropped link has reached the program).
    virtual bool link_down() = 0;

    SerialTransport& transport();
    sim::SimLogger logger{60};
    // What GetSerialChar gives when nothing waits.
    QByteArray nothing;
    RigKind kind;
};

std::unique_ptr<TransportRig> make_rig(RigKind kind);

} // namespace zelk::test
