/*
 * Owns the socket to the logger and moves received bytes into the shared tcp_inbuffer, on
 * readyRead or when a caller runs take_received(). Connecting is asynchronous: callers run
 * tcp_setup(), then connect_to_logger(), and let events run until is_connected() is true. Host and
 * port are read from the publics at the moment of connecting, so they must be set before that.
 */
#include "link/tcp_socket.h"

#include "app/app.h"
#include "app/publics.h"

#include <QHostAddress>

namespace zelk {

TcpSocketControl::TcpSocketControl(QObject* parent) : QObject(parent) {
    socket_.setReadBufferSize(kTcpInBufferLimit);
    connect(&socket_, &QTcpSocket::readyRead, this, &TcpSocketControl::take_received);
    // The option takes effect only on a connected socket; paced writes send one byte at a
    // time, which Nagle's algorithm would hold back for the peer's delayed acknowledgement.
    connect(&socket_, &QTcpSocket::connected, this,
            [this] { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
}

TcpSocketControl::~TcpSocketControl() {
    // Signals are cut first, because abort() can emit some that would otherwise reach a
    // half-destroyed object.
    socket_.disconnect(this);
    socket_.abort();
}

void TcpSocketControl::tcp_setup() {
    socket_.abort();
    socket_.setReadBufferSize(kTcpInBufferLimit);
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void TcpSocketControl::connect_to_logger() {
    const Publics& p = app().publics;
    socket_.connectToHost(QString::fromLatin1(p.tcp_hostname), quint16(p.tcp_remoteport),
                          QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

bool TcpSocketControl::is_connected() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void TcpSocketControl::disconnect_from_logger() {
    if (socket_.state() == QAbstractSocket::UnconnectedState) return;
    socket_.disconnectFromHost();
}

void TcpSocketControl::abort() {
    socket_.abort();
}

void TcpSocketControl::take_received() {
    if (!has_app()) return;
    QByteArray& buffer = app().publics.tcp_inbuffer;
    // With 65000 bytes held, room is 536; the rest stays in the socket until a later call finds
    // space.
    const qint64 room = kTcpInBufferLimit - buffer.size();
    if (room <= 0 || socket_.bytesAvailable() <= 0) return;
    buffer += socket_.read(room);
}

void TcpSocketControl::discard_received() {
    if (socket_.bytesAvailable() > 0) socket_.readAll();
}

void TcpSocketControl::write(const QByteArray& bytes) {
    if (!is_connected() || bytes.isEmpty()) return;
    socket_.write(bytes);
    // Hands the bytes to the system now instead of when the event loop next runs.
    socket_.flush();
}

} // namespace zelk
