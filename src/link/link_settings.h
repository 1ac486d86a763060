// Settings of the links that the program's tables do not hold: where each serial port number
// lives on this computer, and the TCP logger's default address and port.
//
// Each value is taken from the first source that has it: values set in code for this run
// (tests point a port number at a pseudo-terminal), then the environment, then the INI file
// "link.ini" of the system folder, then the built-in value. For a serial port an explicit
// mapping of its number, from any source, comes before every default pattern.
// - Environment: ZELK7_COMM_MAP="1=/dev/pts/5,3=/dev/ttyUSB0" maps port numbers and may carry
//   "default=/dev/ttyS%1" for all other numbers (%1 stands for N - 1, %2 for N);
//   ZELK7_TCP_HOST and ZELK7_TCP_PORT give the TCP defaults.
// - INI: keys "comm/1" .. "comm/255", "comm/default", "tcp/host", "tcp/port".
// - Built in: "Comm N" is /dev/ttyS(N-1); the TCP logger is 192.168.1.100, port 10001.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace zelk {

inline constexpr qint64 kFirstCommPort = 1;
inline constexpr qint64 kLastCommPort = 255;
inline constexpr quint16 kDefaultTcpPort = 10001;

class LinkSettings {
  public:
    // The device path of "Comm N"; empty for a number outside 1 to 255.
    QString comm_device_path(qint64 port) const;
    QByteArray tcp_default_host() const;
    quint16 tcp_default_port() const;

    // For this run only.
    void set_comm_device_path(qint64 port, const QString& path) { comm_paths_[port] = path; }
    // "%1" stands for N - 1 and "%2" for N.
    void set_comm_default_pattern(const QString& pattern) { comm_pattern_ = pattern; }
    void set_tcp_default(const QByteArray& host, quint16 port) {
        tcp_host_ = host;
        tcp_port_ = port;
    }

  private:
    QHash<qint64, QString> comm_paths_;
    QString comm_pattern_;
    QByteArray tcp_host_;
    quint16 tcp_port_ = 0;
};

} // namespace zelk
