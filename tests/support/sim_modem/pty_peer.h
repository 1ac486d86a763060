// One end of a pseudo-terminal for a simulated device: the program opens slave_path() as its
// serial port; the device reads what the program sent through on_bytes and answers through
// write(). Served by a socket notifier in the caller's event loop.
//
// A pseudo-terminal carries no modem lines, but its line speed is real: baud() reads what the
// program's end set. quiet() and moved() let a test clock tell whether bytes are still on
// their way (peer_clock.h).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

namespace zelk::sim {

class PtyPeer : public QObject {
    Q_OBJECT
  public:
    explicit PtyPeer(QObject* parent = nullptr);
    ~PtyPeer() override;

    // Opens a new pair (closing any earlier one); false with error_text() on failure.
    bool open();
    void close();
    bool is_open() const { return master_ >= 0; }
    QString slave_path() const { return slave_path_; }
    QString error_text() const { return error_; }

    // Told of every run of bytes the program sent.
    std::function<void(const QByteArray&)> on_bytes;
    // Sends bytes to the program (what the pseudo-terminal cannot take now goes later).
    void write(const QByteArray& bytes);
    // Throws away what the program has not read yet (its end was closed).
    void discard_unread();

    // The speed the program's end set, in baud (0 when it reads as none).
    int baud() const;
    // Nothing on its way in either direction.
    bool quiet() const;
    // Bytes moved so far: read from the program, written to it, and taken by it.
    qint64 moved() const;

  private:
    void read_master();
    void flush();
    int unread_by_program() const;

    int master_ = -1;
    int slave_ = -1; // kept open, so the master never sees the slave vanish
    QString slave_path_;
    QString error_;
    std::unique_ptr<QSocketNotifier> read_notifier_;
    std::unique_ptr<QSocketNotifier> write_notifier_;
    QByteArray unwritten_;
    qint64 read_total_ = 0;
    qint64 written_total_ = 0;
};

} // namespace zelk::sim
