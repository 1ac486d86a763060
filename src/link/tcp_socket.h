// The main window's socket control `tcp`: one QTcpSocket to the logger's network adapter.
// Received bytes go to the public tcp_inbuffer, in arrival order, whenever events run; the
// buffer holds at most kTcpInBufferLimit bytes and the socket keeps at most as many more, so
// a peer that floods the link is held back by TCP itself instead of growing memory.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

namespace zelk {

inline constexpr qsizetype kTcpInBufferLimit = 65536;

class TcpSocketControl final : public QObject {
    Q_OBJECT
  public:
    explicit TcpSocketControl(QObject* parent = nullptr);
    ~TcpSocketControl() override;

    // tcp_setup: a fresh IPv4 stream socket in byte mode towards tcp_hostname and
    // tcp_remoteport (an earlier connection is dropped).
    void tcp_setup();
    // Starts connecting; the caller waits for is_connected().
    void connect_to_logger();
    bool is_connected() const;
    // Ends the connection (written bytes go out first).
    void disconnect_from_logger();
    // Gives up a connection attempt or a connection at once.
    void abort();

    // Moves what the socket has received into tcp_inbuffer, up to its limit.
    void take_received();
    // Drops what the socket has received and not yet moved to tcp_inbuffer.
    void discard_received();
    // Sends the bytes when connected; socket writes report nothing back.
    void write(const QByteArray& bytes);

    QTcpSocket& socket() { return socket_; }

  private:
    QTcpSocket socket_;
};

} // namespace zelk
