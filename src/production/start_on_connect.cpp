/*
 * Runs a polling loop that connects each logger as it answers a ping, starts it with the chosen
 * period and shows the result as a colour and a sound. run() repeats pass() and handles pending
 * events between passes, which is how Stop gets through. pass() decides what to do from two facts:
 * whether the ping was answered and whether a logger is already connected. The connection state is
 * shared with the rest of the program through the publics.
 */
#include "production/start_on_connect.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/connected_record.h"
#include "datasets/connection.h"
#include "link/command.h"
#include "logger_model/logger_family.h"
#include "logger_model/status_byte.h"
#include "production/batch_station.h"
#include "production/factory_station.h"
#include "production/logger_utilities.h"
#include "views/alarm_popup.h"

#include <QCoreApplication>

namespace zelk {

namespace {

constexpr char kLoopSound[] = "bulkwater.wav";
constexpr char kUnpluggedSound[] = "blip.wav";
constexpr qint64 kLastprogAheadS = 1;

Publics& publics() {
    return app().publics;
}

// After any other sound the bell is set back to the loop sound, so a later ring that chooses no
// sound of its own plays that one.
void ring(const char* wav) {
    AlarmBell& bell = alarm_bell();
    bell.set_sound(station_sound(wav));
    bell.ring();
    if (QByteArrayView(wav) != kLoopSound) bell.set_sound(station_sound(kLoopSound));
}

void drop_logger(qint64 disconnects) {
    publics().disconnects = disconnects;
    ConnectionLost();
}

} // namespace

StationRgb station_rgb(StationColour colour) {
    switch (colour) {
    case StationColour::Orange:
        return {255, 128, 0};
    case StationColour::Yellow:
        return {255, 255, 0};
    case StationColour::Green:
        return {0, 255, 0};
    case StationColour::Red:
        return {255, 0, 0};
    case StationColour::None:
        break;
    }
    return {240, 240, 240};
}

void StartOnConnect::open() {
    drop_logger(3);
    bailout_ = false;
}

void StartOnConnect::show(StationColour colour) {
    colour_ = colour;
    if (changed) changed();
}

void StartOnConnect::run(qint64 period) {
    // Events are handled inside the loop, so a second call can arrive while the first is still
    // running; it returns at once.
    if (running_) return;
    if (!open_station_link()) return;
    // Set before show(), because the `changed` callback may read running() to disable the start
    // buttons.
    running_ = true;
    show(StationColour::Orange);
    alarm_bell().set_sound(station_sound(kLoopSound));
    // Clears a Stop left over from before, which would otherwise end this run before its first
    // pass.
    bailout_ = false;
    while (!bailout_ && has_app()) {
        if (!pass(period)) break;
        QCoreApplication::processEvents();
    }
    // No `changed` call follows, so the caller has to refresh anything that depends on running().
    running_ = false;
}

bool StartOnConnect::pass(qint64 period) {
    Publics& p = publics();
    // Another exchange holds the link: this pass does nothing, and the loop goes on.
    if (p.comm_port_in_use) return true;
    bool answered = false;
    {
        Exchange exchange;
        exchange.t().ClearSerialBuff();
        answered = exchange.t().Pinglogger('X');
    }
    if (answered && !p.sys_connected) {
        show(StationColour::Yellow);
        ConnectionMade();
        QCoreApplication::processEvents();
        if (!p.sys_connected) {
            // ConnectionMade has told why; the next answer tries again.
            show(StationColour::Orange);
            return true;
        }
        go_connected_record();
        serial_ = app().tables().field("master", "serialnum").toByteArray().trimmed();
        if (changed) changed();
        const qint64 type = app().tables().field("master", "logtype").toLongLong();
        if (!is_one_page_type(type)) {
            ring(kAlarmSoundFile);
            app().display().message_box("Not a specified logger", "", MessageIcon::None);
            drop_logger(4);
            return false;
        }
        show(start_logger(period) ? StationColour::Green : StationColour::Red);
        // A failed start also keeps the loop going. The logger stays connected, so later answers
        // only reset the count below; it is not started again until it has been dropped and
        // answers anew.
        return true;
    }
    if (answered) {
        p.disconnects = 0;
        return true;
    }
    if (p.sys_connected) {
        // One unanswered ping is enough to drop a connected logger, which makes the station ready
        // for the next one.
        drop_logger(4);
        show(StationColour::Orange);
        ring(kUnpluggedSound);
    }
    return true;
}

bool StartOnConnect::start_logger(qint64 period) {
    TableAccess& t = app().tables();
    // Raised outside the lambda, so the trip number moves on once per start however often the
    // configuration is tried.
    t.replace("master", "trips", next_trip(t.field("master", "trips").toLongLong()));
    const bool started = put_config_tries(
        [&t, period] {
            // The lambda selects the connected record again each time it runs, since the
            // replacements below write to the current record.
            go_connected_record();
            t.replace("master", "start", 0);
            t.replace("master", "stop", 0);
            t.replace("master", "startcond", QByteArray(3, '\0'));
            t.replace("master", "logstatus", start_status(StartOption::Now, true, false));
            t.replace("master", "period", period);
            t.replace("master", "lastprog", app().clock().now().addSecs(kLastprogAheadS));
        },
        "Sending Configuration");
    ring(started ? kLoopSound : kAlarmSoundFile);
    return started;
}

} // namespace zelk
