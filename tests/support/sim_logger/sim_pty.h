// The simulated logger behind a pseudo-terminal: the program opens slave_path() as its serial
// port. The master side is served through socket notifiers in the caller's event loop.
#pragma once

#include "sim_link.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace zelk::sim {
// A raw pseudo-terminal pair at 19200 baud: the master non-blocking, the slave held open so
// its raw settings stay and the master never sees the slave vanish. False, with `error` and
// nothing left open, on failure.
struct PtyPair {
    int master = -1;
    int slave = -1;
    QString slave_path;
};
bool open_pty_pair(PtyPair& pair, QString& error);

// Writes as much of `unwritten` to the pseudo-terminal master as it takes now; the rest waits,
// and `notifier` (when given) is enabled to tell when there is room.
void write_pending(int master, QByteArray& unwritten, QSocketNotifier* notifier);

class SimPty : public SimLink {
    Q_OBJECT
  public:
    explicit SimPty(SimLogger& logger, QObject* parent = nullptr);
    ~SimPty() override;

    // Opens a new pair (closing any earlier one); false with error_text() on failure.
    bool open();
    void close();
    bool is_open() const { return master_ >= 0; }
    // "/dev/pts/N" of the open pair.
    QString slave_path() const { return slave_path_; }
    QString error_text() const { return error_; }

    // A hang-up closes the master once the program has read what was sent, or after this long.
    void set_hang_up_drain_ms(int ms) { drain_limit_ms_ = ms; }

  protected:
    void write_out(const QByteArray& bytes) override;
    void drop_link() override;

  private:
    void read_master();
    void flush();
    void check_drained();
    void finish_hang_up();

    int master_ = -1;
    int slave_ = -1; // kept open: raw settings stay, and the master never sees the slave vanish
    QString slave_path_;
    QString error_;
    std::unique_ptr<QSocketNotifier> read_notifier_;
    std::unique_ptr<QSocketNotifier> write_notifier_;
    QByteArray unwritten_;
    bool hanging_up_ = false;
    bool seen_waiting_ = false;
    QTimer drain_timer_;
    QElapsedTimer drain_started_;
    int drain_limit_ms_ = 1000;
};

} // namespace zelk::sim
