// The simulated logger behind a loopback TCP port, as a logger with a network adapter: one
// connection at a time (a new one replaces the old), served in the caller's event loop.
#pragma once

#include "sim_link.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace zelk::sim {

class SimTcpServer : public SimLink {
    Q_OBJECT
  public:
    explicit SimTcpServer(SimLogger& logger, QObject* parent = nullptr);
    ~SimTcpServer() override;

    // Listens on 127.0.0.1; port 0 takes any free port. False with error_text() on failure.
    bool listen(quint16 port = 0);
    void close();
    quint16 port() const { return server_.serverPort(); }
    bool has_client() const { return client_ != nullptr; }
    QString error_text() const { return server_.errorString(); }

  protected:
    void write_out(const QByteArray& bytes) override;
    void drop_link() override;

  private:
    void take_connection();
    void forget_client();

    QTcpServer server_;
    QPointer<QTcpSocket> client_;
};

} // namespace zelk::sim
