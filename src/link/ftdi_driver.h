// What the USB cable wrapper (usb_cable.h) needs of the USB-serial chip's driver: list the
// attached chips, open one by its index, set it up, count, read, write and purge. Every call
// answers with a status code; the wrapper turns the codes into its status texts. The real
// driver is libftdi1 (libftdi_driver.h); tests put a fake in its place.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zelk {

// Driver status codes (the wrapper's status texts are indexed by them).
enum UsbStatus : int {
    kUsbOk = 0,
    kUsbInvalidHandle = 1,
    kUsbDeviceNotFound = 2,
    kUsbDeviceNotOpened = 3,
    kUsbIoError = 4, // the cable was pulled or the chip has gone
    kUsbInsufficientResources = 5,
    kUsbInvalidParameter = 6,
    kUsbInvalidBaudRate = 7,
    kUsbNotSupported = 17,
    kUsbOtherError = 18,
};

class FtdiDriver {
  public:
    virtual ~FtdiDriver() = default;

    // Lists the attached chips anew; `count` gets their number.
    virtual int device_count(qint64& count) = 0;
    // Serial number and description of the chip at `index` (from 0) of the last listing.
    virtual int device_serial(qint64 index, QByteArray& serial) = 0;
    virtual int device_description(qint64 index, QByteArray& description) = 0;

    // Opens the chip at `index` of the last listing; `handle` gets a number other than 0.
    virtual int open(qint64 index, qint64& handle) = 0;
    virtual int close(qint64 handle) = 0;

    virtual int set_baud_rate(qint64 handle, qint64 baud) = 0;
    virtual int set_data_8n1(qint64 handle) = 0;
    virtual int set_flow_none(qint64 handle) = 0;
    virtual int set_dtr(qint64 handle) = 0;
    virtual int set_rts(qint64 handle) = 0;
    virtual int set_timeouts(qint64 handle, qint64 read_ms, qint64 write_ms) = 0;

    // Discards the received bytes waiting.
    virtual int purge_rx(qint64 handle) = 0;
    // Number of received bytes waiting; returns at once.
    virtual int queue_status(qint64 handle, qint64& waiting) = 0;
    // Reads up to `count` bytes into `into` (replacing it), waiting at most the read time-out
    // for bytes not yet received.
    virtual int read(qint64 handle, qint64 count, QByteArray& into) = 0;
    // Writes the bytes, waiting at most the write time-out; `written` gets the count sent.
    virtual int write(qint64 handle, const QByteArray& bytes, qint64& written) = 0;
};

} // namespace zelk
