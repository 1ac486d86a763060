// The byte transport over the socket control `tcp` (tcp_socket.h) to a logger's network
// adapter. Received bytes wait in the public tcp_inbuffer; the count and the clear let
// pending events through, so bytes that arrived meanwhile are in the buffer by the time the
// count returns. It opens nothing: the TCP window connects the socket.
#pragma once

#include "link/serial_transport.h"

#include <memory>

namespace zelk {

class TcpSocketControl;

class TcpTransport final : public SerialTransport {
  public:
    explicit TcpTransport(std::shared_ptr<TcpSocketControl> socket);

    // All bytes of `c` in one socket write (a text of several bytes is not cut to its first).
    void PutSerialChar(const QByteArray& c) override;
    void PutSerialByte(int n) override;
    void PutSerialStr(const QByteArray& s) override;
    // The first byte of the buffer, without letting events through; empty when none waits.
    QByteArray GetSerialChar() override;
    QByteArray GetSerialStr() override;
    qint64 inbuffercount() override;
    // Empties the buffer, then lets events through (bytes arriving then stay).
    void ClearSerialBuff() override;
    bool portopen() override { return true; }
    bool testDTR_DSR() override { return true; }
    // As the serial transport: high-rate style when options.baudrate1 is 5, else low-rate.
    bool Pinglogger(char letter) override;
    // The high-rate style, one try of 0.6 s.
    bool Pinglogger1(char letter) override;

  private:
    std::shared_ptr<TcpSocketControl> socket_;
};

} // namespace zelk
