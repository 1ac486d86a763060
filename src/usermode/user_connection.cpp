/*
 * Carries out the presses of the connection page and turns each result into one outcome line. A
 * press is turned away while another runs or the port is not free; otherwise it prepares its
 * transport, tries the connection and reads the result from app().publics, the state shared with
 * the link code. The presses that connect over a serial line pass through serial_link, which puts
 * away the network control first. The port has to be open before connect_direct runs, which is why
 * port_handler precedes it.
 */
#include "usermode/user_connection.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "datasets/connection.h"
#include "link/comm_port.h"
#include "link/port_scanner.h"
#include "link/serial_port_control.h"
#include "link/transport_switch.h"
#include "remote/borrowed_port.h"
#include "remote/modem_control.h"

#include <QSettings>

#include <algorithm>

namespace zelk {

namespace {

using K = ConnectionKind;

// Each kind keeps its own port: the radio's in the USER mode's settings file, so that a radio
// connection never becomes the telephone modem's port choice.
const KindLook kLooks[] = {
    {"Direct Connect", "Logger Comm Port", kSeekLogger, "commport", "commport"},
    {"Telephone Modem", "Modem Comm port", kSeekModem, "modemcommp", "modemcommp", true},
    {"Qen-Link Radio", "Radio Comm Port", nullptr, kRadioPortSetting, kRadioPortSetting, false,
     true},
    {"TCP/IP", nullptr, nullptr, nullptr, nullptr, false, false, true},
    {"Direct Old 2 pin KW logger", "Logger Comm port", kSeekLogger, nullptr, "commport"},
    {"No Connection", nullptr, nullptr, nullptr, nullptr},
};

QByteArray comm_name(qint64 port) {
    return "Comm" + QByteArray::number(port);
}

void drop_link() {
    app().publics.disconnects = 4; // ConnectionLost acts at once
    ConnectionLost();
}

QSettings user_settings() {
    // Folder and file name are joined as they stand, so the folder text has to end in a separator.
    // A QSettings cannot be copied; returning the temporary directly builds it in the caller.
    return QSettings(app().publics.folder_system + kUserSettingsFile, QSettings::IniFormat);
}

// A kind's saved port: an options field, or the USER mode's own setting.
qint64 saved_port(const char* field) {
    // The view compares the characters; comparing the two pointers would test addresses instead.
    if (QByteArrayView(field) == kRadioPortSetting)
        return user_settings().value(kRadioPortSetting, 0).toLongLong();
    return option_value(field).toLongLong();
}

void save_port(const char* field, qint64 port) {
    if (QByteArrayView(field) == kRadioPortSetting) {
        QSettings settings = user_settings();
        settings.setValue(kRadioPortSetting, port);
        settings.sync();
        return;
    }
    set_option(field, double(port));
}

bool direct_kind(ConnectionKind kind) {
    return kind == K::Direct || kind == K::DirectOld;
}

} // namespace

const KindLook& kind_look(ConnectionKind kind) {
    // Kinds count from 1 and the table from 0, so DirectOld (5) reads entry 4. The rows of kLooks
    // must therefore keep the order of ConnectionKind. A number outside 1 to 6 lands on the nearer
    // end rather than outside the table.
    return kLooks[std::clamp(int(kind), 1, 6) - 1];
}

UserConnection::UserConnection() = default;
UserConnection::~UserConnection() = default;

void UserConnection::tell() {
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (changed) changed();
}

void UserConnection::set_outcome(const QByteArray& text) {
    outcome_ = text;
    tell();
}

// A saved port of 0 or above kUserPorts counts as none, as does a kind without a preset field:
// port_ then stays as it was and nothing is opened. Going from a cable on Comm3 to a radio with 5
// saved ends the connection and opens Comm5.
void UserConnection::choose_kind(ConnectionKind kind) {
    const bool moved = kind != kind_;
    // Set before look() and port_handler run, because both pick their fields by kind_.
    kind_ = kind;
    const KindLook& l = look();
    const qint64 saved = l.preset_field ? saved_port(l.preset_field) : 0;
    if (saved >= 1 && saved <= kUserPorts) {
        // Worked out before port_ is overwritten, or the comparison would be false every time. A
        // change of kind counts as a move even when both kinds have the same port saved.
        const bool port_moves = moved || saved != port_;
        port_ = saved;
        // The page shown again keeps a connected logger on its port (reopening it would hang
        // up a call or undo a radio's line settings); another kind moves the port.
        const bool reopen = !app().publics.sys_connected || port_moves;
        if (reopen && !busy_ && !exchange_holds_port()) {
            end_connection_for_port_move();
            port_handler(port_);
        }
    }
    tell();
}

// Brings the port into 1 to 8 (0 becomes 1, 9 becomes 8), stores it under the current kind and
// opens it. The store comes first, so a port that fails to open is still remembered.
bool UserConnection::port_handler(qint64 port) {
    Publics& p = app().publics;
    port_ = std::clamp<qint64>(port, 1, kUserPorts);
    if (const char* field = look().store_field) save_port(field, port_);
    // Every kind opens on the logger's speed with the cable's lines; the dial and the radio
    // set their own when they run.
    const bool opened = open_cable_line(port_);
    p.sys_status = opened ? QByteArray("Comm Port Setup Successful") : p.commmessage;
    message_display(" ");
    return opened;
}

void UserConnection::serial_link() {
    Publics& p = app().publics;
    // An empty tcp_ is also what makes the next tcp_press drop the serial link and build a new
    // control.
    if (tcp_) {
        tcp_->close();
        tcp_.reset();
    }
    // Drops the logger connected until now; the logger's bytes come through `comm` from here.
    switch_2_rs232();
    p.comms_mode = "232";
}

// Expects port_ to be open already. ConnectionMade's result is read from sys_connected, and the
// outcome is set on both paths, so callers add no text of their own.
bool UserConnection::connect_direct() {
    Publics& p = app().publics;
    // A cable: no modem or radio waits for its exchanges.
    p.comm_mode_modem = false;
    p.comm_mode_modem_connecting = false;
    p.comm_mode_radio = false;
    call_up_ = false;
    serial_link();
    ConnectionMade();
    if (p.sys_connected) {
        set_outcome("Connected on " + comm_name(port_) + " - " + p.sys_status.trimmed());
        return true;
    }
    set_outcome("No Logger Connected on " + comm_name(port_) + " - " + p.errormessage);
    return false;
}

void UserConnection::choose_port(qint64 port) {
    if (busy_ || !port_free_for_exchange()) return;
    const BusyFlag busy(busy_);
    Publics& p = app().publics;
    end_connection_for_port_move();
    if (!port_handler(port)) {
        // port_ is named rather than `port`, since port_handler may have clamped it: a request for
        // 9 reports Comm8.
        set_outcome(comm_name(port_) + " could not be opened - " + p.commmessage);
        return;
    }
    // Returns before the "is ready" text, which would replace the outcome connect_direct has just
    // set. The other kinds stop at an open port and connect by their own button.
    if (direct_kind(kind_)) {
        connect_direct();
        return;
    }
    set_outcome(comm_name(port_) + " is ready");
}

// Passing the unchanged port still ends the old connection and reopens the port, so this also
// serves as a fresh start on the same cable.
void UserConnection::connect_cable() {
    if (direct_kind(kind_)) choose_port(port_);
}

// Two searches share the button, and the kind's caption decides which one runs. A port that is
// found goes through port_handler, so it also becomes the stored choice of the kind.
void UserConnection::seek() {
    const char* caption = look().seek_caption;
    if (!caption || busy_ || !port_free_for_exchange()) return;
    const BusyFlag busy(busy_);
    seek_.fill({});
    const auto show = [this](qint64 port, const QByteArray& text) {
        // Ports count from 1 and the array from 0: Comm3 writes entry 2. A search may report ports
        // 1 to kUserPorts here and no others.
        seek_[size_t(port - 1)] = text;
        tell();
    };
    if (QByteArray(caption) == kSeekModem) {
        const qint64 found = seek_modem(kUserPorts, "ATZ", "Port OK Modem NOT Found", show);
        // The test for 0 has to come first: port_handler would clamp 0 to 1, then store and open
        // Comm1.
        if (found > 0 && port_handler(found)) {
            set_outcome("Modem found on " + comm_name(found));
            return;
        }
        set_outcome(found > 0 ? "Modem found on " + comm_name(found) + ", but the port did not open"
                              : QByteArray("No Modem Found on Comm1 to Comm8"));
        return;
    }
    // The pings go through a serial transport of the seek's own, whatever transport is current.
    const qint64 found = auto_seek_logger(show);
    if (found == 0) {
        set_outcome("No Logger Found on Comm1 to Comm8");
        return;
    }
    if (!port_handler(found)) {
        set_outcome("Logger found on " + comm_name(found) + ", but the port did not open");
        return;
    }
    // Just the two direct kinds carry kSeekLogger, so whatever reaches this point is a cable.
    connect_direct();
}

void UserConnection::dial(const QByteArray& number) {
    if (busy_ || !port_free_for_exchange()) return;
    const BusyFlag busy(busy_);
    Publics& p = app().publics;
    const QByteArray dialled = number.trimmed();
    if (dialled.isEmpty()) {
        set_outcome("Choose a Number from the Phone Book first");
        return;
    }
    // Comes after the check for an empty number, so pressing the button without a choice does not
    // cost the current connection.
    serial_link();
    call_up_ = false;
    // Both texts are emptied so that what they hold after the dial belongs to this call. An
    // outcome still empty after a failed dial means that no text but "Connecting" ones was
    // reported, and the port message is shown instead.
    outcome_.clear();
    p.commmessage.clear();
    const bool up = modem_dial(port_, dialled, [this](const QByteArray& text) {
        if (!text.startsWith("Connecting")) set_outcome(text);
    });
    if (!up) {
        if (outcome_.isEmpty())
            set_outcome(comm_name(port_) + " could not be opened - " + p.commmessage);
        return;
    }
    // The call is up: the logger behind the remote modem is read over it.
    call_up_ = true;
    ConnectionMade();
    if (p.sys_connected)
        set_outcome("Connected over the Telephone Modem - " + p.sys_status.trimmed());
    else
        set_outcome("The call is up, but no Logger answered - " + p.errormessage);
}

bool UserConnection::dial_enabled() const {
    const Publics& p = app().publics;
    // All three must hold to switch the button off. When the call is up but no logger answered,
    // sys_connected is false and the number can be dialled again.
    return !(call_up_ && p.comm_mode_modem && p.sys_connected);
}

void UserConnection::radio_connect() {
    if (busy_ || !port_free_for_exchange()) return;
    const BusyFlag busy(busy_);
    Publics& p = app().publics;
    serial_link();
    call_up_ = false;
    // Handed over at each press, because port_ can change between presses.
    radio_.set_port(port_);
    // Emptied because the failure branches read it: with the port open, an empty text means the
    // local radio failed, and a filled one tells why no logger was connected.
    p.errormessage.clear();
    if (radio_.connect()) {
        set_outcome("Connected by Radio - " + p.sys_status.trimmed());
        return;
    }
    if (!borrowed_port().is_open())
        set_outcome(comm_name(port_) + " could not be opened - " + p.commmessage);
    else if (p.errormessage.isEmpty())
        set_outcome("Communication with Local Radio Failed");
    else
        set_outcome("No Logger Connected by Radio - " + p.errormessage);
}

void UserConnection::radio_disconnect() {
    if (busy_ || !port_free_for_exchange()) return;
    radio_.disconnect_and_finish();
    set_outcome("Radio Disconnected");
}

void UserConnection::tcp_press(const QByteArray& address, const QByteArray& port) {
    if (busy_ || !port_free_for_exchange()) return;
    const BusyFlag busy(busy_);
    Publics& p = app().publics;
    bool number = false;
    const uint port_number = port.trimmed().toUInt(&number);
    // Tested just while there is no control, when the press can only be a connect. With a control
    // in place the press may be a disconnect, which needs no valid port. "50a" and an empty text
    // fail to parse; "0" and "65536" parse but are out of range.
    if (!tcp_ && !(number && port_number >= 1 && port_number <= 65535)) {
        // A mistyped port must not cost the logger connected now.
        set_outcome("The Port must be a number from 1 to 65535");
        return;
    }
    // The control outlives a timeout or a disconnect, so later presses reuse it without dropping
    // the link again; serial_link is what removes it.
    if (!tcp_) {
        // The network link replaces whatever link there was.
        drop_link();
        p.comm_mode_modem = false;
        p.comm_mode_modem_connecting = false;
        p.comm_mode_radio = false;
        call_up_ = false;
        tcp_.emplace();
        tcp_->open();
    }
    const QByteArray where = address.trimmed() + ":" + port.trimmed();
    switch (tcp_->press(address, port)) {
    case TcpControl::Outcome::Connected:
        // Connected speaks for the network alone; whether a logger answered behind it is read from
        // sys_connected.
        set_outcome(p.sys_connected
                        ? "Connected on TCP/IP " + where + " - " + p.sys_status.trimmed()
                        : "No Logger answered at " + where + " - " + p.errormessage);
        break;
    case TcpControl::Outcome::TimedOut:
        set_outcome("Timeout - No Connect to " + where);
        break;
    case TcpControl::Outcome::Disconnected:
        drop_link();
        set_outcome("Disconnected from " + where);
        break;
    case TcpControl::Outcome::BadPort:
        set_outcome("The Port must be a number from 1 to 65535");
        break;
    default:
        // The outcome text stays as it was, but the page is still told, so that it reads the
        // caption again.
        tell();
        break;
    }
}

QByteArray UserConnection::tcp_caption() const {
    // Before the first press there is no control to ask, hence the fixed text.
    return tcp_ ? tcp_->caption() : QByteArray("Connect");
}

} // namespace zelk
