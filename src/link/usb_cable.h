// The USB download cable's driver wrapper: lists the attached USB-serial chips, opens one by
// index into the public usb_handle, sets it up, reads, writes, counts and discards received
// bytes, closes it, and turns every driver status into its text (mesg).
//
// A failed driver call shows its status text in a message box (title and icon none) and the
// operation goes on: reads give blanks, counts 0. The exceptions: the data-format call shows
// nothing, and status 4 (the cable pulled) on a read, a write, a count or a purge runs
// usb_lost_connection, which abandons the running action (throws AbandonAction).
//
// All calls work on usb_handle and on the current App's cable wrapper (link_context().usb()).
#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace zelk {

class FtdiDriver;

// One listed device. An entry the driver refused to list is unset; the USB window shows such
// a row as a port held by another driver. Descriptions are stored without the driver's
// terminator and with trailing blanks removed.
struct UsbInfoRow {
    std::optional<QByteArray> serial;
    std::optional<QByteArray> description;

    bool is_set() const { return serial.has_value() && description.has_value(); }
};

inline constexpr char kNoUsbDevices[] = "No Pellamar compatible USB devices found";

// The logger download cables by name: "KWC1USB", "KWC3USB", "KWC5USB", "KWC8USB".
// The main window's Connect takes a device as a cable only when its description is one of the
// names whole; the USB connection window also takes a description that begins with one.
bool is_download_cable(const std::optional<QByteArray>& description);
bool begins_with_download_cable(const std::optional<QByteArray>& description);

class UsbCable {
  public:
    UsbCable();
    ~UsbCable();

    // The driver in use; libftdi1 unless a test put another in place.
    FtdiDriver& driver();
    void set_driver(std::shared_ptr<FtdiDriver> driver) { driver_ = std::move(driver); }
    // The driver put in place, if any (a second link context may take the same one).
    std::shared_ptr<FtdiDriver> shared_driver() const { return driver_; }

    QByteArray mesg;                 // status text of the last driver call
    qint64 num_of_devices = 0;       // devices found by the last listing
    std::vector<UsbInfoRow> usbinfo; // rebuilt by every listing

  private:
    std::shared_ptr<FtdiDriver> driver_;
};

// The status text of a driver status (0 "OK" .. 18 "OTHER_ERROR "); empty outside 0-18.
QByteArray usb_status_text(int status);

// Makes sure a driver is there; leaves usb_handle, mesg and the listing as they are.
void usb_init();
// Fills num_of_devices and usbinfo; with no device one row: serial kNoUsbDevices and an empty
// description.
void usb_getinfo();
// Opens the device at `index` (from 0) into usb_handle (0 first, and on failure).
bool usb_open(qint64 index);
// Closes usb_handle; does not clear it (its callers do).
bool usb_close();
bool usb_set_timeout(qint64 read_ms, qint64 write_ms);
bool usb_set_baud(qint64 baud);
bool usb_set_protocol_8_1_N();
bool usb_set_flowcontrol_none();
bool usb_set_dtr();
bool usb_set_rts();
// Exactly `count` bytes: what the driver delivered within its read time-out, then blanks.
QByteArray usb_read(qint64 count);
void usb_write(const QByteArray& bytes);
// Received bytes waiting; 0 when the call failed.
qint64 usb_get_queue_status();
void usb_clear_rx_buffer();
// Sets mesg from a status; a status outside 0-18 leaves it.
void emesg(int status);
// The cable is gone: "Lost USB Connection" box, the connected logger dropped, the cable
// closed (usb_handle 0), "Connection Lost", the USB connection window released, and the
// running action abandoned.
[[noreturn]] void usb_lost_connection();

// The main window's USB Connect, from the listing on: exactly one download cable must be
// attached ("NO USB Download Cable found" or "More than one Download Cable found" otherwise,
// each as a warning box); it is opened and set up at 19200 baud, 8N1, no flow control, DTR
// and RTS on, 1000 ms time-outs. True when a cable was found and opened (the set-up calls
// report their own failures).
bool usb_connect_download_cable();

} // namespace zelk
