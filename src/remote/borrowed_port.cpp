/*
 * Sets up the shared serial control for a borrowing window and gives it back to the logger
 * afterwards. Every opening on new settings closes the port first, and the handing back runs
 * through the same steps as the direct cable's opening. The modem search builds on these, turning
 * the comms timer off while it tries the ports. Failures travel as the open handler's text in
 * commmessage, which is copied to sys_status where the status bar is to show it.
 */
#include "remote/borrowed_port.h"

#include "app/app.h"
#include "app/main_timers.h"
#include "app/options_model.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/serial_transport.h"
#include "platform/wait.h"

namespace zelk {

namespace {

constexpr qint64 kProbePauseMs = 100;

} // namespace

CommPort& borrowed_port() {
    return link_context().comm();
}

void comms_timer(bool on) {
    main_timers().switch_timer(MainTimer::Timer1, on);
}

// The saved code counts from 1, so code 1 takes baud[0]. Codes below 1 or beyond the table fall
// back to baud[4], the fifth entry.
QByteArray logger_speed() {
    const Publics& p = app().publics;
    const int code = saved_baud_code();
    return (code >= 1 && code <= int(p.baud.size())) ? p.baud[size_t(code - 1)] : p.baud[4];
}

// The settings are made while the port is closed, so the one opening at the end meets all of them
// together.
bool open_device_line(const DeviceLine& line, int kind) {
    CommPort& comm = borrowed_port();
    comm.close();
    comm.set_port(line.port);
    comm.set_settings(line.settings);
    comm.set_handshaking(line.handshaking);
    comm.set_dtr(line.dtr);
    comm.set_rts(line.rts);
    return open_comm_port(comm, kind);
}

bool open_cable_line(qint64 port) {
    // The direct cable's lines, as modemdisconnect leaves them: a modem's RTS/CTS handshaking
    // must not stay on a line that has no CTS.
    const SerialPortSettings cable;
    DeviceLine line;
    line.port = port;
    line.settings = logger_speed();
    line.handshaking = cable.handshaking;
    line.dtr = cable.dtr;
    line.rts = cable.rts;
    const bool opened = open_device_line(line, 1);
    // Set on both outcomes, so a good opening also clears the mark of an earlier failure.
    set_port_choice_failed(!opened);
    return opened;
}

// Only a failure touches sys_status here; after a success the caller chooses the text, as
// choose_modem_port does.
bool hand_back_port() {
    Publics& p = app().publics;
    const bool opened = open_cable_line(option_value("commport").toLongLong());
    if (!opened) {
        p.sys_status = p.commmessage;
        message_display(" ");
    }
    return opened;
}

// The choice is stored before the opening and stays stored when that fails. What gets opened is
// options.commport, not `port`.
bool choose_modem_port(qint64 port) {
    Publics& p = app().publics;
    set_option("modemcommp", double(port));
    const bool opened = hand_back_port();
    comms_timer(opened);
    p.sys_status = opened ? QByteArray("Comm Port Setup Successful") : p.commmessage;
    message_display(" ");
    return opened;
}

void send_to_port(const QByteArray& bytes) {
    borrowed_port().output(bytes);
}

// The size is tested before each chunk, so the last one may carry the result past kMaxReplyBytes.
// An empty chunk ends the loop even if the count still says bytes are waiting, or it could spin.
QByteArray read_port() {
    CommPort& comm = borrowed_port();
    QByteArray out;
    while (comm.in_buffer_count() > 0 && out.size() < kMaxReplyBytes) {
        const QByteArray c = comm.input();
        if (c.isEmpty()) break;
        out += c;
    }
    return out;
}

// `collected` is not cleared, so text already in it counts, and a word split over two reads, "O"
// then "K", is still found.
bool collect_until(QByteArray& collected, const QByteArray& word, bool any_case,
                   qint64 timeout_ms) {
    const auto holds = [&] {
        return any_case ? collected.toUpper().contains(word.toUpper()) : collected.contains(word);
    };
    return wait_until(
        [&] {
            collected += read_port();
            return holds();
        },
        timeout_ms);
}

qint64 seek_modem(qint64 ports, const QByteArray& probe, const QByteArray& not_found,
                  const std::function<void(qint64 port, const QByteArray& text)>& show) {
    Publics& p = app().publics;
    qint64 found = 0;
    {
        // The mark is dropped at the end of this block, before the port is handed back, so that
        // the outcome of that opening decides whether the port stays held.
        PortInUse seeking;
        comms_timer(false);
        CommPort& comm = borrowed_port();
        for (qint64 n = 1; n <= ports; ++n) {
            show(n, "Testing...");
            comm.close();
            comm.set_port(n);
            // The first opening only tells whether the port can be had, and supplies the short
            // text if not. The modem's lines are then set with the port closed again.
            if (!open_comm_port(comm, 2)) {
                show(n, p.commmessage);
                continue;
            }
            comm.close();
            comm.set_dtr(true);
            comm.set_rts(true);
            comm.set_handshaking(2);
            comm.open();
            pause(kProbePauseMs);
            send_to_port(probe + "\r");
            QByteArray answer;
            if (collect_until(answer, "OK", false, kModemReplyMs)) {
                show(n, "Port OK Modem FOUND");
                // The loop goes on after a find, so a later port replaces it: with answers on 2
                // and 5, the result is 5.
                found = n;
            } else {
                show(n, not_found);
            }
        }
    }
    if (found > 0)
        choose_modem_port(found);
    else
        hand_back_port();
    // Runs after either branch, so the timer is on even when choose_modem_port switched it off for
    // a failed opening.
    comms_timer(true);
    return found;
}

} // namespace zelk
