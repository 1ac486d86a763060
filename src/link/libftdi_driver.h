// The USB-serial chip driver over libftdi1 (and libusb beneath it).
//
// libftdi has no receive-queue count, so each open chip keeps a receive buffer of its own:
// queue_status() first moves what the chip has (one short bulk read, bounded by the latency
// timer, set to 2 ms at open) into it. The buffer holds at most kUsbRxBufferLimit bytes.
//
// Handles are small numbers this driver hands out; a handle of an earlier run means nothing
// here (the kernel lets go of a process's chips when it ends), so no handle is kept on disk.
#pragma once

#include "link/ftdi_driver.h"

#include <map>
#include <memory>
#include <vector>

struct ftdi_context;
struct libusb_device;

namespace zelk {

inline constexpr qsizetype kUsbRxBufferLimit = 65536;

class LibFtdiDriver final : public FtdiDriver {
  public:
    LibFtdiDriver();
    ~LibFtdiDriver() override;
    LibFtdiDriver(const LibFtdiDriver&) = delete;
    LibFtdiDriver& operator=(const LibFtdiDriver&) = delete;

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
    struct Chip {
        ftdi_context* context = nullptr;
        QByteArray received;
    };
    int strings(qint64 index, QByteArray* description, QByteArray* serial);
    Chip* find(qint64 handle);
    int fill(Chip& chip); // one bulk read into the receive buffer
    void release_listing();

    ftdi_context* listing_ = nullptr;     // the context that lists and reads strings
    std::vector<libusb_device*> devices_; // referenced until the next listing
    std::map<qint64, Chip> chips_;
    qint64 next_handle_ = 1;
};

} // namespace zelk
