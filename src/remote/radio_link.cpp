/*
 * Brings the link to a logger over a radio modem up and down. A connect drops the old link, opens
 * the port with the comms timer stopped, makes the serial transport current and, in multi-node
 * mode, has the radio accept an address and a channel; the timer runs again just before
 * ConnectionMade. Progress and outcome pass through the shared publics, which the rest of the
 * program reads too.
 */
#include "remote/radio_link.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/connection.h"
#include "link/comm_port.h"
#include "link/transport_switch.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "remote/borrowed_port.h"

#include <algorithm>

namespace zelk {

namespace {

// Padding never shortens, so the callers clamp first to keep the width: 26 with 4 digits gives
// "001A".
QByteArray hex(qint64 value, int digits) {
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

void drop_link() {
    app().publics.disconnects = 4;
    ConnectionLost();
}

void use_serial_transport() {
    const App& a = app();
    if (a.transport_kind != TransportKind::Serial || !a.transport)
        use_transport(TransportKind::Serial);
}

} // namespace

QByteArray radio_address_command(qint64 address) {
    return "ATDT" + hex(std::clamp<qint64>(address, 0, 0xFFFF), 4) + "\r";
}

// Two hex digits hold up to 0xFF, wider than the 0 to 7 that set_channel lets through; channel 5
// sends "ATHP05".
QByteArray radio_channel_command(qint64 channel) {
    return "ATHP" + hex(std::clamp<qint64>(channel, 0, 0xFF), 2) + "\r";
}

void RadioControl::tell_changed() const {
    if (changed) changed();
}

void RadioControl::set_port(qint64 port) {
    port_ = std::clamp<qint64>(port, 1, kRadioPorts);
    tell_changed();
}

void RadioControl::set_mode(NodeMode mode) {
    mode_ = mode;
    tell_changed();
}

void RadioControl::set_address(qint64 address) {
    address_ = std::clamp<qint64>(address, 0, 0xFFFF);
    tell_changed();
}

void RadioControl::set_channel(qint64 channel) {
    channel_ = std::clamp<qint64>(channel, 0, 7);
    tell_changed();
}

bool RadioControl::open_radio_port() {
    App& a = app();
    Publics& p = a.publics;
    comms_timer(false);
    DeviceLine line;
    line.port = port_;
    line.handshaking = 2;
    if (open_device_line(line, 1)) return true;
    a.display().message_box(p.commmessage,
                            "Zizizez could not open the selected Serial Communication Port",
                            MessageIcon::Warning);
    return false;
}

// The command, then what comes until 3 characters are in or 1 s has passed; "OK" in them.
bool RadioControl::radio_command(const QByteArray& command) {
    send_to_port(command);
    QByteArray reply;
    wait_until(
        [&] {
            // One poll may bring only part of the answer, so the pieces are joined: "O" and then
            // "K\r" make 3 characters and end the wait.
            reply += read_port();
            return reply.size() >= 3;
        },
        kRadioReplyMs);
    // Tested after a timeout as well, so a bare "OK" of 2 characters still counts, but only once
    // the full wait has passed.
    return reply.contains("OK");
}

bool RadioControl::multi_node_steps() {
    Publics& p = app().publics;
    const QByteArray decimal = QByteArray::number(address_);
    p.waitwindowmesg = "Connecting to Radio Address " + decimal + " - Please Wait";
    message_display("Connecting to Radio Address " + decimal + "...");
    // The silence on both sides of "+++" is what lets a modem tell the escape from ordinary data.
    pause(kRadioEscapePauseMs);
    send_to_port("+++");
    pause(kRadioEscapeGuardMs);
    borrowed_port().discard_input();
    // Only the escape's answer is thrown away; each command's reply is what follows it.
    return radio_command(radio_address_command(address_)) &&
           radio_command(radio_channel_command(channel_)) && radio_command("ATCN\r");
}

bool RadioControl::connect() {
    if (busy_) return false;
    // The sequence is a call of its own so that its BusyFlag is gone before action_ended runs; a
    // handler may then start another connect.
    const bool connected = connect_sequence();
    if (action_ended) action_ended();
    return connected;
}

bool RadioControl::connect_sequence() {
    const BusyFlag busy(busy_);
    Publics& p = app().publics;
    drop_link();
    if (mode_ == NodeMode::Single) {
        if (!open_radio_port()) return false;
        use_serial_transport();
        comms_timer(true);
        p.comm_mode_radio = true;
    } else {
        p.comm_mode_radio = true;
        if (!open_radio_port()) return false;
        use_serial_transport();
        if (!multi_node_steps()) {
            p.waitwindowmesg = "CLEAR";
            message_display("Communication with Local Radio Failed");
            return false;
        }
        p.waitwindowmesg = "CLEAR";
        message_display("Connecting to Logger");
        comms_timer(true);
    }
    ConnectionMade();
    // The result is read from the shared flag, where the state of the logger connection is kept.
    return p.sys_connected;
}

void RadioControl::disconnect_and_finish() {
    app().publics.comm_mode_radio = false;
    drop_link();
}

// Unlike disconnect_and_finish, this leaves the logger link alone.
void RadioControl::closing() {
    app().publics.comm_mode_radio = false;
}

} // namespace zelk
