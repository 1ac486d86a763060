/*
 * Holds the main window's behaviour apart from its widgets: what each timer tick does, the steps
 * run at the first activation, and the reaction to events of the communication port. The window
 * calls in through main_timer_tick() and main_window_activated(), and results go back through the
 * App's display, the shared timers and the toolbar state. Several steps run other windows or
 * actions, so flags and timers are switched before that work starts, not after it.
 */
#include "front/main_window_logic.h"

#include "app/publics.h"
#include "datasets/connection.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/options_model.h"
#include "app/port_in_use.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "app/tables.h"
#include "front/toolbar_actions.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "logger_model/logger_family.h"
#include "platform/dbf/table.h"

#include <QFileInfo>

namespace zelk {

namespace {

// True until the first activation starts its steps; after that, activations only keep the status
// message.
struct MainWindowState {
    bool firsttime = true;
};

TableAccess& tables() {
    return app().tables();
}

// Runs a repeating tick: off first, on again last unless someone switched it meanwhile.
void repeating_tick(MainTimer timer, const std::function<void()>& work) {
    MainTimers& timers = main_timers();
    timers.switch_timer(timer, false);
    // Counted after the switch-off above, so only switches made during the work show up. If the
    // count is 5 here and still 5 afterwards, the timer goes on again; if the work switched it,
    // the count differs and that decision stands.
    const qint64 seen = timers.switches(timer);
    work();
    if (timers.switches(timer) == seen) timers.switch_timer(timer, true);
}

void remove_empty_placeholder() {
    Tables* t = shared_tables();
    if (!t || t->reccount("master") <= 1) return;
    // Only once another dataset exists, so the registry is never left empty.
    bool other = false;
    bool empty = false;
    const qint64 count = t->reccount("master");
    for (qint64 r = 1; r <= count; ++r) {
        if (!t->go("master", r)) continue;
        (t->field("master", "filename").toByteArray().trimmed() == "Empty" ? empty : other) = true;
    }
    if (!empty || !other) return;
    t->remove_registry_if(
        [](const dbf::Table& m) { return m.get("filename").text().trimmed() == "Empty"; });
}

void close_comm() {
    if (CommPort& port = link_context().comm(); port.is_open()) port.close();
}

} // namespace

void messagetimer_tick() {
    // Makes the tick a one-shot: it runs again only if something switches the timer on.
    main_timers().switch_timer(MainTimer::messagetimer, false);
    app().display().set_status_text(idle_status_text());
    // The pack renumbers the registry, and a running exchange holds its record by number: the
    // placeholder waits for a later tick (every message switches the timer on again).
    if (exchange_holds_port())
        main_timers().switch_timer(MainTimer::messagetimer, true);
    else
        remove_empty_placeholder();
    // The search for the placeholder moves the record position in "master", so the active dataset
    // is located again before the toolbar is updated.
    tables().locate("master", "active", true);
    toolbar_update();
}

void main_timer_tick(MainTimer timer) {
    switch (timer) {
    case MainTimer::messagetimer:
        messagetimer_tick();
        break;
    case MainTimer::Timer3:
        repeating_tick(timer, [] {
            // The option is set before the press, so that the action started by it finds the
            // option in place.
            set_option("get_db_con", true);
            toolbar_press(ToolbarMember::acquire);
        });
        break;
    case MainTimer::task_wizard_timer:
        repeating_tick(timer, [] { openers().run("revo_engine"); });
        break;
    case MainTimer::Timer1:
        main_timers().switch_timer(timer, false);
        break;
    case MainTimer::watchdog:
        break;
    }
}

bool main_window_first_time() {
    return app().service<MainWindowState>().firsttime;
}

// Gives the middle of the screen in character cells, not pixels: 1920 pixels with characters 8
// wide are 240 columns, so the centre column is 120. A character size of 0 gives 0 instead of a
// division by zero.
void set_wait_window_centre(int screen_width, int screen_height, int average_char_width,
                            int char_height) {
    Publics& p = app().publics;
    p.waitwindowcol = average_char_width > 0 ? screen_width / average_char_width / 2 : 0;
    p.waitwindowrow = char_height > 0 ? screen_height / char_height / 2 : 0;
}

void main_window_activated(int screen_height) {
    App& a = app();
    MainWindowState& state = a.service<MainWindowState>();
    // A later activation (a file dialog closing) must not blank the outcome it just reported.
    if (!state.firsttime) {
        keep_status_message();
        return;
    }
    message_display(" ");
    // Cleared before the steps: the modal USER-mode window lets the main window be activated
    // again while it runs, and that activation must not repeat them.
    state.firsttime = false;

    if (screen_height < kMinimumScreenHeight)
        a.display().message_box("It is recommened that ZiziZez run with a resolution of at least "
                                "600 X 800",
                                "Check Display Resolution", MessageIcon::Warning);
    Openers& o = openers();
    if (QFileInfo::exists(a.publics.folder_exe + "factory.on")) o.run("zelk_factory");

    const bool assistant = option_value("assistant").toBool();
    const bool tasklist = option_value("tasklist").toBool();
    const bool autotask = option_value("autotask").toBool();
    const bool releasecom = option_value("releasecom").toBool();
    // The assistant takes precedence: with both options on, the task list is not opened.
    if (assistant)
        o.run("zelk_assistant");
    else if (tasklist)
        o.run("zelk_manual_task");
    // With autotask on, releasecom alone decides whether the port is closed; without it, tasklist
    // must be on as well.
    if (autotask) {
        set_task_wizard_timer(true);
        if (releasecom) close_comm();
    } else if (tasklist && releasecom) {
        close_comm();
    }

    if (option_value("prgmode").toByteArray().trimmed() == "USER" && !o.is_open("zelk_user"))
        o.run("zelk_user");
    if (option_value("start_usb").toBool()) {
        // An open window is only raised. It is run when it is not open or when raising it fails.
        if (!o.is_open("zelk_usb_control") || !o.raise("zelk_usb_control"))
            o.run("zelk_usb_control");
    }
}

QByteArray oncomm_text(int code) {
    switch (code) {
    case 1001:
        return "Break signal recieved";
    case 1002:
        return "Clear-to-send timeout";
    case 1003:
        return "Data-set ready timeout";
    case 1004:
        return "Framing Error";
    case 1006:
        return "Port overrun";
    case 1007:
        return "Carrier detect timeout";
    case 1008:
        return "Receive buffer overflow";
    case 1009:
        return "Parity error";
    case 1010:
        return "Transmit buffer full";
    default:
        return {};
    }
}

// Codes without a text, 1005 among them, are ignored. The others show their message, but only a
// break (1001) or a framing error (1004) can go on to ConnectionLost(), and not for a logger type
// that keeps its link on a break.
void zelk_main_oncomm(int code) {
    const QByteArray text = oncomm_text(code);
    if (text.isEmpty()) return;
    message_display(text);
    if (code != 1001 && code != 1004) return;
    App& a = app();
    if (keeps_link_on_break(tables().field("master", "logtype").toLongLong())) return;
    a.publics.disconnects = 4;
    ConnectionLost();
}

} // namespace zelk
