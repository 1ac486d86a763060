/*
 * Accepts loopback connections, hands the current client's bytes to the simulated logger and
 * writes its answers back. The handlers compare their socket with client_, so signals from a
 * replaced socket do nothing.
 */
#include "sim_tcp_server.h"

#include <QHostAddress>

namespace zelk::sim {

SimTcpServer::SimTcpServer(SimLogger& logger, QObject* parent) : SimLink(logger, parent) {
    connect(&server_, &QTcpServer::newConnection, this, &SimTcpServer::take_connection);
}

SimTcpServer::~SimTcpServer() {
    close();
}

bool SimTcpServer::listen(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

void SimTcpServer::close() {
    server_.close();
    forget_client();
}

void SimTcpServer::take_connection() {
    while (QTcpSocket* next = server_.nextPendingConnection()) {
        forget_client();
        client_ = next;
        client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(next, &QTcpSocket::readyRead, this, [this, next] {
            if (next == client_) deliver(next->readAll());
        });
        connect(next, &QTcpSocket::disconnected, this, [this, next] {
            if (next != client_) return;
            forget_client();
            emit link_dropped();
        });
        restart();
    }
}

void SimTcpServer::forget_client() {
    discard_queue();
    if (!client_) return;
    QTcpSocket* old = client_;
    client_ = nullptr;
    // abort() can emit disconnected at once; with client_ cleared and the signals cut first, a
    // replaced client is not reported as a dropped link.
    old->disconnect(this);
    old->abort();
    // Deletion is deferred because this can run inside the socket's own disconnected signal.
    old->deleteLater();
}

void SimTcpServer::write_out(const QByteArray& bytes) {
    if (client_ && !bytes.isEmpty()) client_->write(bytes);
}

void SimTcpServer::drop_link() {
    if (!client_) return;
    QTcpSocket* old = client_;
    client_ = nullptr;
    old->disconnect(this);
    // Written bytes go out first, then the connection closes.
    connect(old, &QTcpSocket::disconnected, old, &QObject::deleteLater);
    old->disconnectFromHost();
    // A socket already unconnected emits no further disconnected signal, so it is released here; a
    // second deleteLater does no harm.
    if (old->state() == QAbstractSocket::UnconnectedState) old->deleteLater();
    emit link_dropped();
}

} // namespace zelk::sim
