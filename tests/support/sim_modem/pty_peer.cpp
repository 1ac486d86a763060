/*
 * Serves the device end of a pseudo-terminal pair from the event loop. Opening the pair hooks two
 * notifiers to the master: one feeds what arrives to the on_bytes handler, the other goes on with
 * writes that did not fit at once. Line speed and unread input are asked of the slave descriptor.
 * The byte totals run on across closing and reopening, so progress can be compared at any time.
 */
#include "pty_peer.h"

#include "sim_pty.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zelk::sim {

namespace {

int speed_in_baud(speed_t speed) {
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

} // namespace

PtyPeer::PtyPeer(QObject* parent) : QObject(parent) {}

PtyPeer::~PtyPeer() {
    close();
}

bool PtyPeer::open() {
    close();
    PtyPair pair;
    if (!open_pty_pair(pair, error_)) return false;
    master_ = pair.master;
    slave_ = pair.slave;
    slave_path_ = pair.slave_path;
    read_notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(read_notifier_.get(), &QSocketNotifier::activated, this, &PtyPeer::read_master);
    write_notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    // Off until bytes are left over, since a writable terminal would wake the event loop again and
    // again.
    write_notifier_->setEnabled(false);
    connect(write_notifier_.get(), &QSocketNotifier::activated, this, &PtyPeer::flush);
    error_.clear();
    return true;
}

void PtyPeer::close() {
    // The notifiers go before the descriptors they watch, whose numbers the system may hand out
    // again.
    read_notifier_.reset();
    write_notifier_.reset();
    unwritten_.clear();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

void PtyPeer::read_master() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            read_total_ += n;
            if (on_bytes) on_bytes(QByteArray(buffer, n));
            if (master_ < 0) return; // the handler closed the pair
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

void PtyPeer::write(const QByteArray& bytes) {
    if (master_ < 0 || bytes.isEmpty()) return;
    unwritten_ += bytes;
    flush();
}

void PtyPeer::flush() {
    const qsizetype before = unwritten_.size();
    write_pending(master_, unwritten_, write_notifier_.get());
    written_total_ += before - unwritten_.size();
}

void PtyPeer::discard_unread() {
    unwritten_.clear();
    if (write_notifier_) write_notifier_->setEnabled(false);
    if (slave_ >= 0) ::tcflush(slave_, TCIFLUSH);
}

int PtyPeer::baud() const {
    termios settings{};
    if (slave_ < 0 || ::tcgetattr(slave_, &settings) != 0) return 0;
    return speed_in_baud(::cfgetospeed(&settings));
}

int PtyPeer::unread_by_program() const {
    int waiting = 0;
    if (slave_ >= 0) ::ioctl(slave_, FIONREAD, &waiting);
    return waiting;
}

// Bytes can wait in three places: the terminal towards the device, unwritten_, and the program's
// input queue. A closed peer counts as quiet.
bool PtyPeer::quiet() const {
    if (master_ < 0) return true;
    int sent = 0;
    ::ioctl(master_, FIONREAD, &sent);
    return sent == 0 && unwritten_.isEmpty() && unread_by_program() == 0;
}

// Bytes to the program count twice, once written and once taken: 10 bytes out give 20 - 10 = 10
// while unread and 20 afterwards, so either step changes the sum.
qint64 PtyPeer::moved() const {
    // What the program took is what went out less what still waits for it.
    return read_total_ + 2 * written_total_ - unread_by_program();
}

} // namespace zelk::sim
