/*
 * Plays a Palm on the master side of a pseudo-terminal, while the program under test opens the
 * slave side as its serial port. Bytes read from the master are first answered letter by letter,
 * as on a logger's link, until a 'U' switches to Palm mode; there they are cut into fixed-length
 * commands, logged and answered from the scripted datasets. "Breaklink " switches back. Replies go
 * through one pending buffer, and socket notifiers drive both directions, so an event loop has to
 * run after open().
 */
#include "palm_peer.h"

#include "sim_pty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace zelk::test {

namespace {

// Length of a whole command, padding included, found from its first ten characters. There is no
// terminator on the wire, so this is the only way to tell where the next command starts.
qsizetype command_length(const QByteArray& word) {
    if (word == "Get File  ") return 33;
    if (word == "Open Data ") return 34;
    if (word == "Get Data  ") return 16;
    return 10;
}

} // namespace

PalmPeer::PalmPeer() = default;

// The notifiers go first, because they must not watch a descriptor that is already closed.
PalmPeer::~PalmPeer() {
    read_notifier_.reset();
    write_notifier_.reset();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

bool PalmPeer::open() {
    // Reads errno, so it has to be called directly after the failed step. Descriptors opened by
    // then are left to the destructor.
    const auto fail = [this](const char* step) {
        error_ = QStringLiteral("%1: %2").arg(step, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return fail("unlockpt");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
    slave_path_ = QString::fromLocal8Bit(name);
    // Held open so the line settings stay raw between the program's opens.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return fail("open slave");
    termios raw{};
    if (::tcgetattr(slave_, &raw) != 0) return fail("tcgetattr");
    ::cfmakeraw(&raw);
    if (::tcsetattr(slave_, TCSANOW, &raw) != 0) return fail("tcsetattr");
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    read_notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(read_notifier_.get(), &QSocketNotifier::activated, this, &PalmPeer::read_master);
    write_notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    // A terminal is writable nearly all the time, so an enabled write notifier would fire without
    // pause while nothing is waiting.
    write_notifier_->setEnabled(false);
    connect(write_notifier_.get(), &QSocketNotifier::activated, this, &PalmPeer::flush);
    return true;
}

// The padded text is matched whole, so page 4 does not count page 40. Ignored requests count too,
// as commands are logged before they are handled.
int PalmPeer::page_requests(qint64 page) const {
    const QByteArray text = "Get Data  " + QByteArray::number(page).leftJustified(6, ' ');
    return int(commands.count(text));
}

void PalmPeer::read_master() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
            // With `answers` off the bytes are still recorded but never reach the parser, so
            // nothing is replied.
            if (answers) unread_.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    while (!unread_.isEmpty()) {
        if (!palm_mode_) {
            const char c = unread_[0];
            unread_.remove(0, 1);
            // Anything but a capital letter is dropped without a reply; a capital is echoed in
            // lower case, and 'U' adds byte 254.
            if (c < 'A' || c > 'Z') continue;
            QByteArray reply(1, char(c - 'A' + 'a'));
            if (c == 'U') {
                reply += char(254);
                palm_mode_ = true;
            }
            send(reply);
            continue;
        }
        // An incomplete command stays in the buffer until more bytes arrive.
        if (unread_.size() < 10) return;
        const qsizetype length = command_length(unread_.left(10));
        if (unread_.size() < length) return;
        const QByteArray command = unread_.left(length);
        unread_.remove(0, length);
        commands << command;
        handle(command);
    }
}

void PalmPeer::handle(const QByteArray& command) {
    const QByteArray word = command.left(10);
    const QByteArray argument = command.mid(10).trimmed();
    const auto dataset = [this](const QByteArray& name) -> const PeerDataset* {
        for (const PeerDataset& d : datasets)
            if (d.name.trimmed() == name) return &d;
        return nullptr;
    };
    if (word == "Get Ver   ") {
        send(version);
    } else if (word == "Get FAT   ") {
        if (fat_reply) {
            send(*fat_reply);
            return;
        }
        // Two datasets give "*Abc*River*".
        QByteArray list = "*";
        for (const PeerDataset& d : datasets)
            list += d.name + "*";
        send(list);
    } else if (word == "Get File  ") {
        // An unknown name gets no reply.
        if (const PeerDataset* d = dataset(argument)) send(d->file_reply);
    } else if (word == "Open Data ") {
        open_name_ = argument;
        if (open_reply) {
            send(*open_reply);
        } else if (const PeerDataset* d = dataset(argument)) {
            // Last page number in 6 characters, then a 10-character field: "3     0         " for
            // a last page of 3.
            send(QByteArray::number(d->last_page).leftJustified(6, ' ') +
                 QByteArray("0").leftJustified(10, ' '));
        }
    } else if (word == "Get Data  ") {
        const qint64 page = argument.toLongLong();
        auto silent = silent_page_requests.find(page);
        if (silent != silent_page_requests.end() && silent->second > 0) {
            --silent->second;
            return;
        }
        const PeerDataset* d = dataset(open_name_);
        if (!d) return;
        const auto found = d->pages.find(page);
        // A page the dataset lacks is sent as 256 bytes of 0xff, not as silence.
        send(found != d->pages.end() ? found->second : QByteArray(256, char(0xff)));
    }
    // "Close Data" and "Breaklink " want no reply; after the latter a logger's link again.
    if (word == "Breaklink ") palm_mode_ = false;
}

void PalmPeer::send(const QByteArray& bytes) {
    // Appending before the flush keeps replies in order when earlier bytes are still unwritten.
    unwritten_ += bytes;
    flush();
}

void PalmPeer::flush() {
    sim::write_pending(master_, unwritten_, write_notifier_.get());
}

} // namespace zelk::test
