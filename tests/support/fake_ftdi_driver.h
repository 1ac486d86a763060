// A USB-serial chip driver for tests: listed devices of our choosing, scripted statuses, and
// a simulated logger behind the cable. Answers reach the receive queue at once, or at their
// byte pauses on a ManualClock when one is given; a logger that drops the link pulls the
// cable (every later transfer answers status 4).
#pragma once

#include "link/ftdi_driver.h"
#include "sim_logger.h"

#include <QByteArrayList>
#include <QHash>

#include <functional>
#include <vector>

namespace zelk {

class ManualClock;

namespace test {

struct FakeDevice {
    QByteArray serial;
    QByteArray description;
    int serial_status = 0;
    int description_status = 0;
};

class FakeFtdiDriver final : public FtdiDriver {
  public:
    std::vector<FakeDevice> devices;
    int count_status = 0;
    // Statuses by call name ("open", "close", "baud", "8n1", "flow", "dtr", "rts", "timeouts",
    // "purge", "queue", "read", "write"); a call absent here succeeds.
    QHash<QByteArray, int> fail;
    bool pulled = false; // the cable is out: transfers answer 4

    sim::SimLogger* logger = nullptr; // the peer behind the cable
    ManualClock* clock = nullptr;     // byte pauses are kept on it when set
    // Replaces the logger: called with every write, may add to rx() or schedule on the clock.
    std::function<void(const QByteArray&)> on_write;

    QByteArrayList calls;           // "open 0", "baud 19200", "dtr", ... in order
    std::function<void()> on_close; // told of every close, before it answers
    qint64 open_handle = 0;
    qint64 baud = 0;
    QByteArray& rx() { return rx_; }

    int device_count(qint64& count) override;
    int device_serial(qint64 index, QByteArray& serial) override;
    int device_description(qint64 index, QByteArray& description) override;
    int open(qint64 index, qint64& handle) override;
    int close(qint64 handle) override;
    int set_baud_rate(qint64 handle, qint64 baud) override;
    int set_data_8n1(qint64 handle) override;
    int set_flow_none(qint64 handle) override;
    int set_dtr(qint64 handle) override;
    int set_rts(qint64 handle) override;
    int set_timeouts(qint64 handle, qint64 read_ms, qint64 write_ms) override;
    int purge_rx(qint64 handle) override;
    int queue_status(qint64 handle, qint64& waiting) override;
    int read(qint64 handle, qint64 count, QByteArray& into) override;
    int write(qint64 handle, const QByteArray& bytes, qint64& written) override;

  private:
    int control(const QByteArray& name, qint64 handle, const QByteArray& call);
    int transfer(const QByteArray& name, qint64 handle);
    void deliver(const std::vector<sim::SimOutput>& outputs);

    QByteArray rx_;
    qint64 next_handle_ = 7;
};

} // namespace test
} // namespace zelk
