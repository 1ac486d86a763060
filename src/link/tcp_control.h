// The logic of the TCP window `zelk_tcp_control` ("TCP/IP Network Control"): takes the
// logger's address and port, makes the TCP transport current, connects the socket (waiting up
// to 10 s with events running, so the window stays alive) and reads the logger through
// ConnectionMade. Closing makes the serial transport current and leaves the socket as it is.
#pragma once

#include <QByteArray>

namespace zelk {

inline constexpr qint64 kTcpConnectWaitMs = 10000;

class TcpControl {
  public:
    enum class Outcome {
        Connected,    // the socket connected; ConnectionMade ran
        TimedOut,     // "Timeout - No Connect" was shown
        Disconnected, // "DisConnect" pressed
        BadPort,      // the port text is no port number; nothing was tried
        Busy,         // a connect is already under way
        Abandoned,    // the window closed during the connect wait
    };

    // Opening: the USB window released, the TCP transport current, tcp_hostname and
    // tcp_remoteport at their defaults, in_tcp_mode set.
    void open();
    // Command1 with the texts of the address box and the port box.
    Outcome press(const QByteArray& address, const QByteArray& port);
    // Whatever closes the window.
    void close();

    QByteArray caption() const { return caption_; }
    bool connecting() const { return connecting_; }

  private:
    QByteArray caption_ = "Connect";
    bool connecting_ = false;
    bool closed_ = false;
};

} // namespace zelk
