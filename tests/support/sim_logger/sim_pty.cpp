#include "sim_pty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zelk::sim {

SimPty::SimPty(SimLogger& logger, QObject* parent) : SimLink(logger, parent) {
    drain_timer_.setSingleShot(true);
    connect(&drain_timer_, &QTimer::timeout, this, &SimPty::check_drained);
}

SimPty::~SimPty() {
    close();
}

namespace {
// The serial port's lock file of a pseudo-terminal ("LCK..pts_7"), in any of the folders the
// port opener looks in. A number freed by one test process can come back to another before
// the first one's port has dropped its lock; such a number would be refused as in use.
bool lock_file_held(const char* slave_name) {
    std::string base = slave_name;
    if (base.rfind("/dev/", 0) == 0) base.erase(0, 5);
    for (char& c : base)
        if (c == '/') c = '_';
    static const char* const kDirs[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                        "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                        "/var/lock/lockdev", "/run/lock"};
    for (const char* dir : kDirs)
        if (::access((std::string(dir) + "/LCK.." + base).c_str(), F_OK) == 0) return true;
    return false;
}

bool open_one_pair(PtyPair& pair, QString& error);
} // namespace

bool open_pty_pair(PtyPair& pair, QString& error) {
    // Keep a pair whose number is still locked open while taking the next, so the kernel hands
    // out another number; close those afterwards.
    std::vector<PtyPair> skipped;
    bool ok = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        ok = open_one_pair(pair, error);
        if (!ok) break;
        if (!lock_file_held(pair.slave_path.toLocal8Bit().constData())) break;
        skipped.push_back(pair);
        pair = PtyPair{};
        ok = false;
        error = QStringLiteral("every pseudo-terminal offered was locked");
    }
    for (const PtyPair& s : skipped) {
        ::close(s.master);
        ::close(s.slave);
    }
    return ok;
}

namespace {
bool open_one_pair(PtyPair& pair, QString& error) {
    auto fail = [&](const char* step) {
        error = QStringLiteral("%1: %2").arg(QLatin1String(step),
                                             QString::fromLocal8Bit(std::strerror(errno)));
        if (pair.master >= 0) ::close(pair.master);
        if (pair.slave >= 0) ::close(pair.slave);
        pair = PtyPair{};
        return false;
    };
    pair.master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (pair.master < 0) return fail("posix_openpt");
    if (::grantpt(pair.master) != 0) return fail("grantpt");
    if (::unlockpt(pair.master) != 0) return fail("unlockpt");
    char name[128];
    if (::ptsname_r(pair.master, name, sizeof name) != 0) return fail("ptsname");
    pair.slave_path = QString::fromLocal8Bit(name);
    pair.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pair.slave < 0) return fail("open slave");
    // Raw: no echo by the line discipline, no newline translation, 8-bit bytes.
    termios settings{};
    if (::tcgetattr(pair.slave, &settings) != 0) return fail("tcgetattr");
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B19200);
    ::cfsetospeed(&settings, B19200);
    if (::tcsetattr(pair.slave, TCSANOW, &settings) != 0) return fail("tcsetattr");
    ::fcntl(pair.master, F_SETFL, ::fcntl(pair.master, F_GETFL) | O_NONBLOCK);
    ::fcntl(pair.master, F_SETFD, FD_CLOEXEC);
    return true;
}
} // namespace

bool SimPty::open() {
    close();
    PtyPair pair;
    if (!open_pty_pair(pair, error_)) return false;
    master_ = pair.master;
    slave_ = pair.slave;
    slave_path_ = pair.slave_path;

    read_notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(read_notifier_.get(), &QSocketNotifier::activated, this, &SimPty::read_master);
    write_notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    write_notifier_->setEnabled(false);
    connect(write_notifier_.get(), &QSocketNotifier::activated, this, &SimPty::flush);
    error_.clear();
    hanging_up_ = false;
    restart();
    return true;
}

void SimPty::close() {
    read_notifier_.reset();
    write_notifier_.reset();
    unwritten_.clear();
    discard_queue();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
    hanging_up_ = false;
    drain_timer_.stop();
}

void SimPty::read_master() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            if (!hanging_up_) deliver(QByteArray(buffer, n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return; // EAGAIN: all read
    }
}

void write_pending(int master, QByteArray& unwritten, QSocketNotifier* notifier) {
    while (!unwritten.isEmpty()) {
        const ssize_t n = ::write(master, unwritten.constData(), size_t(unwritten.size()));
        if (n > 0) {
            unwritten.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // the slave's input queue is full: wait for room
    }
    if (notifier) notifier->setEnabled(!unwritten.isEmpty());
}

void SimPty::write_out(const QByteArray& bytes) {
    if (master_ < 0) return;
    unwritten_ += bytes;
    flush();
}

void SimPty::flush() {
    write_pending(master_, unwritten_, write_notifier_.get());
}

void SimPty::drop_link() {
    // Closing the master at once would throw away what the program has not read yet, so wait
    // until the slave's input queue has been read. Bytes reach that queue a moment after the
    // write, so an empty queue counts only once it was seen filled or has stayed empty a while.
    hanging_up_ = true;
    seen_waiting_ = false;
    drain_started_.start();
    check_drained();
}

void SimPty::check_drained() {
    constexpr int kSettleMs = 20;
    if (!hanging_up_ || master_ < 0) return;
    flush();
    int waiting = 0;
    ::ioctl(slave_, FIONREAD, &waiting);
    if (waiting > 0 || !unwritten_.isEmpty()) seen_waiting_ = true;
    const bool drained = unwritten_.isEmpty() && waiting == 0 &&
                         (seen_waiting_ || drain_started_.elapsed() >= kSettleMs);
    if (drained || drain_started_.elapsed() >= drain_limit_ms_)
        finish_hang_up();
    else
        drain_timer_.start(2);
}

void SimPty::finish_hang_up() {
    close();
    emit link_dropped();
}

} // namespace zelk::sim
