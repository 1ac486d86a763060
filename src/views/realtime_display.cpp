/*
 * Runs the periodic reads of a connected logger and turns their outcome into calls on the view. An
 * activation or a timer tick leads to read_cycle(), which goes on to read_succeeded() or
 * read_failed(). The callbacks into the link and the view can end the display, so a copy of the
 * shared alive_ flag is taken beforehand and tested before members are used again. Three failures
 * in a row close the window, and one good read resets the count.
 */
#include "views/realtime_display.h"
#include "link/transport_switch.h"

#include "datasets/connection.h"

#include "app/app.h"
#include "app/main_timers.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "link/comm_port.h"
#include "link/command.h"
#include "link/link_context.h"
#include "link/read_commands.h"
#include "views/realtime_layout.h"

#include <cmath>

namespace zelk {

RealtimeLink default_realtime_link() {
    RealtimeLink link;
    link.read = [] { return command(CommandRead, kRealtimeReadText); };
    // Asked only while a modem link is up; a closed port has lost its carrier too.
    link.carrier_lost = [] { return !link_context().comm().carrier_detect(); };
    link.connection_lost = [] { ConnectionLost(); };
    link.modem_connection_lost = [] { openers().run("modem_connection_lost"); };
    return link;
}

RealtimeDisplay::RealtimeDisplay(RealtimeView& view, RegistryRecord record, RealtimeLink link,
                                 std::unique_ptr<Ticker> ticker)
    : view_(view), record_(record), link_(std::move(link)), ticker_(std::move(ticker)) {
    ticker_->on_tick = [this] { tick(); };
}

// A caller further up the stack may still hold a copy of alive_; setting it to false tells that
// caller the members are gone.
RealtimeDisplay::~RealtimeDisplay() {
    *alive_ = false;
    ticker_->stop();
}

void RealtimeDisplay::activated() {
    // Cleared first: a pop-up this read opens takes the focus after it, and must find the
    // alert set (the focus moves when the event loop runs, not inside the read).
    alarmalert_ = false;
    const std::shared_ptr<bool> alive = alive_;
    read_cycle();
    if (!*alive || closed_) return;
    start_timer();
}

// alarmalert_ stays set until the next activated(), so focus lost to an alarm pop-up does not
// close the window.
bool RealtimeDisplay::focus_lost() {
    if (alarmalert_ || closed_) return false;
    ticker_->stop();
    closed_ = true;
    return true;
}

void RealtimeDisplay::start_timer() {
    const double seconds = app().publics.rtrefresh;
    // Written as a negation so that NaN is refused along with 0 and negative intervals; 2.5
    // seconds gives 2500 below.
    if (closed_ || !(seconds > 0)) return;
    ticker_->start(qint64(std::llround(seconds * 1000)));
}

void RealtimeDisplay::tick() {
    ticker_->stop();
    const std::shared_ptr<bool> alive = alive_;
    read_cycle();
    if (!*alive) return;
    // Tested after the read, so a link that went down during it leaves the timer off.
    if (app().publics.sys_connected) start_timer();
}

void RealtimeDisplay::status_line_clicked() {
    start_timer();
    view_.redraw();
}

void RealtimeDisplay::closing() {
    closed_ = true;
    ticker_->stop();
    message_display(" ");
}

void RealtimeDisplay::read_cycle() {
    Publics& p = app().publics;
    if (closed_ || reading_ || p.comm_port_in_use) return;
    if (!p.sys_connected) {
        ticker_->stop();
        return;
    }
    const std::shared_ptr<bool> alive = alive_;
    reading_ = true;
    // Copies: the read may end this display (and its link) before it returns.
    const std::function<bool()> read = link_.read;
    const bool ok = read ? read() : false;
    if (!*alive) return;
    reading_ = false;
    if (ok)
        read_succeeded(alive);
    else
        read_failed();
}

void RealtimeDisplay::read_failed() {
    App& a = app();
    Publics& p = a.publics;
    // Copied first: closing the window may end this display, and the modem check below does
    // not depend on it.
    const std::function<bool()> carrier_lost = link_.carrier_lost;
    const std::function<void()> tell_modem_window = link_.modem_connection_lost;
    const std::function<void()> connection_lost = link_.connection_lost;
    ++retry_;
    view_.set_status_line(realtime_retry_text(retry_));
    // Failures 1 and 2 only show the retry text; the third also closes the window. closed_ is set
    // before close_window() so that no further read or timer start gets through, and after that
    // call only locals and the publics are used.
    if (retry_ >= 3 && !closed_) {
        p.disconnects = 3; // the next report of a lost link takes effect at once
        closed_ = true;
        ticker_->stop();
        view_.close_window();
    }
    if (p.comm_mode_modem && !p.comm_mode_modem_connecting && carrier_lost && carrier_lost()) {
        modemdisconnect();
        p.comm_mode_modem = false;
        p.disconnects = 4;
        if (connection_lost) connection_lost();
        if (tell_modem_window) tell_modem_window();
    }
}

void RealtimeDisplay::read_succeeded(const std::shared_ptr<bool>& alive) {
    Publics& p = app().publics;
    p.disconnects = 0;
    retry_ = 0;
    message_display(p.errormessage);

    const qint64 logtype = record_.integer("logtype");
    // The low byte carries the alarm state: 0xC1 means both outputs are on (bits 7 and 6) and
    // condition 1 is active.
    const int status = int(record_.integer("almstatus")) & 0xff;
    const QByteArray alarm_text = realtime_alarm_text(logtype, status, record_.text("alarm1name"),
                                                      record_.text("alarm2name"));
    if (const auto line = realtime_status_line(logtype, p.rt_totsamples, alarm_text))
        view_.set_status_line(*line);
    view_.redraw();

    const bool out1 = status & 0x80, out2 = status & 0x40;
    if (!p.disablecomputeralarm) {
        // alarm1_ remembers the pop-up, so an output that stays on over several reads opens it
        // once. Both flags are set before the call because the pop-up takes the focus and
        // focus_lost() looks at alarmalert_.
        if (out1 && !alarm1_) {
            alarm1_ = alarmalert_ = true;
            view_.open_alarm(1, alarm_text);
            if (!*alive) return;
        }
        if (out2 && !alarm2_) {
            alarm2_ = alarmalert_ = true;
            view_.open_alarm(2, alarm_text);
            if (!*alive) return;
        }
    }
    // Outside the disablecomputeralarm test, so a pop-up opened before that setting was switched
    // on still closes when its output clears.
    if (!out1 && alarm1_) {
        alarm1_ = false;
        alarmalert_ = true;
        view_.close_alarm(1);
        if (!*alive) return;
    }
    if (!out2 && alarm2_) {
        alarm2_ = false;
        alarmalert_ = true;
        view_.close_alarm(2);
    }
}

} // namespace zelk
