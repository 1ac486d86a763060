// The byte transport over the serial-port control `comm` (comm_port.h): the direct RS232 cable
// and every link that runs over a serial port (modems, radios, "RS232 Satellite"). It keeps
// no state of its own; the port stays as its opener left it.
#pragma once

#include "link/serial_transport.h"

#include <memory>

namespace zelk {

class CommPort;

class SerialPortTransport final : public SerialTransport {
  public:
    explicit SerialPortTransport(std::shared_ptr<CommPort> port);

    void PutSerialChar(const QByteArray& c) override;
    void PutSerialByte(int n) override;
    void PutSerialStr(const QByteArray& s) override;
    // The byte 0 when nothing waits.
    QByteArray GetSerialChar() override;
    QByteArray GetSerialStr() override;
    qint64 inbuffercount() override;
    void ClearSerialBuff() override;
    bool portopen() override;
    // DTR on: DSR must follow; DTR off: DSR must drop; DTR is left on.
    bool testDTR_DSR() override;
    // High-rate style when options.baudrate1 is 5 (three tries), else the low-rate style.
    bool Pinglogger(char letter) override;
    bool Pinglogger1(char letter) override;

  private:
    std::shared_ptr<CommPort> port_;
};

// The diagnostic hot keys: the port closed, set to 115200 (baudup) or 19200 (bauddown) baud,
// opened again, and "Baud rate set up to 115200" / "Baud rate set down to 19200" shown. They
// do nothing while another transport is current.
void baudup();
void bauddown();

} // namespace zelk
