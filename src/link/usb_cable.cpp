/*
 * Wraps the FTDI driver for the USB download cable, keeping the open device in the public
 * usb_handle and the last status text in mesg. Driver statuses pass through emesg(), and mostly
 * through checked(), which turns a failure into a message box and a false result. Reads, writes,
 * counts and purges use transfer_checked() instead, where an I/O error ends the whole action by an
 * exception. usb_connect_download_cable() ties the parts together: list the devices, pick the
 * single cable, open it, then set it up.
 */
#include "link/usb_cable.h"

#include "app/abandon.h"
#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/ftdi_driver.h"
#include "link/libftdi_driver.h"
#include "link/link_context.h"

#include <array>

namespace zelk {

namespace {

// Indexed directly by driver status, so the order is fixed: 0 gives "OK" and 18 the last entry.
// Some texts end in a blank, which a suffix such as " Read" then follows.
constexpr std::array<const char*, 19> kStatusTexts = {
    "OK",
    "INVALID HANDLE",
    "DEVICE NOT FOUND",
    "DEVICE NOT OPENED",
    "IO ERROR",
    "INSUFFICIENT RESOURCES",
    "INVALID PARAMETER",
    "INVALID BAUD RATE",
    "DEVICE_NOT_OPENED_FOR_ERASE",
    "DEVICE_NOT_OPENED_FOR_WRITE ",
    "FAILED_TO_WRITE_DEVICE ",
    "_EEPROM_READ_FAILED ",
    "EEPROM_WRITE_FAILED ",
    "EEPROM_ERASE_FAILED ",
    "EEPROM_NOT_PRESENT ",
    "EEPROM_NOT_PROGRAMMED ",
    "INVALID_ARGS ",
    "NOT_SUPPORTED ",
    "OTHER_ERROR ",
};

constexpr std::array<const char*, 4> kDownloadCables = {"KWC3USB", "KWC8USB", "KWC1USB", "KWC5USB"};

UsbCable& cable() {
    return link_context().usb();
}

qint64 handle() {
    return app().publics.usb_handle;
}

void box(const QByteArray& text) {
    app().display().message_box(text, {}, MessageIcon::None);
}

// Runs a driver call's status through emesg; a failure shows mesg + `suffix` and gives false.
bool checked(int status, const QByteArray& suffix = {}, bool show = true) {
    // Must run before the box, which shows the mesg set here.
    emesg(status);
    if (status == kUsbOk) return true;
    if (show) box(cable().mesg + suffix);
    return false;
}

// The transfer calls: status 4 is the cable gone.
bool transfer_checked(int status, const QByteArray& suffix) {
    // usb_lost_connection() throws, so an I/O error never reaches the checked() call below, and
    // callers see only the other statuses.
    if (status == kUsbIoError) {
        emesg(status);
        usb_lost_connection();
    }
    return checked(status, suffix);
}

QByteArray without_trailing_blanks(QByteArray text) {
    // Blanks and NULs are removed in any mix, so "KWC1USB", a blank and a NUL become "KWC1USB".
    // Without this the whole-name comparison in is_download_cable() would fail.
    while (!text.isEmpty() && (text.endsWith(' ') || text.endsWith('\0')))
        text.chop(1);
    return text;
}

} // namespace

bool is_download_cable(const std::optional<QByteArray>& description) {
    if (!description) return false;
    // The whole text must match: "KWC3USB A" is refused here but accepted by
    // begins_with_download_cable().
    for (const char* name : kDownloadCables)
        if (*description == name) return true;
    return false;
}

bool begins_with_download_cable(const std::optional<QByteArray>& description) {
    if (!description) return false;
    for (const char* name : kDownloadCables)
        if (description->startsWith(name)) return true;
    return false;
}

UsbCable::UsbCable() = default;
UsbCable::~UsbCable() = default;

FtdiDriver& UsbCable::driver() {
    // Created on first use, so a driver set beforehand through set_driver() is kept and no
    // LibFtdiDriver is made.
    if (!driver_) driver_ = std::make_shared<LibFtdiDriver>();
    return *driver_;
}

QByteArray usb_status_text(int status) {
    if (status < 0 || status >= int(kStatusTexts.size())) return {};
    return kStatusTexts[size_t(status)];
}

void emesg(int status) {
    // A status outside the table leaves the previous text in mesg, whereas usb_status_text() gives
    // an empty one.
    if (status >= 0 && status < int(kStatusTexts.size()))
        cable().mesg = kStatusTexts[size_t(status)];
}

void usb_init() {
    cable().driver();
}

void usb_getinfo() {
    UsbCable& c = cable();
    FtdiDriver& driver = c.driver();
    qint64 count = 0;
    checked(driver.device_count(count));
    c.num_of_devices = count;
    c.usbinfo.clear();
    if (count <= 0) {
        c.num_of_devices = 0;
        // This placeholder row counts as set, but its description matches no cable name, so
        // usb_connect_download_cable() does not take it for a cable.
        c.usbinfo.push_back({QByteArray(kNoUsbDevices), QByteArray()});
        return;
    }
    c.usbinfo.resize(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        // Row i always describes driver device i, even when the driver refuses it;
        // usb_connect_download_cable() relies on this when it passes a row number to usb_open().
        // Serial and description are fetched separately, so one can be set without the other.
        UsbInfoRow& row = c.usbinfo[size_t(i)];
        // "Invalid handle" would need an earlier run's handle closed; no such handle survives
        // a run here, so that entry just stays unset, silently.
        QByteArray serial;
        const int serial_status = driver.device_serial(i, serial);
        emesg(serial_status);
        if (serial_status == kUsbOk)
            row.serial = serial;
        else if (serial_status != kUsbInvalidHandle)
            box(c.mesg + " no fix");

        QByteArray description;
        const int description_status = driver.device_description(i, description);
        emesg(description_status);
        if (description_status == kUsbOk)
            row.description = without_trailing_blanks(description);
        else if (description_status != kUsbInvalidHandle)
            box(c.mesg + " no fix second part");
    }
}

bool usb_open(qint64 index) {
    Publics& p = app().publics;
    // Cleared first and set only on success, so a failed open cannot leave an earlier handle
    // behind.
    p.usb_handle = 0;
    qint64 opened = 0;
    const int status = cable().driver().open(index, opened);
    if (!checked(status)) return false;
    p.usb_handle = opened;
    return true;
}

bool usb_close() {
    // usb_handle keeps its value here. Callers zero it afterwards, because a nonzero handle is
    // what makes the transport switches close the cable.
    return checked(cable().driver().close(handle()));
}

bool usb_set_timeout(qint64 read_ms, qint64 write_ms) {
    return checked(cable().driver().set_timeouts(handle(), read_ms, write_ms));
}

bool usb_set_baud(qint64 baud) {
    return checked(cable().driver().set_baud_rate(handle(), baud));
}

bool usb_set_protocol_8_1_N() {
    // Passing false suppresses the box, but mesg is still updated and the result still tells of
    // the failure.
    return checked(cable().driver().set_data_8n1(handle()), {}, false);
}

bool usb_set_flowcontrol_none() {
    return checked(cable().driver().set_flow_none(handle()));
}

bool usb_set_dtr() {
    return checked(cable().driver().set_dtr(handle()));
}

bool usb_set_rts() {
    return checked(cable().driver().set_rts(handle()));
}

QByteArray usb_read(qint64 count) {
    // A negative count is treated as 0 and gives an empty result, which also keeps the padding
    // length below from going negative.
    count = qMax<qint64>(count, 0);
    QByteArray got;
    const int status = cable().driver().read(handle(), count, got);
    transfer_checked(status, " Read");
    // Bytes delivered along with a failure are dropped, so the caller gets blanks only.
    if (status != kUsbOk) got.clear();
    QByteArray out = got.left(count);
    // Callers can rely on the length: asking for 5 and receiving "AB" gives "AB" and three blanks.
    // The blanks look the same as received ones, so the result alone does not show a short read.
    out.append(QByteArray(count - out.size(), ' '));
    return out;
}

void usb_write(const QByteArray& bytes) {
    qint64 written = 0;
    transfer_checked(cable().driver().write(handle(), bytes, written), " Write");
}

qint64 usb_get_queue_status() {
    qint64 waiting = 0;
    const int status = cable().driver().queue_status(handle(), waiting);
    // Failure reads as nothing waiting; a negative count from the driver is raised to 0 as well.
    if (!transfer_checked(status, " Buffer")) return 0;
    return qMax<qint64>(waiting, 0);
}

void usb_clear_rx_buffer() {
    transfer_checked(cable().driver().purge_rx(handle()), " Clear");
}

void usb_lost_connection() {
    App& a = app();
    Publics& p = a.publics;
    a.display().message_box("Lost USB Connection\rPlease check cable", "USB Error",
                            MessageIcon::Stop);
    p.in_usb_mode = false;
    // Set before the hook runs, because ConnectionLost acts at once from 3.
    p.disconnects = 3;
    if (auto& lost = link_context().hooks.ConnectionLost) lost();
    // Needs usb_handle, so it comes before the handle is cleared. It reports through checked(),
    // not transfer_checked(), so a failing close shows a box but does not lead back into this
    // function.
    usb_close();
    // The handle is closed (or dead): a later switch must not close it once more.
    p.usb_handle = 0;
    message_display("Connection Lost");
    if (auto& release = link_context().hooks.release_usb_control) release();
    // Comes last, since nothing after it would run; the transfer call that found the cable gone
    // never returns to its caller.
    throw AbandonAction{};
}

bool usb_connect_download_cable() {
    usb_init();
    usb_getinfo();
    const UsbCable& c = cable();
    int cables = 0;
    qint64 last = -1;
    for (size_t i = 0; i < c.usbinfo.size(); ++i) {
        if (!is_download_cable(c.usbinfo[i].description)) continue;
        ++cables;
        // Only used when exactly one cable was counted, so it is then that cable's index. With an
        // unrelated device in row 0 and "KWC3USB" in row 1, cables is 1 and device 1 is opened.
        last = qint64(i);
    }
    StatusDisplay& display = app().display();
    if (cables == 0) {
        display.message_box("Zelk7 did not find any USB download cables\r"
                            "connected to the computer\r"
                            "Please check you cable connection\r"
                            "\r"
                            "If an operational USB Download Cable is connected\r"
                            "then the FTDI USB Drivers\r"
                            "may not be loaded.\r"
                            "These are available from\r"
                            "Start...All programs...Zelk7...USB Cable Driver",
                            "NO USB Download Cable found", MessageIcon::Warning);
        return false;
    }
    if (cables > 1) {
        display.message_box("There is more than one USB cable connected to the computer\r"
                            "Please disconnect any download cables that are not required",
                            "More than one Download Cable found", MessageIcon::Warning);
        return false;
    }
    // Setting up a device that did not open would only bring a box per call.
    if (!usb_open(last)) return false;
    // These calls act on the handle usb_open() has just stored. Their results are not tested, so
    // one failing does not stop the rest, and true means that the cable opened, not that each
    // setting took effect.
    usb_set_baud(19200);
    usb_set_protocol_8_1_N();
    usb_set_flowcontrol_none();
    usb_set_dtr();
    usb_set_rts();
    usb_set_timeout(1000, 1000);
    return true;
}

} // namespace zelk
