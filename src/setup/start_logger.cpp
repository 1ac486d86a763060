/*
 * Checks a requested start, writes the choices into the connected logger's record and sends them,
 * with helpers for the start screen's entries and for stopping, re-reading and writing the Logger
 * ID. start_logger warns of data loss, applies start_refusal, copies the old record, fills in the
 * new fields and leaves sending to send_start, which calls back before each try to refresh the
 * times. The copy must precede the first write, so that unsaved samples can be kept under their
 * own header. Message boxes let timers move the registry pointer, hence the repeated
 * go_control_record calls.
 */
#include "setup/start_logger.h"

#include "app/app.h"
#include "app/caption.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connection.h"
#include "datasets/registry.h"
#include "link/command.h"
#include "link/read_commands.h"
#include "link/write_commands.h"
#include "logger_model/config_build.h"
#include "logger_model/config_checks.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"
#include "platform/cp1252.h"
#include "setup/alarm_page.h"
#include "setup/control_record.h"

#include <QFile>

#include <limits>

namespace zelk {

namespace {

// Offsets are computed in 64 bits, so one that is too large can be compared with this limit
// instead of wrapping.
constexpr qint64 kLargestOffset = std::numeric_limits<qint32>::max();

// Seconds from `a` to `b` on the wall clock: a change to summer time moves no moment.
qint64 wall_seconds(const QDateTime& a, const QDateTime& b) {
    // Relabelling both clock readings as UTC removes the zone's jumps: from 01:00 to 04:00 on the
    // night the clock goes forward counts 10800 seconds, not the 7200 that really pass.
    const QDateTime wa(a.date(), a.time(), Qt::UTC);
    const QDateTime wb(b.date(), b.time(), Qt::UTC);
    return wa.secsTo(wb);
}

StartBox box(const char* title, QByteArrayList lines, MessageIcon icon = MessageIcon::Warning,
             Buttons buttons = Buttons::Ok) {
    return {title, std::move(lines), icon, buttons};
}

StartBox subinterval_box(QByteArrayList lines) {
    lines << ""
          << "The Logger has NOT been started";
    return box("Averaging Sub Interval Warning !", std::move(lines));
}

StartBox stop_time_box(const char* first_line) {
    return box("The selected Stop Time is Not Valid",
               {first_line, "", "This will cause no data to be logged.", "",
                "You will be returned to the Start Screen", "to fix this problem"});
}

StartBox start_in_past_box() {
    return box("The selected Start Time is Not Valid",
               {"The Start Time you have selected is in the Past.", "",
                "The Logger has NOT been started", "", "Please select a Start Time in the future"});
}

StartBox too_far_box(bool start) {
    return box(start ? "The selected Start Time is Not Valid"
                     : "The selected Stop Time is Not Valid",
               {start ? "The Start Time you have selected is too far ahead."
                      : "The Stop Time you have selected is too far ahead.",
                "", "The Logger counts at most 2147483647 seconds",
                "(about 68 years) from its start.", "", "The Logger has NOT been started"});
}

Answer show(const StartBox& b) {
    // A plain notice yields Answer::Ok, so callers compare with Answer::Yes just for the boxes
    // that ask something.
    if (b.buttons == Buttons::Ok) {
        app().display().message_box(b.text(), b.title, b.icon);
        return Answer::Ok;
    }
    return app().dialogs().ask(b.text(), b.title, b.icon, b.buttons);
}

void clear_wait_window() {
    app().publics.waitwindowmesg = "Clear";
}

void wait_window(const QByteArray& text) {
    app().publics.waitwindowmesg = text;
}

// A start that is refused after the record took the new values: the logger is unchanged, so
// its trip count must not stay raised.
void refused_after_update(RegistryRecord& record, qint64 trips_before, const StartBox& why) {
    // The trip count alone goes back; the other new settings stay in the record.
    record.set("trips", trips_before);
    show(why);
    clear_wait_window();
    message_display("Logger NOT Started");
}

// The record back as `before` holds it (the pointer on the connected record).
void put_back(RegistryRecord& r, const LoggedUnder& before) {
    // Values are matched to fields by position, so `before` must come from logged_under on the
    // same tables, with no change of structure in between.
    for (int i = 0; i < before.master.size(); ++i)
        r.master().replace(i, before.master[i]);
    for (int i = 0; i < before.submaster.size(); ++i)
        r.submaster().replace(i, before.submaster[i]);
}

// Replaces the connected logger's record and table after a start, keeping first the samples
// no save holds. They were logged under the record as it stood before the start, which also
// tells whether a save holds them. False, with errormessage, when they could not be kept (the
// record then holds them under that header).
bool drop_connected_record(const LoggedUnder& before) {
    // With no connected record or no registry there is nothing to keep or replace, which counts as
    // success.
    if (!go_control_record()) return true;
    auto reg = registry();
    if (!reg) return true;
    const qint64 rec = reg->master.recno();
    RegistryRecord record = reg->record();
    put_back(record, before);
    if (!keep_unsaved_logger_data(rec)) return false;
    // Kept: the record carries a name of its own now and stays.
    reg->go(rec);
    // A record still under the connected name was not kept as a dataset of its own, so it can be
    // dropped.
    if (is_named(reg->master, kConnectedLogger)) drop_pair(*reg, rec);
    // The table is closed before its file is removed, because some systems refuse to delete an
    // open file.
    reg->tables.close("active");
    const QString table = existing_dataset_table(kConnectedLogger);
    if (!table.isEmpty()) QFile::remove(table);
    return true;
}

} // namespace

// Hours 0 to 9 pass unchanged, 10 and 11 become 0, and 12 or more becomes 9, so the result stays a
// single digit for non-negative input.
int period_hour(int hour) {
    if (hour > 11) return 9;
    if (hour >= 10) return 0;
    return hour;
}

// Takes the first step whose bound lies strictly above the period: 9 seconds gives 1, 10 gives 2,
// 300 gives 30, and 600 or more gives 60.
int avgsubint_for_period(qint64 p) {
    const std::pair<qint64, int> steps[] = {{10, 1},   {30, 2},   {60, 5},
                                            {120, 10}, {300, 15}, {600, 30}};
    for (const auto& [below, sub] : steps)
        if (p < below) return sub;
    return 60;
}

// Tries each divisor up to 255, the largest sub interval accepted: a period of 12 gives
// 1,2,3,4,6,12. A period of 0 would list all 255 numbers, but start_refusal turns that away before
// calling.
QByteArray subinterval_list(qint64 period) {
    QByteArrayList list;
    for (int n = 1; n <= 255; ++n)
        if (period % n == 0) list << QByteArray::number(n);
    return list.join(',');
}

// An empty result means the chosen moment can stand, including one exactly at the limit.
std::optional<QDateTime> pulled_back_moment(const QDateTime& chosen, const QDateTime& now) {
    const QDateTime farthest = now.addSecs(kFarthestMomentSeconds);
    if (chosen <= farthest) return std::nullopt;
    return farthest;
}

// A format value other than 1 falls to month first or to the 24-hour clock; "AP" is what makes Qt
// read hh as 12-hour.
QString start_picker_format(qint64 dateformat, qint64 timeformat) {
    const QString date = dateformat == 1 ? "dd/MM/yyyy" : "MM/dd/yyyy";
    return date + (timeformat == 1 ? " hh.mm.ss AP" : " HH.mm.ss");
}

StartEnabling start_enabling(qint64 logtype, bool hastrigger, double firmware) {
    if (is_older_generation(logtype)) return {};
    return {hastrigger && firmware >= 3.05, true};
}

bool condition_enabled(qint64 logtype, double firmware) {
    return is_current_generation(logtype) && firmware >= 3.05;
}

// The order of the tests matters: a weather station type gets its caption without a look at the
// probes. For the pulse timer types the probe on channel 10 or channel 4 decides, and a code not
// listed gives an empty entry, not the general "Timer 1" one.
AveragingEntry averaging_entry(qint64 logtype, bool hast1ave, qint64 ch4probe, qint64 ch10probe) {
    if (!hast1ave) return {};
    if (is_weather_station_type(logtype)) return {true, "Wind Speed Average Time", false};
    if (has_pulse_channel_timer(logtype)) {
        switch (is_flow_multichannel_type(logtype) ? ch10probe : ch4probe) {
        case 24:
            return {true, "Wind Speed Average Time", true};
        case 50:
            return {true, "Pulse Channel Average Time", true};
        case 61:
            return {true, "Freq Channel Average Time", true};
        default:
            return {};
        }
    }
    return {true, "Timer 1 Average time", false};
}

// Adding 65536 makes up for a low word that is read as signed: 40000 would count as -25536, so
// 105536 is sent, which reads as 65536 - 25536 = 40000. An offset of 30000 has bit 15 clear and
// stays as it is.
qint64 firmware_offset(qint64 offset, qint64 logtype, double firmware) {
    // The firmware is kept in tenths: 1.85 lies between 1.8 and 1.9 whatever the rounding.
    if (has_signed_start_before_185(logtype) && firmware < 1.85 && (offset & 0x8000))
        return offset + 65536;
    return offset;
}

// The count runs from 1 to 255 and then back to 1, so 0 does not come round again.
int next_trips(qint64 trips) {
    return trips < 255 ? int(trips + 1) : 1;
}

// Dropping the milliseconds makes moments within one second equal and keeps second differences
// exact: 10:00:05.900 becomes 10:00:05.
QDateTime whole_second(const QDateTime& t) {
    return t.addMSecs(-t.time().msec());
}

// The start loses one second because lastprog is set one second after `now`. With `now` at
// 10:00:00 and a start at 10:05:00 the offset is 299, and 10:00:01 plus 299 seconds is 10:05:00
// again. The stop is stored without that reduction, before any firmware adjustment.
StartOffsets start_offsets(const StartChoices& c, const QDateTime& now, qint64 logtype,
                           double firmware) {
    StartOffsets o;
    if (c.option == StartOption::OnTime)
        o.start =
            firmware_offset(wall_seconds(now, whole_second(c.start_moment)) - 1, logtype, firmware);
    if (c.stop_on_time)
        o.stop = firmware_offset(wall_seconds(now, whole_second(c.stop_moment)), logtype, firmware);
    return o;
}

// An empty result lets the start go ahead unasked. Unsaved data changes the wording, since those
// samples are kept, while samples still in a running logger are lost.
std::optional<StartBox> restart_warning(bool running, bool unsaved) {
    if (!running && !unsaved) return std::nullopt;
    QByteArrayList lines;
    if (running)
        lines << "The Logger is running."
              << "";
    if (unsaved)
        lines << "The Connected Logger dataset holds downloaded data"
              << "that has not been saved."
              << ""
              << "It will be kept as a dataset of its own"
              << "when the Logger is started."
              << "";
    else
        lines << "Downloaded data that has not been saved"
              << "will be lost if the Logger is restarted"
              << "";
    lines << "Do you wish to Start the Logger";
    return box("WARNING!", lines, MessageIcon::Warning, Buttons::YesNo);
}

// Returns the first reason found, so the order counts: the period is known to be positive, and the
// sub interval to lie between 1 and 255, before one is divided by the other.
std::optional<StartBox> start_refusal(const StartChoices& c, const QDateTime& now, qint64 logtype,
                                      double firmware) {
    if (c.option == StartOption::OnCondition && c.no_condition)
        return box("Start on Condition Warning !",
                   {"Start on Condition is selected", "but no start condition has been specified",
                    "", "The Logger has not been started", "", "Please specify a Start Condition",
                    "or select a different Start option"});
    if (c.period <= 0)
        return box("Sample Period Warning !", {"The Sample Period can not be 00:00:00", "",
                                               "Please change the Sample Period to a value",
                                               "from 1 second to 9 hours 59 minutes 59 seconds", "",
                                               "The Logger has NOT been started"});
    if (!c.user_uncoded.isEmpty())
        return logger_id_box(c.user_uncoded, "The Logger has NOT been started");
    if (c.avgsubint_shown) {
        if (c.avgsubint > 255)
            return subinterval_box({"The Averaging Sub Interval can not exceed 255", "",
                                    "Please change the Averaging Sub Interval to a value",
                                    "less than or equal to 255"});
        if (c.avgsubint <= 0)
            return subinterval_box({"The Averaging Sub Interval can not be 0", "",
                                    "Please change the Averaging Sub Interval to a value",
                                    "greater than 0 and less than or equal to 255"});
        // A period of 60 with a sub interval of 7 leaves 4 and is refused; 5 or 12 would pass.
        if (c.period % c.avgsubint != 0)
            return subinterval_box(
                {"The Averaging Sub Interval period selected",
                 "should be a multiple of the Logging Period", "",
                 "Please change the Averaging Sub Interval so that",
                 "the Logging Period is evenly divisible by the", "Averaging Sub Interval", "",
                 "Valid Averaging Sub Intervals for the selected logging period include:",
                 subinterval_list(c.period) + " seconds"});
    }
    if (c.t1avgtime_shown && c.t1avgtime > 255)
        return box("Pulse Channel Averaging Time Warning !",
                   {"The Pulse Channel Averaging Time can not exceed 255", "",
                    "Please change the Pulse Channel Averaging Time to a value",
                    "less than or equal to 255", "", "The Logger has NOT been started"});
    // Compared in whole seconds, so a stop in the same second as the start is refused, whatever
    // the milliseconds.
    const QDateTime start = whole_second(c.start_moment), stop = whole_second(c.stop_moment);
    if (c.stop_on_time && c.option == StartOption::OnTime && stop <= start)
        return stop_time_box("The Stop Time you have selected is before the Start Time.");
    // One second ahead is still too early, because lastprog itself is set one second after `now`
    // and nothing could be logged.
    if (c.stop_on_time && c.option == StartOption::Now && wall_seconds(now, stop) <= 1)
        return stop_time_box("The Stop Time you have selected is in the Past.");
    // The limits are tested on the offsets after the firmware adjustment, the same figures that go
    // into the record.
    const StartOffsets o = start_offsets(c, now, logtype, firmware);
    if (c.option == StartOption::OnTime && o.start < 0) return start_in_past_box();
    if (o.start > kLargestOffset) return too_far_box(true);
    if (o.stop > kLargestOffset) return too_far_box(false);
    return std::nullopt;
}

// Characters are named by code point, padded to four hex digits: 0x142 appears as U+0142. The
// caller's `outcome` says what was not done.
StartBox logger_id_box(const QList<char32_t>& uncoded, const QByteArray& outcome) {
    QByteArrayList named;
    for (const char32_t c : uncoded)
        named << "U+" + QByteArray::number(quint32(c), 16).toUpper().rightJustified(4, '0');
    return box("Logger ID Not Valid",
               {"The Logger ID holds characters that the Logger can not store:", named.join(", "),
                "", "Please change or remove them.", "", outcome});
}

StartBox no_reading_box() {
    return box("Could Not Start Logger",
               {"No Point, Average, Maximum or Minimum", "options were selected for logging",
                "on any channels", "", "Zizizez has not started the logger",
                "as no data would have been collected", "",
                "Please tick at least one Pnt, Avg, Max",
                "or Min box for at least one available channel"});
}

StartBox compensation_box(const QByteArray& c1, const QByteArray& c2) {
    return box("Possible Compensation Problem",
               {"Channel " + c1 + " has not been selected for logging.", "",
                "Channel " + c1 + " should be logged as it is used to Compensate Channel " + c2, "",
                "Do you wish to continue with the Start Procedure ?", "",
                "Select Yes to continue with Start Procedure with no compensation on Channel " + c2,
                "",
                "Select No to abort Start Procedure and fix the compensation problem by selecting "
                "Channel " +
                    c1 + " for logging"},
               MessageIcon::Question, Buttons::YesNo);
}

StartOutcome start_logger(const StartChoices& c, const StartParts& parts) {
    App& a = app();
    Publics& p = a.publics;
    std::optional<ControlTables> t = go_control_record() ? control_tables() : std::nullopt;
    if (!t) return StartOutcome::Refused;
    RegistryRecord& r = t->record;
    const qint64 logtype = r.integer("logtype");
    const double firmware = r.number("firmware");

    // Restarting loses what the logger holds; downloaded samples no save holds are kept.
    const bool running = r.integer("logstatus") & status_bit::kRunning;
    const bool unsaved = logger_data_unsaved(r.master().recno());
    if (const std::optional<StartBox> warn = restart_warning(running, unsaved))
        if (show(*warn) != Answer::Yes) return StartOutcome::Declined;

    // Taken after the warning is answered, so time spent on that box does not make the chosen
    // moments late.
    const QDateTime now = whole_second(a.clock().now());
    if (const std::optional<StartBox> why = start_refusal(c, now, logtype, firmware)) {
        show(*why);
        return StartOutcome::Refused;
    }
    // A box lets the timers run, and they may move the registry.
    go_control_record();
    // This must stay ahead of the first r.set below: put_back and drop_connected_record need the
    // header the old samples were logged under.
    const LoggedUnder before = logged_under(r);

    wait_window("Starting Logger - Please Wait...");
    message_display("Starting Logger - Please Wait...");
    const StartOffsets offsets = start_offsets(c, now, logtype, firmware);
    const QByteArray no_condition(3, '\0');
    // Both are cleared first, so an option that is not chosen leaves no offset from an earlier
    // start.
    r.set("start", 0);
    r.set("stop", 0);
    if (c.option == StartOption::OnTime) r.set("start", offsets.start);
    if (c.option == StartOption::OnCondition) {
        if (!parts.start_condition_process()) {
            // ConnectionMade keeps the samples no save holds, under their own header.
            if (go_control_record()) put_back(r, before);
            ConnectionMade();
            clear_wait_window();
            message_display("Logger NOT Started, Start condition not valid");
            return StartOutcome::ConditionInvalid;
        }
        go_control_record();
    } else {
        // An old condition would otherwise stay in the record and be sent with a start that does
        // not use it.
        r.set("startcond", dbf::Value(no_condition));
    }
    if (c.stop_on_time) r.set("stop", offsets.stop);
    r.set("period", c.period);
    const qint64 trips_before = r.integer("trips");
    r.set("trips", next_trips(trips_before));
    r.set("user", dbf::Value(logger_id_field(c.user)));
    r.set("wdinc", c.wdinc);
    r.set("t1avgtime", c.t1avgtime_shown ? c.t1avgtime : 0);
    r.set("avgsubint", c.avgsubint);
    // Runs before the checks below, so they judge the record as it will be sent.
    parts.updatemode(r);

    if (!checkfor_pnt_avg_max_min(r)) {
        refused_after_update(r, trips_before, no_reading_box());
        return StartOutcome::Refused;
    }
    if (CheckForNoCompensation(r)) {
        clear_wait_window();
        message_display("Possible compensation problem ?");
        if (show(compensation_box(p.compcheck1, p.compcheck2)) != Answer::Yes) {
            go_control_record();
            r.set("trips", trips_before);
            return StartOutcome::Declined;
        }
        go_control_record();
    }

    store_alarm_conditions(r, parts.alarms, parts.alarmwait);
    // Reads channel 1's modes from the record, so it has to follow updatemode.
    r.set("logstatus", start_status_byte(logtype, c.option, c.stop_when_full, c.stop_on_time,
                                         r.channel_integer(1, "modes")));

    const auto prepare_try = [&] {
        go_control_record();
        // The logger counts both offsets from this try's lastprog, so they are counted anew: a
        // late try (or a long answer above) must not move the start or the stop.
        const QDateTime moment = whole_second(a.clock().now());
        const StartOffsets at = start_offsets(c, moment, logtype, firmware);
        // A start one second ahead gives offset 0, the smallest accepted. The test is repeated
        // here because a moment that passed earlier may have gone by during a box or a failed try.
        if (c.option == StartOption::OnTime && at.start < 0) {
            refused_after_update(r, trips_before, start_in_past_box());
            return false;
        }
        if (c.option == StartOption::OnTime) r.set("start", at.start);
        if (c.stop_on_time) r.set("stop", at.stop);
        // This extra second is the one start_offsets takes off the start.
        r.set("lastprog", moment.addSecs(1));
        return true;
    };
    const StartOutcome sent = send_start(prepare_try, before);
    if (sent != StartOutcome::Started) return sent;
    clear_wait_window();
    message_display("Logger Started");
    return StartOutcome::Started;
}

// Copies the values of both tables in field order, the order in which put_back writes them back.
LoggedUnder logged_under(const RegistryRecord& r) {
    LoggedUnder u;
    for (int i = 0; i < r.master().field_count(); ++i)
        u.master << r.master().get(i);
    for (int i = 0; i < r.submaster().field_count(); ++i)
        u.submaster << r.submaster().get(i);
    return u;
}

// Makes up to three tries, with prepare_try renewing the time fields before each. A false from
// prepare_try ends the start at once, and it must have told the user why, since nothing is shown
// here for it.
StartOutcome send_start(const std::function<bool()>& prepare_try, const LoggedUnder& before) {
    App& a = app();
    Publics& p = a.publics;
    wait_window("Starting Logger - Sending Configuration - Please Wait...");
    message_display("Sending Configuration");
    bool written = false;
    {
        // The block ends this object's life after the last try, before the failure box or
        // ConnectionMade.
        PortInUse in_use;
        for (int attempt = 1; attempt <= 3 && !written; ++attempt) {
            if (!prepare_try()) return StartOutcome::Refused;
            written = CommandPutConfig(ConfigSource::Normal);
            if (!written)
                message_display(p.errormessage + " Retry " +
                                QByteArray::number(attempt).rightJustified(10));
        }
    }
    message_display(p.errormessage);
    if (!written) {
        // Copied before the box opens, because other work may replace errormessage while it is
        // shown.
        const QByteArray why = "Start Logger Failed... " + p.errormessage;
        a.display().message_box(why, "Start Logger Failed", MessageIcon::Warning);
        clear_wait_window();
        message_display(why);
        return StartOutcome::WriteFailed;
    }

    // Done once the write has succeeded, so a failed send does not cost the connected record or
    // its table. It also has to precede ConnectionMade, which follows the clearing of the old
    // record.
    if (!drop_connected_record(before)) {
        const QByteArray why = p.errormessage;
        clear_wait_window();
        message_display(why);
        show(box("Start Logger",
                 {"The Logger has been started.", "",
                  "The downloaded data that has not been saved could not be kept:", why, "",
                  "Save the Connected Logger dataset, then Read the Configuration."}));
        // The logger is running at this point; the separate outcome tells the caller that the old
        // samples still need saving, and ConnectionMade is not called.
        return StartOutcome::NotKept;
    }
    ConnectionMade();
    return StartOutcome::Started;
}

// The configuration is read back whether or not the stop succeeded, and the result reports the
// stop alone. The callback may be empty.
bool stop_logger(const std::function<bool()>& read_configuration) {
    Publics& p = app().publics;
    wait_window("Stopping Logger - Please Wait");
    const bool stopped = command(CommandStop, "Downloading Configuration");
    // Kept now, since reading the configuration can overwrite errormessage.
    const QByteArray outcome = p.errormessage;
    message_display(outcome);
    if (read_configuration) read_configuration();
    clear_wait_window();
    message_display(stopped ? QByteArray("Logger Stopped") : outcome);
    return stopped;
}

// A busy port returns false without calling `failed`; a missing connected record or a failed
// command does call it.
bool read_start_configuration(const std::function<void()>& failed) {
    // Another exchange owns the line: refused, the window stays.
    if (!port_free_for_exchange()) return false;
    wait_window("Reading Configuration - Please Wait");
    const bool ok = go_control_record() && command(CommandGetConfig, "Downloading Configuration");
    if (!ok && failed) failed();
    clear_wait_window();
    message_display(app().publics.errormessage);
    return ok;
}

// Changes the ID without a restart: one configuration page is sent, and the trip count and start
// times are not touched. Characters that cannot be stored are refused before the conversion to
// cp1252, so the ID is not altered silently.
bool write_logger_id(const QString& entry) {
    Publics& p = app().publics;
    if (const QList<char32_t> uncoded = uncoded_characters(entry); !uncoded.isEmpty()) {
        show(logger_id_box(uncoded, "The Logger ID has NOT been written"));
        return false;
    }
    const QByteArray text = to_cp1252(entry);
    if (app().dialogs().ask("Write New Logger ID to Logger" + p.crlf + "without reStarting Logger?",
                            "Write Logger ID", MessageIcon::Question,
                            Buttons::YesNo) != Answer::Yes)
        return false;
    std::optional<ControlTables> t = go_control_record() ? control_tables() : std::nullopt;
    if (!t) return false;
    t->record.set("user", dbf::Value(logger_id_field(text)));
    // The page is built from the record, so the new ID has to be set there first.
    const QByteArray page = config_page1(t->record, getversion());
    bool ok = false;
    {
        PortInUse in_use;
        ok =
            command([&page] { return CommandPutconfig2(page); }, "Sending New Logger ID to Logger");
    }
    message_display(p.errormessage);
    return ok;
}

} // namespace zelk
