// The simulated logger behind its pseudo-terminal and its loopback port, served in this
// test's own event loop as the program's link code would pump it.
#include "sim_pty.h"
#include "sim_tcp_server.h"
#include "test_helpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace zelk::sim;
using zelk::test::pump_until;

namespace {

// The program's side of the pseudo-terminal, with plain POSIX calls.
class SlaveEnd {
  public:
    // O_NOCTTY keeps the terminal from becoming the test process's controlling one. O_NONBLOCK
    // makes a read return at once, since the simulated logger runs in this same thread and could
    // not answer while a read was blocking.
    explicit SlaveEnd(const QString& path)
        : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~SlaveEnd() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void write(const QByteArray& bytes) {
        // A short write fails here too, as the count must match in full.
        ASSERT_EQ(::write(fd_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Reads what waits; false once the other side hung up.
    bool read_into(QByteArray& into) {
        char buffer[1024];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) into.append(buffer, n);
        // When nothing is waiting, read() gives -1 with EAGAIN, which counts as still connected.
        // Only 0 or EIO is taken as a hang-up.
        if (n == 0 || (n < 0 && errno == EIO)) return false;
        return true;
    }

  private:
    int fd_;
};

} // namespace

TEST(SimPtyLink, PingAndConfigReadRoundTrip) {
    SimLogger logger(60);
    SimPty pty(logger);
    ASSERT_TRUE(pty.open()) << pty.error_text().toStdString();
    EXPECT_TRUE(pty.slave_path().startsWith("/dev/pts/"));

    SlaveEnd slave(pty.slave_path());
    ASSERT_TRUE(slave.ok());
    QByteArray got;
    slave.write("X");
    // The comma drops the result of read_into(), so the wait ends on the bytes received and not on
    // the state of the link.
    ASSERT_TRUE(pump_until([&] { return slave.read_into(got), !got.isEmpty(); }));
    EXPECT_EQ(got, "x");

    got.clear();
    slave.write("PU");
    // Two echoes, then 256 page bytes, two checksum bytes and one trailing byte: 261 in all.
    ASSERT_TRUE(pump_until([&] { return slave.read_into(got), got.size() >= 2 + 259; }));
    EXPECT_EQ(got.left(2), "pu");
    EXPECT_EQ(got.mid(2, 256), logger.page(0)); // no byte changed on the way (raw mode)
    EXPECT_EQ(logger.wire_log().received(), "XPU");
}

TEST(SimPtyLink, HangUpAfterTheBytesWereRead) {
    SimLogger logger;
    logger.set_fault('U', Misbehaviour::drop_link_after(10));
    SimPty pty(logger);
    ASSERT_TRUE(pty.open());
    int dropped = 0;
    QObject::connect(&pty, &SimLink::link_dropped, [&dropped] { ++dropped; });
    SlaveEnd slave(pty.slave_path());
    slave.write("XPU");
    QByteArray got;
    bool alive = true;
    // Here the wait ends on the hang-up itself. Each pass appends what has arrived first, so bytes
    // sent before the drop are still collected.
    ASSERT_TRUE(pump_until([&] { return !(alive = slave.read_into(got)); }));
    // The pings "xp" come through untouched; the limit of 10 starts at the echo of 'U', so 12
    // bytes arrive.
    EXPECT_EQ(got.size(), 2 + 10);
    EXPECT_FALSE(pty.is_open());
    EXPECT_EQ(dropped, 1);

    ASSERT_TRUE(pty.open()); // a fresh pair serves again
    // The path is asked for again, since the reopened link may sit on another terminal.
    SlaveEnd again(pty.slave_path());
    got.clear();
    again.write("X");
    ASSERT_TRUE(pump_until([&] { return again.read_into(got), !got.isEmpty(); }));
    EXPECT_EQ(got, "x");
}

TEST(SimTcpLink, PingAndSlowRealtimeRoundTrip) {
    SimLogger logger(60);
    logger.set_realtime_body(SimLogger::realtime_body(1, {500}, 0));
    logger.set_fault('R', Misbehaviour::slow(3));
    SimTcpServer server(logger);
    // Port 0 lets the system pick a free one, so the test cannot clash with a port in use; port()
    // then tells which it was.
    ASSERT_TRUE(server.listen(0)) << server.error_text().toStdString();
    ASSERT_NE(server.port(), 0);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(pump_until([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    QByteArray got;
    socket.write("XP");
    ASSERT_TRUE(pump_until([&] { return got += socket.readAll(), got.size() >= 2; }));
    EXPECT_EQ(got, "xp");

    got.clear();
    QElapsedTimer timer;
    // The timer starts before the request is written, so the whole slow answer falls inside it.
    timer.start();
    socket.write("R");
    ASSERT_TRUE(pump_until([&] { return got += socket.readAll(), got.size() >= 1 + 10; }));
    // Only a lower bound of 30 ms is checked, because a busy machine may take longer.
    EXPECT_GE(timer.elapsed(), 10 * 3); // a pause before each byte
    EXPECT_EQ(got.left(1), "r");
    EXPECT_EQ(got.mid(1, 7), SimLogger::realtime_body(1, {500}, 0));
    EXPECT_EQ(server.pending_bytes(), 0);
}

TEST(SimTcpLink, DroppedConnectionThenReconnect) {
    SimLogger logger;
    logger.set_fault('U', Misbehaviour::drop_link_after(1, 1)); // the echo, then the drop
    SimTcpServer server(logger);
    ASSERT_TRUE(server.listen(0));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(pump_until([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("XPU");
    QByteArray got;
    ASSERT_TRUE(pump_until([&] {
        got += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    // Bytes may still be in the socket's buffer when the state changes, so they are read once more
    // after the wait.
    got += socket.readAll();
    EXPECT_EQ(got, "xpu");
    EXPECT_FALSE(server.has_client());

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(pump_until([&] { return second.state() == QAbstractSocket::ConnectedState; }));
    second.write("XPU");
    got.clear();
    // The fault was set for one time and is used up, so the new connection gets the full 262
    // bytes.
    ASSERT_TRUE(pump_until([&] { return got += second.readAll(), got.size() >= 3 + 259; }));
    EXPECT_EQ(got.size(), 3 + 259);
}
