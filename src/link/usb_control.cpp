/*
 * Keeps the state behind the USB connection window and turns its presses into calls on the cable
 * wrapper. open() makes the USB transport current and lists the devices, select() or activate()
 * settles which one is meant, and press() opens or closes it. The command caption doubles as the
 * connected state: press() tests it to choose between the two. close() ends USB mode and hands
 * over to the serial transport.
 */
#include "link/usb_control.h"

#include "app/app.h"
#include "app/main_timers.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "link/link_context.h"
#include "link/transport_switch.h"
#include "link/usb_cable.h"

namespace zelk {

namespace {

constexpr int kDesignButtons = 4;

void connection_lost() {
    if (auto& lost = link_context().hooks.ConnectionLost) lost();
}

} // namespace

void UsbControl::open() {
    App& a = app();
    Publics& p = a.publics;
    if (auto& release = link_context().hooks.release_tcp_control) release();

    click_from_user = true;
    p.comm_port_in_use = false;
    p.sys_status = "USB Mode...";
    a.display().set_status_text("  " + p.sys_status);
    enabletimers();
    use_transport(TransportKind::Usb);
    p.in_usb_mode = true;

    usb_init();
    usb_getinfo();
    const std::vector<UsbInfoRow>& rows = link_context().usb().usbinfo;
    // Five or more devices leave the captions as they were, and activate() then picks nothing by
    // itself.
    if (!rows.empty() && rows.size() <= size_t(kDesignButtons)) {
        captions_.clear();
        for (const UsbInfoRow& row : rows) {
            if (!row.is_set())
                captions_ << "USB Port is captured by a Virtual Comm Port Driver";
            else
                captions_ << *row.description + "  ~ Serial Num " + *row.serial;
        }
        selected_ = 0;
    }
    const UsbInfoRow& first = rows.front();
    command_enabled_ = first.is_set() && *first.serial != kNoUsbDevices;
}

void UsbControl::select(int index) {
    // An index outside the captions is ignored and the earlier choice stays.
    if (index >= 0 && index < captions_.size()) selected_ = index;
}

void UsbControl::activate() {
    const std::vector<UsbInfoRow>& rows = link_context().usb().usbinfo;
    if (rows.size() > size_t(kDesignButtons)) return;
    int matches = 0;
    int last = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!begins_with_download_cable(rows[i].description)) continue;
        ++matches;
        last = int(i);
    }
    // With two cables attached the choice is left to the user; with one, say in row 2, matches is
    // 1 and last is 2.
    if (matches != 1) return;
    select(last);
    // Must be cleared before press(), which reads the flag to tell this press from the user's.
    click_from_user = false;
    press();
}

bool UsbControl::connect_cable(bool right_button) {
    // A device that did not open is left alone: setting it up would only bring more boxes,
    // and the caption must not claim a connection.
    if (!usb_open(selected_)) return false;
    usb_set_baud(19200);
    usb_set_protocol_8_1_N();
    usb_set_flowcontrol_none();
    if (!right_button) {
        usb_set_dtr();
        usb_set_rts();
    }
    usb_set_timeout(1000, 1000);
    usb_set_baud(right_button ? 57600 : 19200);
    command_caption_ = "Dis-connect";
    return true;
}

void UsbControl::press(bool right_button) {
    Publics& p = app().publics;
    const bool from_user = click_from_user;
    // Set back at once, before any return below, so that one code press never makes the next user
    // press look like code.
    click_from_user = true;
    if (command_caption_ == "Connect") {
        if (!connect_cable(right_button)) return;
        if (!right_button) {
            p.in_usb_mode = true;
            p.disconnects = 4; // a logger connected before goes at once
            connection_lost();
        }
        enabletimers();
        return;
    }
    if (right_button) {
        p.disconnects = 3;
        connection_lost();
        if (usb_close()) p.usb_handle = 0;
        command_caption_ = "Connect";
        message_display("Connection Lost");
        return;
    }
    // activate() presses on each activation while a single cable is attached, so without this test
    // coming back to a connected window would close the cable.
    if (!from_user) return;
    if (usb_close()) p.usb_handle = 0;
    released_ = true;
}

void UsbControl::close() {
    // A second close must not drop a logger that has since been connected over the serial port.
    if (closed_) return;
    closed_ = true;
    App& a = app();
    Publics& p = a.publics;
    p.in_usb_mode = false;
    p.disconnects = 3;
    connection_lost();
    message_display("Connection Lost");
    use_transport(TransportKind::Serial);
    p.commok = true; // the serial-port control's initialisation
}

bool UsbControl::start_usb() const {
    return app().tables().field("options", "start_usb").toBool();
}

void UsbControl::set_start_usb(bool on) {
    app().tables().replace("options", "start_usb", on);
}

} // namespace zelk
