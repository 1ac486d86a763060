/*
 * Carries the logger's byte traffic over the USB cable by passing each operation to the cable
 * wrapper; it holds no state of its own.
 */
#include "link/usb_transport.h"

#include "app/app.h"
#include "app/publics.h"
#include "link/usb_cable.h"

namespace zelk {

void UsbTransport::PutSerialChar(const QByteArray& c) {
    usb_write(c);
}

void UsbTransport::PutSerialByte(int n) {
    // Just the low 8 bits go out: 300 is sent as 44, and -1 as 255.
    usb_write(QByteArray(1, char(n & 0xFF)));
}

void UsbTransport::PutSerialStr(const QByteArray& s) {
    usb_write(s);
}

QByteArray UsbTransport::GetSerialChar() {
    if (inbuffercount() > 0) return usb_read(1);
    return {};
}

QByteArray UsbTransport::GetSerialStr() {
    QByteArray out;
    // The count is asked again before each byte, so bytes that arrive meanwhile are taken too; the
    // size limit ends the loop when the device keeps sending.
    while (out.size() < kMaxReplyBytes && inbuffercount() != 0)
        out += usb_read(1);
    return out;
}

qint64 UsbTransport::inbuffercount() {
    return usb_get_queue_status();
}

void UsbTransport::ClearSerialBuff() {
    usb_clear_rx_buffer();
}

bool UsbTransport::Pinglogger(char letter) {
    const Publics& p = app().publics;
    return ping_high_rate(
        letter, 3, (p.comm_mode_modem || p.comm_mode_radio) ? kPingWaitModemMs : kPingWaitMs);
}

bool UsbTransport::Pinglogger1(char letter) {
    return ping_high_rate(letter, 1, kPingWaitMs);
}

} // namespace zelk
