/*
 * Plays a USB serial driver in memory, answering with status codes as a driver would. Opening
 * hands out a handle that later calls must present, and an entry in fail makes the call of that
 * name return its status instead. Written bytes go to on_write or else to the simulated logger,
 * whose answers pass through deliver into rx_, where queue_status and read find them. Listing,
 * opening, closing and settings are noted in calls; transfers are not.
 */
#include "fake_ftdi_driver.h"

#include "platform/clock.h"

namespace zelk::test {

int FakeFtdiDriver::device_count(qint64& count) {
    calls << "list";
    count = count_status == 0 ? qint64(devices.size()) : 0;
    return count_status;
}

// The index must be below the device count. On a failing status the caller's serial is left as it
// was.
int FakeFtdiDriver::device_serial(qint64 index, QByteArray& serial) {
    const FakeDevice& d = devices.at(size_t(index));
    if (d.serial_status == 0) serial = d.serial;
    return d.serial_status;
}

int FakeFtdiDriver::device_description(qint64 index, QByteArray& description) {
    const FakeDevice& d = devices.at(size_t(index));
    if (d.description_status == 0) description = d.description;
    return d.description_status;
}

int FakeFtdiDriver::open(qint64 index, qint64& handle) {
    calls << "open " + QByteArray::number(index);
    handle = 0;
    if (fail.contains("open")) return fail.value("open");
    if (index < 0 || index >= qint64(devices.size())) return kUsbDeviceNotFound;
    // Each open takes a new number, so a handle from an earlier open is refused afterwards.
    handle = open_handle = next_handle_++;
    return kUsbOk;
}

int FakeFtdiDriver::close(qint64 handle) {
    calls << "close";
    // Runs before the status is decided, so it also sees a close that fails. A failing close
    // leaves the handle open.
    if (on_close) on_close();
    if (fail.contains("close")) return fail.value("close");
    if (handle == 0 || handle != open_handle) return kUsbInvalidHandle;
    open_handle = 0;
    return kUsbOk;
}

// The name is the key into fail, while call is the text noted, with its values: "baud" against
// "baud 9600".
int FakeFtdiDriver::control(const QByteArray& name, qint64 handle, const QByteArray& call) {
    calls << call;
    if (fail.contains(name)) return fail.value(name);
    if (handle == 0 || handle != open_handle) return kUsbInvalidHandle;
    return kUsbOk;
}

int FakeFtdiDriver::set_baud_rate(qint64 handle, qint64 rate) {
    const int status = control("baud", handle, "baud " + QByteArray::number(rate));
    if (status == kUsbOk) baud = rate;
    return status;
}

int FakeFtdiDriver::set_data_8n1(qint64 handle) {
    return control("8n1", handle, "8n1");
}

int FakeFtdiDriver::set_flow_none(qint64 handle) {
    return control("flow", handle, "flow");
}

int FakeFtdiDriver::set_dtr(qint64 handle) {
    return control("dtr", handle, "dtr");
}

int FakeFtdiDriver::set_rts(qint64 handle) {
    return control("rts", handle, "rts");
}

int FakeFtdiDriver::set_timeouts(qint64 handle, qint64 read_ms, qint64 write_ms) {
    return control("timeouts", handle,
                   "timeouts " + QByteArray::number(read_ms) + " " + QByteArray::number(write_ms));
}

int FakeFtdiDriver::transfer(const QByteArray& name, qint64 handle) {
    // A pulled device outranks any status set in fail, and bytes still in rx_ can no longer be
    // read.
    if (pulled) return kUsbIoError;
    if (fail.contains(name)) return fail.value(name);
    if (handle == 0 || handle != open_handle) return kUsbInvalidHandle;
    return kUsbOk;
}

int FakeFtdiDriver::purge_rx(qint64 handle) {
    const int status = transfer("purge", handle);
    // Drops only what has arrived; bytes still scheduled on the clock come in later.
    if (status == kUsbOk) rx_.clear();
    return status;
}

int FakeFtdiDriver::queue_status(qint64 handle, qint64& waiting) {
    waiting = 0;
    const int status = transfer("queue", handle);
    if (status == kUsbOk) waiting = rx_.size();
    return status;
}

int FakeFtdiDriver::read(qint64 handle, qint64 count, QByteArray& into) {
    into.clear();
    const int status = transfer("read", handle);
    if (status != kUsbOk) return status;
    // Returns at once with what is there, possibly fewer than count or none, still with kUsbOk.
    into = rx_.left(count);
    rx_.remove(0, into.size());
    return kUsbOk;
}

int FakeFtdiDriver::write(qint64 handle, const QByteArray& bytes, qint64& written) {
    written = 0;
    const int status = transfer("write", handle);
    if (status != kUsbOk) return status;
    written = bytes.size();
    if (on_write)
        on_write(bytes);
    else if (logger)
        deliver(logger->process(bytes));
    return kUsbOk;
}

void FakeFtdiDriver::deliver(const std::vector<sim::SimOutput>& outputs) {
    qint64 at = 0;
    for (const sim::SimOutput& run : outputs) {
        for (char byte : run.bytes) {
            // Delays add up across bytes and runs: three bytes at 2 ms arrive at 2, 4 and 6, and
            // the next run goes on from 6.
            at += run.byte_delay_ms;
            if (clock && at > 0)
                clock->schedule(at, [this, byte] { rx_.append(byte); });
            else
                rx_.append(byte);
        }
        // The device goes at the time of the last byte, and the runs after it are dropped.
        if (run.hang_up) {
            if (clock && at > 0)
                clock->schedule(at, [this] { pulled = true; });
            else
                pulled = true;
            return;
        }
    }
}

} // namespace zelk::test
