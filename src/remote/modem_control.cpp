/*
 * Drives a modem on the borrowed serial port with AT commands: dialling, hanging up and seeking
 * the port it sits on. ModemControl holds the state a view shows and reports through changed and
 * action_ended, while modem_dial() does the dialling without needing a ModemControl. Progress is
 * shared with the rest of the program through the modem flags and revo_module_status in Publics.
 * The waits run under busy_, so a second action is refused until the first has finished. The last
 * functions keep track of the control currently shown.
 */
#include "remote/modem_control.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/connection.h"
#include "link/comm_port.h"
#include "link/transport_switch.h"
#include "platform/clock.h"
#include "platform/wait.h"
#include "remote/borrowed_port.h"
#include "remote/phone_book.h"
#include "remote/shown_control.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr qint64 kResetPauseMs = 100;
constexpr qint64 kEchoOffPauseMs = 500;
constexpr qint64 kPrefixPauseMs = 200;
constexpr qint64 kEscapeGapMs = 10;
// Below the status line's idle reset (10 s), so the dial's text stays until its outcome.
constexpr qint64 kStatusKeepMs = 5000;

struct Word {
    DialResult result;
    const char* word;
};
// The table is searched from the top and the first word found wins, so its order decides when a
// batch holds two of them.
constexpr Word kWords[] = {
    {DialResult::Connect, "CONNECT"},        {DialResult::Busy, "BUSY"},
    {DialResult::NoCarrier, "NO CARRIER"},   {DialResult::NoAnswer, "NO ANSWER"},
    {DialResult::NoDialtone, "NO DIALTONE"}, {DialResult::Delayed, "DELAYED"}};

void drop_link() {
    app().publics.disconnects = 4; // ConnectionLost acts at once
    ConnectionLost();
}

// The diagnostic line variants chosen by testoption.
void apply_test_option() {
    CommPort& comm = borrowed_port();
    switch (app().publics.testoption) {
    case 1:
        app().display().message_box(
            QByteArray(comm.dtr_enabled() ? "DTR Enabled" : "DTR Disabled") + "\r" +
                (comm.rts_enabled() ? "RTS Enabled" : "RTS Disabled") + "\r" +
                "Handshaking = " + QByteArray::number(comm.handshaking()),
            "", MessageIcon::None);
        break;
    case 2:
        comm.set_dtr(true);
        break;
    case 3:
        comm.set_dtr(false);
        break;
    case 4:
        comm.set_rts(true);
        break;
    case 5:
        comm.set_rts(false);
        break;
    case 6:
        comm.set_handshaking(0);
        break;
    case 7:
        comm.set_handshaking(1);
        break;
    case 8:
        comm.set_handshaking(2);
        break;
    case 9:
        comm.set_handshaking(0);
        comm.set_rts(false);
        comm.set_dtr(false);
        break;
    default:
        break;
    }
}

void dial_failed(const std::function<void(const QByteArray&)>& show, const QByteArray& text) {
    show(text);
    app().publics.revo_module_status = TaskStatus::Fail;
}

// Sets up the line, resets the modem, turns its echo off, dials and waits for a result word. The
// early returns leave the comms timer stopped; modem_dial() starts it again on every path.
bool dial_sequence(qint64 port, const QByteArray& number,
                   const std::function<void(const QByteArray&)>& show, DialOutcome& outcome) {
    App& a = app();
    Publics& p = a.publics;
    comms_timer(false);
    // The existing link is dropped before the modem flags are raised and the port is opened for
    // the modem.
    drop_link();
    p.delaybeforecharsend = 0;
    // Port and number are stored before the dial is tried, so a new ModemControl starts with them
    // even if this call fails.
    set_option("modemcommp", double(port));
    set_option("modemphnum", number);
    p.comm_mode_modem = true;
    // Stays set until CONNECT arrives. The ModemControl constructor takes a call to be up only
    // when comm_mode_modem is set and this is not.
    p.comm_mode_modem_connecting = true;

    DeviceLine line;
    line.port = port;
    line.settings = option_value("safemodem").toBool() ? "1200,n,8,1" : "19200,n,8,1";
    line.handshaking = 2;
    if (!open_device_line(line, 1)) {
        a.display().message_box(p.commmessage,
                                "Zizizez could not open the selected Serial Communication Port",
                                MessageIcon::Warning);
        p.revo_module_status = TaskStatus::Fail;
        return false;
    }

    pause(kResetPauseMs);
    send_to_port("ATZ\r");
    show("Connecting to Local Modem...");
    apply_test_option();
    QByteArray answer;
    // No OK to the reset means there is no modem to talk to, so the sequence stops before anything
    // is dialled.
    if (!collect_until(answer, "OK", false, kModemReplyMs)) {
        dial_failed(show, "Modem Not Responding");
        return false;
    }

    send_to_port("ATE0\r");
    // This clears what has come in so far. An "OK" to ATE0 that arrives later does no harm, as it
    // is not among the result words and the loop below waits on.
    borrowed_port().discard_input();
    pause(kEchoOffPauseMs);

    const QByteArray dialled = trim_blanks(number);
    // A phone book entry for this number can carry a modem command to send ahead of the dialling;
    // without an entry, or with a blank one, ATDT follows directly.
    if (const auto entry = dial_entry(dialled)) {
        const QByteArray before = trim_blanks(entry->b4_atdt);
        if (!before.isEmpty()) {
            send_to_port(before + "\r");
            pause(kPrefixPauseMs);
        }
    }
    send_to_port("ATDT" + dialled + ",\r");
    // Set as soon as the dial command is out, because from then on a call may come up even if this
    // function reports failure.
    outcome.dialled = true;
    show("Connecting to Remote Modem...");
    message_display("Connecting to Remote Modem...");

    // Every batch of bytes is read 1 s after it began to arrive, so a result word that comes
    // in pieces is read whole; each batch replaces the one before.
    Clock& clock = current_clock();
    CommPort& comm = borrowed_port();
    const qint64 deadline = clock.elapsed_ms() + kResultWaitMs;
    DialResult word = DialResult::None;
    QByteArray batch;
    bool timed_out = false;
    while (word == DialResult::None) {
        // The time left is worked out again on each pass, so batches without a result word don't
        // extend the total wait.
        const qint64 left = deadline - clock.elapsed_ms();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        keep_status_message();
        // The wait is cut into slices of at most 5 s so that keep_status_message() runs between
        // them. With 12 s left and a silent line, the slices are 5, 5 and 2 s.
        if (!wait_until([&] { return comm.in_buffer_count() > 0; }, std::min(left, kStatusKeepMs)))
            continue;
        // Bytes that arrive during the settling pause or the read bring another pass, until the
        // buffer is empty. The search below therefore sees the last batch.
        while (comm.in_buffer_count() > 0) {
            pause(kResultSettleMs);
            batch = read_port();
        }
        word = find_result_word(batch);
    }
    if (timed_out) {
        show("Remote Modem Did Not Responed");
        message_display("Remote Modem Did Not Responed");
    }
    // A timeout comes through here too, with the word None, and ends as a failure like BUSY or NO
    // CARRIER.
    outcome.word = word;
    const QByteArray text = result_text(word, batch.trimmed());
    show(text);
    message_display(text);
    if (word == DialResult::Connect) {
        p.comm_mode_modem_connecting = false;
        p.revo_module_status = TaskStatus::Pass;
        return true;
    }
    // Any other word is the modem's answer that no call is up.
    p.revo_message = text;
    p.revo_module_status = TaskStatus::Fail;
    return false;
}

} // namespace

// The outcome is handed over on failure as well, so the caller can tell a dial that never left
// from one that was sent and failed.
bool modem_dial(qint64 port, const QByteArray& number,
                const std::function<void(const QByteArray&)>& show, DialOutcome* outcome) {
    DialOutcome got;
    const bool up = dial_sequence(port, number, show, got);
    if (outcome) *outcome = got;
    comms_timer(true);
    return up;
}

// Case is ignored and the word may stand anywhere in the batch, so "connect 1200" counts as
// Connect. An empty batch gives None.
DialResult find_result_word(const QByteArray& batch) {
    const QByteArray upper = batch.toUpper();
    for (const Word& w : kWords)
        if (upper.contains(w.word)) return w.result;
    return DialResult::None;
}

// The modem's own text is used for Connect and Delayed alone: "CONNECT 1200" becomes "Connection
// Established... CONNECT 1200".
QByteArray result_text(DialResult word, const QByteArray& reply) {
    switch (word) {
    case DialResult::Connect:
        return "Connection Established... " + reply;
    case DialResult::Busy:
        return "No Connection...Remote Modem Engaged";
    case DialResult::NoCarrier:
        return "Remote Modem reports No Carrier";
    case DialResult::NoAnswer:
        return "Remote Modem did not Answer";
    case DialResult::NoDialtone:
        return "No Connection...No Dial Tone";
    case DialResult::Delayed:
        return "Local Modem reports " + reply;
    default:
        return "Connection NOT Negotiated";
    }
}

ModemControl::ModemControl() {
    const Publics& p = app().publics;
    number_ = option_value("modemphnum").toByteArray();
    // A stored port outside the range is pulled to the nearest end, so 0 becomes 1.
    const qint64 saved =
        std::clamp<qint64>(option_value("modemcommp").toLongLong(), 1, kModemPorts);
    if (p.comm_mode_modem && !p.comm_mode_modem_connecting) {
        // A call is up: the port stays on the modem (moving it would drop DTR and the call).
        port_ = saved;
        set_buttons(false, true);
    } else {
        choose_port(saved);
    }
}

void ModemControl::show(const QByteArray& text) {
    status_ = text;
    if (changed) changed();
}

void ModemControl::set_buttons(bool connect, bool disconnect) {
    connect_enabled_ = connect;
    disconnect_enabled_ = disconnect;
    if (changed) changed();
}

void ModemControl::choose_port(qint64 port) {
    port_ = std::clamp<qint64>(port, 1, kModemPorts);
    choose_modem_port(port_);
    if (changed) changed();
}

// An unchanged number is not reported, so a view that writes its text back from changed doesn't go
// round in circles.
void ModemControl::set_number(const QByteArray& number) {
    if (number == number_) return;
    number_ = number;
    if (changed) changed();
}

// dial(), hang_up() and auto_seek() call this after their BusyFlag scope has closed, so the
// handler finds the control free. Their results sit in locals, and they don't touch the object
// after this returns.
void ModemControl::ended() const {
    if (action_ended) action_ended();
}

// Two conditions are needed: this control sent a dial command, and the program is still in modem
// mode. A call that was already up when the control was made doesn't count.
bool ModemControl::call_may_be_up() const {
    return call_begun_ && app().publics.comm_mode_modem;
}

void ModemControl::fail(const QByteArray& text) {
    show(text);
    app().publics.revo_module_status = TaskStatus::Fail;
}

bool ModemControl::dial() {
    if (busy_) return false;
    bool up = false;
    {
        const BusyFlag busy(busy_);
        up = modem_dial(
            port_, number_, [this](const QByteArray& text) { show(text); }, &last_dial_);
        // A failed dial may set this flag but doesn't clear it; a completed hang-up or closing()
        // does.
        if (last_dial_.dialled) call_begun_ = true;
        if (up) set_buttons(false, true);
    }
    ended();
    return up;
}

bool ModemControl::hang_up() {
    if (busy_) return false;
    bool done = false;
    {
        const BusyFlag busy(busy_);
        done = hang_up_sequence();
    }
    ended();
    return done;
}

// Until the modem answers OK, the call counts as still up: a failure returns before the flags, the
// buttons and the link are touched, so hanging up can be tried again.
bool ModemControl::hang_up_sequence() {
    Publics& p = app().publics;
    show("Disconnecting from Remote Modem");
    comms_timer(false);
    // The escape needs a guard time of silence on each side of "+++".
    pause(kGuardPauseMs);
    // The three characters go out one by one with 10 ms between them. A longer gap, or other
    // traffic in between, could keep the modem from taking them as the escape; the comms timer is
    // stopped for that reason.
    send_to_port("+");
    pause(kEscapeGapMs);
    send_to_port("+");
    pause(kEscapeGapMs);
    send_to_port("+");
    pause(kGuardPauseMs);
    send_to_port("ATH\r");
    comms_timer(true);
    borrowed_port().set_handshaking(0);
    p.delaybeforecharsend = kDelayPerMillisecond;

    QByteArray answer;
    if (!collect_until(answer, "OK", true, kModemReplyMs)) {
        fail("Modem Not Responding");
        return false;
    }
    show("Modem Disconnected");
    call_begun_ = false;
    // Modem mode is switched off before drop_link(), here and in closing(), so ConnectionLost()
    // runs with the flag already down.
    p.comm_mode_modem = false;
    set_buttons(true, false);
    drop_link();
    modemdisconnect();
    p.revo_module_status = TaskStatus::Pass;
    return true;
}

// Returns the port where a modem answered, or 0 when none did or another action is running. With 0
// the chosen port stays as it was.
qint64 ModemControl::auto_seek() {
    if (busy_) return 0;
    qint64 found = 0;
    {
        const BusyFlag busy(busy_);
        seek_.fill({});
        found =
            seek_modem(kModemPorts, "ATZ", "Port OK Modem NOT Found", [this](qint64 n, auto text) {
                // The seek counts ports from 1 and the array from 0, so port 1's text goes to
                // seek_[0].
                seek_[size_t(n - 1)] = text;
                if (changed) changed();
            });
        if (found > 0) port_ = found;
        if (changed) changed();
    }
    ended();
    return found;
}

bool ModemControl::dial_from_phone_book(const std::function<QByteArray()>& choose) {
    // Checked before choose() so that no choice is asked for during another action. dial() checks
    // again, as choose() may have let one start.
    if (busy_) return false;
    const QByteArray chosen = choose();
    if (chosen == kPhoneCancel) return false;
    number_ = chosen;
    if (changed) changed();
    return dial();
}

// Resets the buttons and, if asked, the status text; the port and the modem flags are left alone.
void ModemControl::connection_lost(bool show_status) {
    set_buttons(true, false);
    if (show_status) show("Remote Modem Connection Lost");
}

// Unlike hang_up(), this sends no escape or ATH and doesn't wait for the modem. The comms timer
// starts last, once the port has been handed back.
void ModemControl::closing() {
    call_begun_ = false;
    app().publics.comm_mode_modem = false;
    drop_link();
    modemdisconnect();
    hand_back_port();
    comms_timer(true);
}

// The control and the way to close it are registered together, so close_shown_modem() can close
// the view without knowing its type.
void set_shown_modem(ModemControl* control, std::function<void()> close) {
    ShownControl<ModemControl>::set(control, std::move(close));
}

ModemControl* shown_modem_control() {
    return ShownControl<ModemControl>::get();
}

bool close_shown_modem() {
    return ShownControl<ModemControl>::close();
}

} // namespace zelk
