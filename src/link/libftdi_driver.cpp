/*
 * Implements the driver interface on libftdi1, turning its return codes into UsbStatus values. A
 * listing holds referenced libusb devices, and open picks one by index and gives it a context of
 * its own under a numeric handle; later calls find the chip by that handle. Received bytes pass
 * through a per-chip buffer: counting and reading both fill it from USB, and read takes bytes off
 * its front. A new listing replaces the indexes but leaves open handles usable.
 */
#include "link/libftdi_driver.h"

#include <ftdi.h>
#include <libusb.h>

#include <QElapsedTimer>

#include <algorithm>

namespace zelk {

namespace {

constexpr int kSerialBufferBytes = 16;
constexpr int kDescriptionBufferBytes = 64;
constexpr unsigned char kLatencyMs = 2; // how long a count waits for the chip at most
constexpr int kDefaultTimeoutMs = 1000;
constexpr int kDeviceUnavailable = -666; // libftdi: the context has no device open

// A failed bulk transfer: the cable gone, or something else.
int transfer_status(int r) {
    switch (r) {
    case LIBUSB_ERROR_TIMEOUT:
        return kUsbOk; // nothing came (or went) in time: fewer bytes, as a time-out gives
    case LIBUSB_ERROR_IO:
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_PIPE:
    case LIBUSB_ERROR_OVERFLOW:
        return kUsbIoError;
    case kDeviceUnavailable:
        return kUsbDeviceNotOpened;
    default:
        return kUsbOtherError;
    }
}

// A failed control request (set-up and purge calls): -1 the request failed, lower codes mean
// the context has no device.
int control_status(int r) {
    return r == -1 ? kUsbIoError : kUsbDeviceNotOpened;
}

} // namespace

LibFtdiDriver::LibFtdiDriver() = default;

// Order matters: the open chips and the listed devices belong to the listing's libusb context, so
// handles are closed and device references dropped before that context is freed.
LibFtdiDriver::~LibFtdiDriver() {
    for (auto& [handle, chip] : chips_) {
        ftdi_usb_close(chip.context);
        ftdi_free(chip.context);
    }
    release_listing();
    if (listing_) ftdi_free(listing_);
}

// Gives back the references device_count took. An open chip is unaffected, since libusb holds its
// own reference for an open handle.
void LibFtdiDriver::release_listing() {
    for (libusb_device* dev : devices_)
        libusb_unref_device(dev);
    devices_.clear();
}

int LibFtdiDriver::device_count(qint64& count) {
    count = 0;
    // Created on the first listing and kept, because the devices and their string reads depend on
    // it.
    if (!listing_) listing_ = ftdi_new();
    // Without USB support on this computer there is simply no cable.
    if (!listing_) return kUsbOk;
    // The old indexes end here, even if the new search fails; count is then still 0.
    release_listing();
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: the chip maker's usual identities.
    const int n = ftdi_usb_find_all(listing_, &list, 0, 0);
    if (n < 0) return n == -3 ? kUsbInsufficientResources : kUsbOtherError;
    for (ftdi_device_list* p = list; p; p = p->next) {
        // ftdi_list_free drops the list's own references, so without this one the stored pointers
        // would dangle.
        libusb_ref_device(p->dev);
        devices_.push_back(p->dev);
    }
    ftdi_list_free(&list);
    count = qint64(devices_.size());
    return kUsbOk;
}

int LibFtdiDriver::strings(qint64 index, QByteArray* description, QByteArray* serial) {
    if (!listing_ || index < 0 || index >= qint64(devices_.size())) return kUsbDeviceNotFound;
    char desc[kDescriptionBufferBytes] = {};
    char ser[kSerialBufferBytes] = {};
    // A null buffer tells libftdi not to read that string, so each caller asks the chip for just
    // the one it wants.
    const int r = ftdi_usb_get_strings(listing_, devices_[size_t(index)], nullptr, 0,
                                       description ? desc : nullptr, sizeof desc,
                                       serial ? ser : nullptr, sizeof ser);
    if (r == -4) return kUsbDeviceNotOpened;
    if (r == -1) return kUsbInvalidParameter;
    if (r < 0) return kUsbOtherError;
    // The length is bounded by the buffer, so a text that fills it without a terminator is not
    // read past its end.
    if (description) *description = QByteArray(desc, qstrnlen(desc, sizeof desc));
    if (serial) *serial = QByteArray(ser, qstrnlen(ser, sizeof ser));
    return kUsbOk;
}

int LibFtdiDriver::device_serial(qint64 index, QByteArray& serial) {
    return strings(index, nullptr, &serial);
}

int LibFtdiDriver::device_description(qint64 index, QByteArray& description) {
    return strings(index, &description, nullptr);
}

int LibFtdiDriver::open(qint64 index, qint64& handle) {
    handle = 0;
    if (index < 0 || index >= qint64(devices_.size())) return kUsbDeviceNotFound;
    // Each open chip has a separate context, so its time-outs and closing do not touch the others
    // or the listing.
    ftdi_context* context = ftdi_new();
    if (!context) return kUsbInsufficientResources;
    const int r = ftdi_usb_open_dev(context, devices_[size_t(index)]);
    if (r < 0) {
        ftdi_free(context);
        // -4 cannot open, -5 cannot claim: another program or driver holds the chip.
        return (r == -4 || r == -5) ? kUsbDeviceNotOpened : kUsbOtherError;
    }
    ftdi_set_latency_timer(context, kLatencyMs);
    context->usb_read_timeout = kDefaultTimeoutMs;
    context->usb_write_timeout = kDefaultTimeoutMs;
    // The counter moves on with each open, so a closed handle is not handed out again and later
    // calls with it get kUsbInvalidHandle.
    handle = next_handle_++;
    chips_[handle].context = context;
    return kUsbOk;
}

LibFtdiDriver::Chip* LibFtdiDriver::find(qint64 handle) {
    auto it = chips_.find(handle);
    return it == chips_.end() ? nullptr : &it->second;
}

int LibFtdiDriver::close(qint64 handle) {
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    ftdi_usb_close(chip->context);
    ftdi_free(chip->context);
    chips_.erase(handle);
    return kUsbOk;
}

int LibFtdiDriver::set_baud_rate(qint64 handle, qint64 baud) {
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    const int r = ftdi_set_baudrate(chip->context, int(baud));
    // ftdi_set_baudrate has its own codes: -1 is a rate the chip cannot make, -2 a failed request,
    // and lower ones no open device. That is why control_status is not used here.
    if (r == -1) return kUsbInvalidBaudRate;
    if (r == -2) return kUsbIoError;
    return r < 0 ? kUsbDeviceNotOpened : kUsbOk;
}

int LibFtdiDriver::set_data_8n1(qint64 handle) {
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    const int r = ftdi_set_line_property(chip->context, BITS_8, STOP_BIT_1, NONE);
    return r < 0 ? control_status(r) : kUsbOk;
}

int LibFtdiDriver::set_flow_none(qint64 handle) {
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    const int r = ftdi_setflowctrl(chip->context, SIO_DISABLE_FLOW_CTRL);
    return r < 0 ? control_status(r) : kUsbOk;
}

int LibFtdiDriver::set_dtr(qint64 handle) {
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    const int r = ftdi_setdtr(chip->context, 1);
    return r < 0 ? control_status(r) : kUsbOk;
}

int LibFtdiDriver::set_rts(qint64 handle) {
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    const int r = ftdi_setrts(chip->context, 1);
    return r < 0 ? control_status(r) : kUsbOk;
}

int LibFtdiDriver::set_timeouts(qint64 handle, qint64 read_ms, qint64 write_ms) {
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    // Zero is refused because libusb takes a time-out of 0 as unlimited, which would let a
    // transfer block for good.
    if (read_ms <= 0 || write_ms <= 0) return kUsbInvalidParameter;
    chip->context->usb_read_timeout = int(read_ms);
    chip->context->usb_write_timeout = int(write_ms);
    return kUsbOk;
}

int LibFtdiDriver::purge_rx(qint64 handle) {
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    // Bytes can wait in two places, here and in the chip with libftdi's own buffer; both must go,
    // or old bytes would be read as the next reply.
    chip->received.clear();
    const int r = ftdi_tciflush(chip->context);
    return r < 0 ? control_status(r) : kUsbOk;
}

// Makes one USB read of at most 4096 bytes and appends what came, which may be nothing. A buffer
// at its limit counts as success without a read, so callers that loop must notice that it no
// longer grows.
int LibFtdiDriver::fill(Chip& chip) {
    const qsizetype room = kUsbRxBufferLimit - chip.received.size();
    if (room <= 0) return kUsbOk;
    unsigned char buffer[4096];
    const int want = int(std::min<qsizetype>(room, qsizetype(sizeof buffer)));
    const int r = ftdi_read_data(chip.context, buffer, want);
    if (r < 0) return transfer_status(r);
    chip.received.append(reinterpret_cast<const char*>(buffer), r);
    return kUsbOk;
}

int LibFtdiDriver::queue_status(qint64 handle, qint64& waiting) {
    waiting = 0;
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    const int status = fill(*chip);
    // Set even when the fill failed, so bytes received earlier are still counted beside the error
    // status.
    waiting = chip->received.size();
    return status;
}

int LibFtdiDriver::read(qint64 handle, qint64 count, QByteArray& into) {
    into.clear();
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    if (count < 0) return kUsbInvalidParameter;
    // The driver's own bounded wait, below the program's clock.
    QElapsedTimer waited;
    waited.start();
    // When enough bytes are already buffered, the loop is skipped and USB is not touched.
    // Otherwise it fills until count is reached or the read time-out has passed.
    while (chip->received.size() < count && waited.elapsed() < chip->context->usb_read_timeout) {
        const qsizetype before = chip->received.size();
        // On a fault `into` stays empty, and bytes already buffered remain for a later call.
        if (const int status = fill(*chip); status != kUsbOk) return status;
        // A count above the buffer limit could never be met; this ends the wait at once instead of
        // spinning until the time-out.
        if (chip->received.size() == before && chip->received.size() >= kUsbRxBufferLimit) break;
    }
    // With 12 bytes buffered and count 10, 10 are returned and 2 stay for the next read. After a
    // time-out the result is shorter than count but the status is still kUsbOk, so callers must
    // check the size.
    into = chip->received.left(count);
    chip->received.remove(0, into.size());
    return kUsbOk;
}

int LibFtdiDriver::write(qint64 handle, const QByteArray& bytes, qint64& written) {
    written = 0;
    Chip* chip = find(handle);
    if (!chip) return kUsbInvalidHandle;
    if (bytes.isEmpty()) return kUsbOk;
    const int r =
        ftdi_write_data(chip->context, reinterpret_cast<const unsigned char*>(bytes.constData()),
                        int(bytes.size()));
    // A time-out maps to kUsbOk while written is still 0, so success alone does not mean the bytes
    // went out; compare written with the size.
    if (r < 0) return transfer_status(r);
    written = r;
    return kUsbOk;
}

} // namespace zelk
