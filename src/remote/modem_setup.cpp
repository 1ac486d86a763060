/*
 * Sends lists of AT commands to a modem over the serial port that the logger link otherwise uses.
 * RemoteModemSetup holds the chosen kind, an editable copy of its rows and the status text, and
 * calls `changed` so that a window can repaint. send() stops the comms timer, opens the port, runs
 * reset_steps() for Qen-Link and Wavecom and then sends the rows in order; closing() gives the
 * port back afterwards. busy_ keeps a send, a test and a seek from running inside one another. The
 * wavecom functions keep no such state and work straight on the borrowed port.
 */
#include "remote/modem_setup.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/connection.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/transport_switch.h"
#include "platform/wait.h"
#include "remote/borrowed_port.h"
#include "remote/phone_book.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr qint64 kStepPauseMs = 100;

// send() works from top to bottom, so the store command must stay last: it saves what the rows
// above have set. opening_rows() picks rows out of this table by index.
const std::vector<SetupRow> kHayes = {
    {"Reset Modem to Factory Default", "AT&F", "Sending Reset to Factory Default"},
    {"Set DTE Speed to 19200", "AT+H1", "Sending Set DTE Speed to 19200"},
    {"Auto answer on 1 ring", "ATS0=1", "Sending Auto Answer after 1 ring"},
    {"Modem Ignores DTR", "AT&D0", "Sending Ignore DTR"},
    {"Modem Flow Control Disabled", "AT&K0", "Sending Flow Control Disable"},
    {"Inhibit result codes to DTE", "ATQ1", "Sending Inhibit Result Code to DTE"},
    {"Turn off Command Echo", "ATE0", "Sending Echo Off"},
    {"Recall stored Profile 0 on Powerup", "AT&Y0", "Sending Powerup on Profile 0"},
    {"Store current settings to Profile 0", "AT&W0", "Sending Save Current Settings to Profile 0"},
};

const std::vector<SetupRow> kGsm = {
    {"Reset", "AT&F", "Sending Reset"},
    {"Ignore DTR", "AT&D0", "Sending Ignore DTR"},
    {"Auto answer on 1 ring", "ATS0=1", "Sending Auto answer on 1 ring"},
    {"DTE to 19200 baud", "AT+IPR=19200", "Sending DTE to 19200 baud"},
    {"DTE to n,8,1", "AT+ICF=3,4", "Sending Disable Result Codes"},
    {"Disable CTS output Control", "AT+IFC=0,0", "Sending Disable CTS output Control"},
    {"Enable DCD Signal", "AT&C1", "Sending Enable DCD Signal"},
    {"Turn off Command Echo", "ATE0", "Sending Turn off Command Echo"},
    {"Transmit result codes", "ATQ1", "Sending Transmit result codes"},
    {"Numeric response", "ATV0", "Sending Numeric response"},
    {"Save to profile 0", "AT&W", "Sending Save to profile 0"},
};

// The commands differ from kGsm in two rows: the fifth (AT&K0 for AT+ICF=3,4) and the last (AT&W0
// for AT&W).
const std::vector<SetupRow> kDLink = {
    {"Reset to Factory", "AT&F", "Sending Reset"},
    {"Ignore DTR", "AT&D0", "Sending Ignore DTR"},
    {"Auto answer on 1 ring", "ATS0=1", "Sending Auto answer on 1 ring"},
    {"DTE to 19200 baud", "AT+IPR=19200", "Sending DTE to 19200 baud"},
    {"Disable Flow Control", "AT&K0", "Sending DTE to n,8,1"},
    {"Disable CTS output Control", "AT+IFC=0,0", "Sending Disable CTS output Control"},
    {"Enable DCD Signal", "AT&C1", "Sending Enable DCD Signal"},
    {"Turn off Command Echo", "ATE0", "Sending Turn off Command Echo"},
    {"Disable result codes", "ATQ1", "Sending Transmit result codes"},
    {"Numeric response", "ATV0", "Sending Numeric response"},
    {"Save to profile 0", "AT&W0", "Sending Save to profile 0"},
};

// Opens the GSM modem's line at `settings` and sends `commands`, each 0.1 s after the one
// before, then waits for "OK".
bool try_commands(qint64 port, const QByteArray& settings, const QByteArrayList& commands,
                  bool pause_after = false) {
    DeviceLine line;
    line.port = port;
    line.settings = settings;
    open_device_line(line, 2);
    for (const QByteArray& c : commands) {
        pause(kStepPauseMs);
        send_to_port(c + "\r");
    }
    if (pause_after) pause(kStepPauseMs);
    QByteArray answer;
    return collect_until(answer, "OK", false, kModemReplyMs);
}

} // namespace

// Returns a copy, so edits never reach the tables and choosing a kind again brings its defaults
// back.
std::vector<SetupRow> setup_rows(ModemKind kind) {
    switch (kind) {
    case ModemKind::Hayes:
        return kHayes;
    case ModemKind::DLink:
        return kDLink;
    default:
        return kGsm;
    }
}

// Three labels differ from kHayes; commands and status texts are the same. The indexes count from
// 0, so 2, 3 and 6 are the ATS0=1, AT&D0 and ATE0 rows; moving a row in kHayes means changing them
// here.
std::vector<SetupRow> opening_rows() {
    std::vector<SetupRow> rows = kHayes;
    rows[2].label = "Auto Answer after 1 ring";
    rows[3].label = "Moden Ignores DTR";
    rows[6].label = "Turn Off Command Echo";
    return rows;
}

QByteArray final_text(ModemKind kind) {
    switch (kind) {
    case ModemKind::Hayes:
        return "Modem Setup";
    case ModemKind::DLink:
        return "D-Link Modem Setup";
    default:
        return "Wavecom Modem Setup";
    }
}

QByteArray gsm_name(ModemKind kind) {
    return kind == ModemKind::QenLink ? "Qen-Link" : "Wavecom";
}

RemoteModemSetup::RemoteModemSetup() : rows_(opening_rows()) {}

void RemoteModemSetup::show(const QByteArray& text) {
    status_ = text;
    if (changed) changed();
}

// A port out of range is clamped before it is stored and passed on: 0 becomes 1 and 7 becomes 4.
void RemoteModemSetup::choose_port(qint64 port) {
    port_ = std::clamp<qint64>(port, 1, kSetupPorts);
    choose_modem_port(port_);
    if (changed) changed();
}

void RemoteModemSetup::choose_kind(ModemKind kind) {
    kind_ = kind;
    rows_ = setup_rows(kind);
    if (changed) changed();
}

// A row past the end is ignored: Hayes has 9 rows while the window makes 11 boxes. The text is
// stored as typed; send() trims it.
void RemoteModemSetup::set_command(size_t row, const QByteArray& command) {
    if (row < rows_.size()) rows_[row].command = command;
}

// Blocks until the last row has gone. Nine Hayes rows take at least 3 s: 300 ms before each and
// 300 ms more before the final text. True does not mean that the modem accepted the rows, as their
// answers are not read.
bool RemoteModemSetup::send() {
    if (busy_) return false;
    const BusyFlag busy(busy_);
    // Set before the port is opened, so that closing() hands the port back even when the open or
    // the test fails.
    send_used_ = true;
    comms_timer(false);
    DeviceLine line;
    line.port = port_;
    if (!open_device_line(line, 1)) return false; // the open handler told why
    // reset_steps() is called directly because reset_and_test() would return at once with busy_
    // set. D-Link goes straight to its rows, although it has the reset button.
    if ((kind_ == ModemKind::QenLink || kind_ == ModemKind::Wavecom) && !reset_steps(true))
        return false;
    for (const SetupRow& row : rows_) {
        pause(kRowPauseMs);
        show(row.sending);
        send_to_port(trim_blanks(row.command) + "\r");
    }
    pause(kRowPauseMs);
    show(final_text(kind_));
    return true;
}

bool RemoteModemSetup::reset_and_test(bool from_send) {
    if (busy_) return false;
    const BusyFlag busy(busy_);
    return reset_steps(from_send);
}

// Tries the modem at 9600 first. If it answers, it is told to use 19200, the line is reopened,
// AT&W saves the setting and a last ATZ must bring "OK"; if not, AT&F and ATZ are tried at 19200.
// The caller must already hold busy_. Failures show a message box even when send() is the caller.
bool RemoteModemSetup::reset_steps(bool from_send) {
    App& a = app();
    const PortInUse testing;
    comms_timer(false);
    CommPort& comm = borrowed_port();
    comm.close();
    const QByteArray name = gsm_name(kind_);
    const QByteArray title = name + " Testing...";

    comm.set_port(port_);
    if (!open_comm_port(comm, 2)) {
        show("Could not Open selected Comm Port");
        a.display().message_box("Could not Open selected Comm Port", "GSM Cell Modem Testing...",
                                MessageIcon::Warning);
        return false;
    }
    show("Testing for Response at 9600");
    bool at_9600 = try_commands(port_, "9600,n,8,1", {"AT&F", "ATZ"});
    bool answered = false;
    if (at_9600) {
        show("Responded at 9600, setting to 19200");
        send_to_port("AT+IPR=19200\r");
        pause(kStepPauseMs);
        // The modem has just been told to leave 9600, so this side is reopened before AT&W goes
        // out.
        DeviceLine line;
        line.port = port_;
        open_device_line(line, 2);
        pause(kStepPauseMs);
        send_to_port("AT&W\r");
        // Drops replies already received, so that an earlier "OK" among them is not taken for the
        // answer to ATZ.
        comm.discard_input();
        pause(kStepPauseMs);
        send_to_port("ATZ\r");
        QByteArray answer;
        answered = collect_until(answer, "OK", false, kModemReplyMs);
    } else {
        show(name + " did not respond @ 9600 - Testing for Response at 19200");
        answered = try_commands(port_, "19200,n,8,1", {"AT&F", "ATZ"}, true);
    }

    if (!answered) {
        // The logger link's saved speed stays as it was: nothing was learnt of this modem.
        const QByteArray text = name + " NOT responding at 19200";
        show(text);
        a.display().message_box(text, title, MessageIcon::Warning);
        return false;
    }
    set_option("baudrate1", 5.0);
    const QByteArray text = name + " is responding at 19200";
    show(text);
    // Success boxes are for the button alone; send() goes on to its rows without one.
    if (!from_send) {
        if (at_9600)
            a.display().message_box(text, title, MessageIcon::Warning);
        else
            a.display().message_box("Test OK\r\r" + text +
                                        "\rThe Modem has been reset to Factory Defaults\r\r"
                                        "Resend the Configuration to the Cell Modem\rbefore use",
                                    title, MessageIcon::Information);
    }
    return true;
}

// Returns 0 at once while another action runs. Old results are cleared first, and the port choice
// moves only when the search returns a port above 0.
qint64 RemoteModemSetup::auto_seek() {
    if (busy_) return 0;
    const BusyFlag busy(busy_);
    std::fill(seek_.begin(), seek_.end(), QByteArray());
    const qint64 found = seek_modem(kSetupPorts, "ATI2", "Port OK Modem NOT Found>",
                                    [this](qint64 n, const QByteArray& text) {
                                        seek_[size_t(n - 1)] = text;
                                        if (changed) changed();
                                    });
    if (found > 0) port_ = found;
    if (changed) changed();
    return found;
}

// Modem mode ends before the link is dropped, the port is handed back next, and the timer that
// send() stopped starts last, when the port is the logger's again.
void RemoteModemSetup::closing() {
    if (!send_used_) return;
    Publics& p = app().publics;
    p.comm_mode_modem = false;
    p.disconnects = 4;
    ConnectionLost();
    modemdisconnect();
    hand_back_port();
    comms_timer(true);
}

const std::vector<WavecomButton>& wavecom_buttons() {
    static const std::vector<WavecomButton> buttons = {
        {"Change Wavecom Baud Rate to 19200", {"AT+IPR=19200"}},
        {"Change Wavecom Baud Rate to 115200", {"AT+IPR=115200"}},
        {"Send AT to test comms", {"AT"}},
        {"Send ATQ0 ATV1 to enable replys", {"ATQ0", "ATV1"}},
        {"AT+WIOM=255,16 Disable Low Power", {"AT+WIOM=255,16"}},
        {"AT+WOPEN=0 Disable TCP/IP", {"AT+WOPEN=0"}},
        {"AT+CBST=7,0,1 Ask for Bearer", {"AT+CBST=7,0,1"}},
        {"AT&W Save", {"AT&W"}},
        {"AT+CFUN=1 Reset the Logger", {"AT+CFUN=1"}},
    };
    return buttons;
}

// Changes this side's speed only: nothing is sent to the modem, which needs its own AT+IPR command
// to follow. The port number stays as it is.
bool wavecom_local_speed(bool fast) {
    CommPort& comm = borrowed_port();
    comm.close();
    comm.set_settings(fast ? "115200,n,8,1" : "19200,n,8,1");
    return open_comm_port(comm, 1);
}

bool wavecom_opening() {
    return wavecom_local_speed(false);
}

// The commands go out without a pause or a wait for an answer between them: the "ATQ0" and "ATV1"
// button sends two lines, each ended by a carriage return.
void wavecom_send(const WavecomButton& button) {
    if (!borrowed_port().is_open()) {
        message_display("The Comm Port is not open - nothing was sent");
        return;
    }
    for (const QByteArray& c : button.commands)
        send_to_port(c + "\r");
}

} // namespace zelk
