// The byte transport over the USB download cable, through the cable wrapper (usb_cable.h) on
// usb_handle. It opens nothing: the connection panel or the USB window opens and sets up the
// cable. Reading is byte by byte, each byte one count and one one-byte read of the driver.
// A pulled cable (driver status 4) abandons the running action from inside any operation.
#pragma once

#include "link/serial_transport.h"

namespace zelk {

class UsbTransport final : public SerialTransport {
  public:
    void PutSerialChar(const QByteArray& c) override;
    void PutSerialByte(int n) override;
    void PutSerialStr(const QByteArray& s) override;
    // The empty text when nothing waits.
    QByteArray GetSerialChar() override;
    QByteArray GetSerialStr() override;
    qint64 inbuffercount() override;
    void ClearSerialBuff() override;
    bool portopen() override { return true; }
    bool testDTR_DSR() override { return true; }
    // Always the high-rate style: three tries of 0.6 s (5 s on a modem or radio link).
    bool Pinglogger(char letter) override;
    // One try of 0.6 s.
    bool Pinglogger1(char letter) override;
};

} // namespace zelk
