/*
 * Passes bytes straight through to a shared CommPort and chooses the style and length of a ping
 * from the saved baud code and the modem and radio switches. The pings themselves run in the base
 * class, which calls back into the overrides here to clear, send, count and read. The speed
 * changes work on the link context's port instead of a transport object, and only while the
 * current link is serial.
 */
#include "link/serial_port_transport.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "link/comm_port.h"
#include "link/link_context.h"

namespace zelk {

namespace {

qint64 high_rate_wait() {
    const Publics& p = app().publics;
    return (p.comm_mode_modem || p.comm_mode_radio) ? kPingWaitModemMs : kPingWaitMs;
}

// A radio gets 600 ms here, against 5000 in the high-rate style; only a modem lengthens this wait.
qint64 low_rate_wait() {
    return app().publics.comm_mode_modem ? kLowRatePingModemMs : kPingWaitMs;
}

void set_speed(const QByteArray& settings, const QByteArray& message) {
    if (app().transport_kind != TransportKind::Serial) return; // the keys belong to the serial link
    CommPort& comm = link_context().comm();
    comm.close();
    comm.set_settings(settings);
    comm.open();
    message_display(message);
}

} // namespace

SerialPortTransport::SerialPortTransport(std::shared_ptr<CommPort> port) : port_(std::move(port)) {}

void SerialPortTransport::PutSerialChar(const QByteArray& c) {
    port_->output(c);
}

void SerialPortTransport::PutSerialByte(int n) {
    port_->output(QByteArray(1, char(n & 0xFF)));
}

void SerialPortTransport::PutSerialStr(const QByteArray& s) {
    port_->output(s);
}

QByteArray SerialPortTransport::GetSerialChar() {
    if (port_->in_buffer_count() == 0) return QByteArray(1, '\0');
    QByteArray c = port_->input();
    return c.isEmpty() ? QByteArray(1, '\0') : c;
}

QByteArray SerialPortTransport::GetSerialStr() {
    QByteArray out;
    // Counts again after each batch, so bytes that arrive during the reading are taken too.
    while (out.size() < kMaxReplyBytes) {
        const qint64 waiting = port_->in_buffer_count();
        if (waiting == 0) break;
        for (qint64 i = 0; i < waiting && out.size() < kMaxReplyBytes; ++i) {
            const QByteArray c = port_->input();
            // An empty read despite a waiting count ends the call, since the count might never
            // fall.
            if (c.isEmpty()) return out;
            out += c;
        }
    }
    return out;
}

qint64 SerialPortTransport::inbuffercount() {
    return port_->in_buffer_count();
}

void SerialPortTransport::ClearSerialBuff() {
    port_->discard_input();
}

bool SerialPortTransport::portopen() {
    return port_->is_open();
}

bool SerialPortTransport::testDTR_DSR() {
    bool result = true;
    port_->set_dtr(true);
    // A DSR stuck low fails here; one stuck high fails after the drop.
    if (!port_->dsr()) result = false;
    port_->set_dtr(false);
    if (port_->dsr()) result = false;
    port_->set_dtr(true);
    return result;
}

bool SerialPortTransport::Pinglogger(char letter) {
    // Three silent tries take about 1800 ms, or 15000 over a modem or radio.
    if (saved_baud_code() == 5) return ping_high_rate(letter, 3, high_rate_wait());
    return ping_low_rate(letter, low_rate_wait());
}

bool SerialPortTransport::Pinglogger1(char letter) {
    if (saved_baud_code() == 5) return ping_high_rate(letter, 1, high_rate_wait());
    return ping_low_rate(letter, low_rate_wait());
}

void baudup() {
    set_speed("115200,n,8,1", "Baud rate set up to 115200");
}

void bauddown() {
    set_speed("19200,n,8,1", "Baud rate set down to 19200");
}

} // namespace zelk
