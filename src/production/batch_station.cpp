/*
 * Keeps a station in step with the logger on its link and gives it the shared write, stop and read
 * routines. run_pass opens the link and repeats the station's cycle, which can call watch_cycle to
 * learn what the last ping changed. The connection state lives in the application's publics, so
 * event handlers and these routines see the same flags. The write routine marks the port as in
 * use, and watch_cycle sends no ping while that mark is set.
 */
#include "production/batch_station.h"

#include "app/app.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/connected_record.h"
#include "datasets/connection.h"
#include "link/command.h"
#include "link/link_context.h"
#include "link/link_tables.h"
#include "link/read_commands.h"
#include "link/write_commands.h"
#include "logger_model/registry_record.h"
#include "platform/wait.h"
#include "views/alarm_popup.h"

namespace zelk {

std::optional<RegistryRecord> live_record() {
    const auto tables = link_tables();
    // go_connected_record comes before registry() because it moves the table to the connected
    // logger's row, which the returned record then stands on.
    if (!tables || !go_connected_record()) return std::nullopt;
    return tables->registry();
}

bool open_station_link() {
    // The hook, when set, decides alone; the current transport is tried only when the hook is
    // empty.
    const auto& open = link_context().hooks.open_chosen_link;
    if (open ? open() : current_transport().portopen()) return true;
    message_display("The station cannot start: the logger's port could not be opened");
    return false;
}

BatchStation::BatchStation(BatchWatch watch) : watch_(std::move(watch)) {}

void BatchStation::set_colour(Rgb colour) {
    colour_ = colour;
    if (changed) changed();
}

void BatchStation::set_label(const QByteArray& label) {
    // An unchanged label is not announced, whereas set_colour calls `changed` even for the same
    // colour.
    if (label == label_) return;
    label_ = label;
    if (changed) changed();
}

void BatchStation::play(const char* wav) {
    AlarmBell& bell = alarm_bell();
    bell.set_sound(app().publics.folder_exe + QString::fromLatin1(wav));
    bell.ring();
}

// The pause also follows the last beep, so three beeps 200 ms apart take at least 600 ms. Events
// run in each pause.
void BatchStation::beeps(int count, qint64 apart_ms) {
    for (int i = 0; i < count; ++i) {
        beep();
        pause(apart_ms);
    }
}

void BatchStation::drop_at_once() {
    app().publics.disconnects = 4;
    ConnectionLost();
}

CycleEvent BatchStation::watch_cycle() {
    Publics& p = app().publics;
    if (p.comm_port_in_use) return CycleEvent::Skipped;
    SerialTransport& t = current_transport();
    // Bytes left from earlier traffic are cleared first, so that they are not taken for the answer
    // to this ping.
    t.ClearSerialBuff();
    bool answered = t.Pinglogger('X');
    // The second try is for a connected logger only; with nothing connected, a silent port costs
    // one ping per cycle.
    if (!answered && watch_.second_ping && p.sys_connected) answered = t.Pinglogger('X');
    if (!answered) {
        if (!p.sys_connected) return CycleEvent::Silent;
        drop_at_once();
        return CycleEvent::Lost;
    }
    CycleEvent event = CycleEvent::StillConnected;
    if (!p.sys_connected) {
        if (watch_.yellow_on_connect) set_colour(kBatchYellow);
        ConnectionMade();
        // Handlers run here and may drop the connection again, so the flag is tested after this
        // pass and not straight after ConnectionMade.
        pump_events();
        if (!p.sys_connected) return CycleEvent::NotMade;
        const auto tables = link_tables();
        // Without open tables the type is 0, which is refused unless the station lists 0 among its
        // types.
        const qint64 type = tables ? tables->registry().integer("logtype") : 0;
        if (!watch_.types.contains(type)) {
            play("zelk_alarm.wav");
            app().display().message_box(watch_.refusal, {}, MessageIcon::None);
            drop_at_once();
            return CycleEvent::Refused;
        }
        event = CycleEvent::Connected;
    } else {
        // An answer clears the count of disconnects, so earlier misses do not add up against a
        // logger that is still there.
        p.disconnects = 0;
    }
    if (watch_.extra_x) current_transport().PutSerialChar("X");
    return event;
}

void BatchStation::run_pass(const std::function<bool()>& cycle) {
    if (running_) return; // one pass at a time: a second press runs inside the first
    if (!open_station_link()) return;
    running_ = true;
    // A stop asked for before the pass began is forgotten here; one asked for during a cycle or
    // its pause is seen at the next loop test.
    stop_requested_ = false;
    while (!stop_requested_) {
        if (!cycle()) break;
        pause(kBatchCyclePauseMs);
    }
    running_ = false;
    if (changed) changed();
}

std::optional<double> BatchStation::mean_of_five(const std::function<double()>& value) {
    Publics& p = app().publics;
    double sum = 0;
    int good = 0;
    for (int i = 0; i < 5; ++i) {
        beep();
        // A failed read is not repeated: it uses up one of the five turns. `value` is called right
        // after its own read, before the next one replaces the data.
        if (command(CommandRead, "Downloading Realtime Data")) {
            sum += value();
            ++good;
        }
        message_display(p.errormessage);
    }
    if (good == 0) {
        p.errormessage = "No good real-time reads";
        message_display(p.errormessage);
        return std::nullopt;
    }
    // Dividing by the good reads keeps failures from pulling the mean down: 10, 11 and 12 with two
    // failures give 33 / 3 = 11.
    return sum / good;
}

bool BatchStation::write_configuration_ten(const std::function<void(RegistryRecord&)>& prepare) {
    Publics& p = app().publics;
    bool written = false;
    {
        // The mark is held across all the tries, so a watch_cycle run by an event handler between
        // them returns Skipped and does not ping in the middle of a write.
        PortInUse in_use;
        for (int attempt = 1; attempt <= 10 && !written; ++attempt) {
            const auto tables = link_tables();
            if (!tables) break;
            // The record is fetched and prepared again on every try, so a time set by `prepare` is
            // fresh for each write.
            RegistryRecord r = tables->registry();
            prepare(r);
            written = CommandPutConfig(ConfigSource::Normal);
            if (!written)
                message_display(p.errormessage + " Retry " +
                                QByteArray::number(attempt).rightJustified(10));
        }
    }
    message_display(p.errormessage);
    return written;
}

bool BatchStation::stop_logger(const QByteArray& done) {
    Publics& p = app().publics;
    p.waitwindowmesg = "Stopping Logger - Please Wait";
    const bool stopped = command(CommandStop, "Downloading Configeration");
    message_display(p.errormessage);
    p.waitwindowmesg = "Clear";
    // `done` replaces the error text whatever the outcome, so only the return value tells a caller
    // whether the logger stopped.
    message_display(done);
    return stopped;
}

void BatchStation::reset_and_stop(int status, const QByteArray& done) {
    Publics& p = app().publics;
    p.waitwindowmesg = "Starting Logger - Please Wait...";
    message_display("Sending Configeration");
    write_configuration_ten([status](RegistryRecord& r) {
        r.set("start", dbf::Value(100.0));
        r.set("stop", dbf::Value(0.0));
        r.set("trips", dbf::Value(0.0));
        r.set("logstatus", dbf::Value(double(status)));
        r.set("period", dbf::Value(60.0));
        // Computed inside the callback, so a later try carries its own time plus 2 s and not that
        // of the first.
        r.set("lastprog", dbf::Value(current_clock().now().addSecs(2)));
    });
    stop_logger(done);
}

} // namespace zelk
