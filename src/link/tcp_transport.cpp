/*
 * Carries logger traffic over the shared socket control: writes go straight to it, reads take
 * bytes from the front of tcp_inbuffer. A reader calls inbuffercount() to bring in new bytes,
 * since GetSerialChar() looks only at what is already buffered.
 */
#include "link/tcp_transport.h"

#include "app/app.h"
#include "app/publics.h"
#include "link/tcp_socket.h"
#include "platform/wait.h"

namespace zelk {

namespace {

QByteArray& buffer() {
    return app().publics.tcp_inbuffer;
}

} // namespace

TcpTransport::TcpTransport(std::shared_ptr<TcpSocketControl> socket) : socket_(std::move(socket)) {}

void TcpTransport::PutSerialChar(const QByteArray& c) {
    socket_->write(c);
}

void TcpTransport::PutSerialByte(int n) {
    // Only the low eight bits go out: 256 is sent as 0 and -1 as 255.
    socket_->write(QByteArray(1, char(n & 0xFF)));
}

void TcpTransport::PutSerialStr(const QByteArray& s) {
    socket_->write(s);
}

QByteArray TcpTransport::GetSerialChar() {
    QByteArray& in = buffer();
    if (in.isEmpty()) return {};
    QByteArray c = in.left(1);
    in.remove(0, 1);
    return c;
}

QByteArray TcpTransport::GetSerialStr() {
    QByteArray out;
    // The count is asked again on each pass, so bytes that arrive during the copy are appended
    // too. The loop ends when none wait or the reply reaches kMaxReplyBytes.
    while (out.size() < kMaxReplyBytes && inbuffercount() != 0) {
        QByteArray& in = buffer();
        const qsizetype take = qMin(in.size(), kMaxReplyBytes - out.size());
        out += in.left(take);
        in.remove(0, take);
    }
    return out;
}

qint64 TcpTransport::inbuffercount() {
    pump_events();
    // Needed besides the readyRead handler: bytes left in the socket by a full buffer raise no new
    // signal by themselves.
    socket_->take_received();
    return buffer().size();
}

void TcpTransport::ClearSerialBuff() {
    buffer().clear();
    socket_->discard_received(); // what the buffer's limit had left in the socket
    pump_events();
}

bool TcpTransport::Pinglogger(char letter) {
    const Publics& p = app().publics;
    if (saved_baud_code() == 5)
        return ping_high_rate(
            letter, 3, (p.comm_mode_modem || p.comm_mode_radio) ? kPingWaitModemMs : kPingWaitMs);
    return ping_low_rate(letter, p.comm_mode_modem ? kLowRatePingModemMs : kPingWaitMs);
}

bool TcpTransport::Pinglogger1(char letter) {
    return ping_high_rate(letter, 1, kPingWaitMs);
}

} // namespace zelk
