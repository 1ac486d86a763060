// The main window's serial-port control as the general procedures drive it (the modem hang-up
// puts it back to the direct-cable settings). The serial transport implements it over its port.
#pragma once

#include <QByteArray>

namespace zelk {

struct SerialPortSettings {
    qint64 port = 1;                     // "Comm N"
    QByteArray settings = "19200,n,8,1"; // baud, parity, data bits, stop bits
    int handshaking = 0;                 // 0 none
    int in_buffer_size = 16384;
    int receive_threshold = 0; // 0: no receive events
    int out_buffer_size = 512;
    int send_threshold = 0;
    bool rts = false;
    bool dtr = true;
};

class SerialPortControl {
  public:
    virtual ~SerialPortControl() = default;
    virtual bool is_open() const = 0;
    virtual void close() = 0;
    // Takes effect at the next open.
    virtual void configure(const SerialPortSettings& settings) = 0;
    virtual bool open() = 0;
};

} // namespace zelk
