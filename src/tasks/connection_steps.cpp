#include "tasks/connection_steps.h"

#include "app/app.h"
#include "app/main_timers.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/table_access.h"
#include "app/toolbar_state.h"
#include "datasets/connection.h"
#include "datasets/palm/palm_protocol.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/command.h"
#include "link/link_context.h"
#include "link/read_commands.h"
#include "link/serial_transport.h"
#include "link/tcp_control.h"
#include "link/transport_switch.h"
#include "platform/wait.h"
#include "remote/modem_control.h"
#include "remote/radio_link.h"
#include "remote/shown_control.h"
#include "tasks/task_engine.h"
#include "tasks/task_tables.h"

#include <memory>
#include <utility>

namespace zelk {

namespace {

// A window's control held for the run: the window on the screen when the program has windows
// (the task drives it as a user would, and the user may use it meanwhile), else a control of
// the run's own. Looked up at each use: the user may close the window while a step waits.
template <class Control> struct TaskControl {
    std::unique_ptr<Control> own;
    bool shown = false;

    Control* get() const { return shown ? ShownControl<Control>::get() : own.get(); }
    // The window `name` opened (or the open one brought forward) through its opener.
    Control& open(const char* name) {
        if (Control* c = get()) return *c;
        openers().run(name);
        if (Control* on_screen = ShownControl<Control>::get()) {
            shown = true;
            return *on_screen;
        }
        own = std::make_unique<Control>();
        return *own;
    }
    void close() {
        if (std::exchange(shown, false)) ShownControl<Control>::close();
        if (auto c = std::move(own)) c->closing();
    }
};

struct TaskControls {
    TaskControl<ModemControl> modem;
    TaskControl<RadioControl> radio;
    std::unique_ptr<TcpControl> tcp;
};

TaskControls& controls() {
    return app().service<TaskControls>();
}

Publics& publics() {
    return app().publics;
}

TaskStatus& status() {
    return app().publics.revo_module_status;
}

TaskRow task() {
    return current_task().value_or(TaskRow{});
}

bool option(const char* name) {
    return app().tables().field("options", name).toBool();
}

// The logger is read over the serial transport when the link runs through the serial port.
void use_serial_transport() {
    const App& a = app();
    if (a.transport_kind != TransportKind::Serial || !a.transport)
        use_transport(TransportKind::Serial);
}

bool wait_connected(qint64 ms) {
    return wait_until([] { return publics().sys_connected; }, ms);
}

void drop_logger() {
    publics().disconnects = 3;
    ConnectionLost();
}

} // namespace

ModemControl& open_task_modem_control() {
    return controls().modem.open("zelk_modem");
}

namespace {

void close_tcp() {
    if (auto tcp = std::move(controls().tcp)) tcp->close();
}

// (Re)opens the port at `settings` under the open handler of connect actions.
bool reopen(CommPort& comm, const QByteArray& settings) {
    comm.close();
    comm.set_settings(settings);
    return open_comm_port(comm, 1);
}

} // namespace

void subtask_connect_to_comm() {
    if (!step_ready()) return;
    Publics& p = publics();
    const TaskRow row = task();
    use_serial_transport();
    CommPort& comm = link_context().comm();
    if (comm.is_open()) comm.close();
    const qint64 code = qint64(app().tables().field("options", "baudrate1").toDouble());
    const QByteArray saved = code >= 1 && code <= 8 ? p.baud[size_t(code - 1)] : p.baud[4];
    comm.set_port(row.portnumber);
    bool opened = reopen(comm, saved);
    if (opened && !p.comm_port_in_use)
        opened = reopen(comm, current_transport().testDTR_DSR() ? p.baud[4] : p.baud[3]);

    if (opened) {
        main_timers().switch_timer(MainTimer::Timer1, true);
        p.comm_port_in_use = false;
        p.sys_status = "Comm Port Setup Successful";
    } else {
        p.comm_port_in_use = true;
        p.sys_status = p.commmessage;
        main_timers().switch_timer(MainTimer::Timer1, false);
    }
    message_display(" ");

    if (opened) {
        status() = TaskStatus::Waiting;
        message_display("waiting for connect");
        // The port alone connects nothing: the logger is read now, and only its answer passes.
        ConnectionMade();
        if (wait_connected(kCommConnectWaitMs)) status() = TaskStatus::Pass;
    } else {
        status() = TaskStatus::CommFail;
    }
    if (status() == TaskStatus::Pass) {
        status() = TaskStatus::Ready;
        p.sys_status = kTaskWizardPrefix + row.name + "...";
        return;
    }
    p.revo_message = status() == TaskStatus::CommFail
                         ? QByteArray("Comm Port could not be Opened")
                         : QByteArray("during Comm Port connection to Logger");
    throw RecipeAbandoned{};
}

void subtask_logger_disconnect() {
    if (!step_ready()) return;
    drop_logger();
    subtask_release_comm_port();
    status() = TaskStatus::Ready;
}

void subtask_release_comm_port() {
    if (!option("releasecom")) return;
    if (CommPort& comm = link_context().comm(); comm.is_open()) comm.close();
}

void subtask_connect_to_modem() {
    if (!step_ready()) return;
    Publics& p = publics();
    const TaskRow row = task();
    ModemControl& modem = open_task_modem_control();
    modem.choose_port(row.portnumber);
    modem.set_number(row.phonnumber);
    status() = TaskStatus::Waiting;
    modem.dial();
    const DialOutcome dial = modem.last_dial();
    wait_until([] { return status() != TaskStatus::Waiting; }, kModemDialWaitMs);
    if (status() != TaskStatus::Pass) {
        // The modem's own word (BUSY, NO CARRIER ...) is the run's message.
        const bool modem_said = dial.word != DialResult::None && !dial.up();
        if (!modem_said || p.revo_message.isEmpty())
            p.revo_message = "during connection to Remote Modem";
        // A dial that went out is ended by the dispatcher's hang-up; none went out, none to end.
        if (!dial.dialled) controls().modem.close();
        return;
    }
    status() = TaskStatus::Waiting;
    // The call is up; the logger behind it is read now, and only its answer passes.
    use_serial_transport();
    ConnectionMade();
    if (wait_connected(kModemLoggerWaitMs)) {
        status() = TaskStatus::Ready;
        return;
    }
    // The call stays up for the dispatcher's hang-up: closing the port alone may not end it.
    p.revo_message = "during Modem connection to Logger";
    throw RecipeAbandoned{};
}

void subtask_disconnect_from_modem() {
    if (!step_ready()) return;
    open_task_modem_control().hang_up();
    wait_until([] { return status() != TaskStatus::Waiting; }, kModemDialWaitMs);
    if (status() == TaskStatus::Pass)
        status() = TaskStatus::Ready;
    else if (status() != TaskStatus::Ready)
        publics().revo_message = "during disconnection from Remote Modem";
    controls().modem.close();
    subtask_release_comm_port();
}

bool modem_call_may_be_up() {
    const ModemControl* modem = controls().modem.get();
    return modem && modem->call_may_be_up();
}

RadioControl& open_task_radio_control() {
    return controls().radio.open("zelk_radio_control");
}

void subtask_connect_to_radio() {
    if (!step_ready()) return;
    const TaskRow row = task();
    RadioControl& radio = open_task_radio_control();
    radio.set_port(row.portnumber);
    radio.set_mode(NodeMode::Multi);
    radio.set_address(leading_number(row.phonnumber));
    radio.set_channel(row.nodenumber);
    status() = TaskStatus::Ready;
    radio.connect(); // the window stays while it runs, closed or not
    ConnectionMade();
    if (wait_connected(kRadioConnectWaitMs)) {
        status() = TaskStatus::Ready;
        return;
    }
    status() = TaskStatus::Fail;
    publics().revo_message = "during Radio connection to Logger";
}

void subtask_disconnect_from_radio() {
    if (!step_ready()) return;
    if (RadioControl* radio = controls().radio.get()) radio->disconnect_and_finish();
    controls().radio.close();
    status() = TaskStatus::Ready;
}

void open_task_tcp_control() {
    if (controls().tcp) return;
    controls().tcp = std::make_unique<TcpControl>();
    controls().tcp->open();
}

void subtask_connect_to_tcp() {
    if (!step_ready()) return;
    const TaskRow row = task();
    open_task_tcp_control();
    status() = TaskStatus::Ready;
    controls().tcp->press(row.phonnumber, QByteArray::number(row.nodenumber));
    if (wait_connected(kTcpLoggerWaitMs)) {
        status() = TaskStatus::Ready;
        return;
    }
    status() = TaskStatus::Fail;
    publics().revo_message = "during TCP/IP connection to Logger";
}

void subtask_disconnect_from_tcp() {
    if (!step_ready()) return;
    // Pressed only while it reads "DisConnect": with no connection the same press would start
    // a new connection attempt.
    if (TcpControl* tcp = controls().tcp.get(); tcp && tcp->caption() == "DisConnect")
        tcp->press(publics().tcp_hostname, QByteArray::number(publics().tcp_remoteport));
    close_tcp();
    drop_logger();
    status() = TaskStatus::Ready;
}

void subtask_get_dataset() {
    if (!step_ready()) return;
    if (const auto& press = app().hooks.press_toolbar) press(ToolbarMember::acquire);
    wait_until([] { return status() != TaskStatus::Ready; }, kDownloadReportWaitMs);
    if (status() == TaskStatus::Pass) {
        status() = TaskStatus::Ready;
        return;
    }
    // Still Ready: the download never reported.
    if (status() == TaskStatus::Ready) status() = TaskStatus::Waiting;
    publics().revo_message = "while downloading Dataset";
}

void subtask_get_realtime() {
    if (!step_ready()) return;
    if (command([] { return CommandRead(); }, "Downloading Realtime Data")) {
        status() = TaskStatus::Ready;
        return;
    }
    status() = TaskStatus::Fail;
    publics().revo_message = "during Realtime Read";
}

void close_task_controls() {
    controls().modem.close();
    controls().radio.close();
    close_tcp();
}

} // namespace zelk
