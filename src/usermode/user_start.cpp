/*
 * Turns a choice of interval, full-or-loop and channel modes into a started logger, and works out
 * how long its memory will last. user_start_logger asks before a restart where needed, fills the
 * control record, sends it through send_start and then compares what the logger reports with what
 * was sent. The record is shared with the rest of the program and its position can move while
 * messages are handled, so go_control_record is called again before each stage that uses it. After
 * the waiting message is up, every way out goes through ended, which clears it.
 */
#include "usermode/user_start.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/clock_boundary.h"
#include "datasets/connection.h"
#include "link/memory_model.h"
#include "logger_model/config_checks.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"
#include "logger_model/status_byte.h"
#include "setup/control_record.h"
#include "setup/start_logger.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zelk {

namespace {

// Position and entry go together: entry n sits at index n - 1, which user_interval relies on.
// Periods must rise down the list, because interval_for_period takes the first that is long
// enough. avgsubint is the period divided by 60, held at 30 from one hour up.
constexpr std::array<UserInterval, 8> kIntervals = {{
    {1, "10 Minute", 600, 10},
    {2, "15 Minute", 900, 15},
    {3, "30 Minute", 1800, 30},
    {4, "1 Hour", 3600, 30},
    {5, "2 Hour", 7200, 30},
    {6, "3 Hour", 10800, 30},
    {7, "4 Hour", 14400, 30},
    {8, "6 Hour", 21600, 30},
}};

// A box with only an OK button has nothing to decide, so it goes to the status display and counts
// as answered Ok; any other set of buttons is put as a question.
Answer show(const StartBox& b) {
    if (b.buttons == Buttons::Ok) {
        app().display().message_box(b.text(), b.title, b.icon);
        return Answer::Ok;
    }
    return app().dialogs().ask(b.text(), b.title, b.icon, b.buttons);
}

UserStartResult ended(UserStartOutcome outcome, const QByteArray& text) {
    app().publics.waitwindowmesg = "Clear";
    message_display(text);
    return {outcome, text};
}

// What the logger said back shows the set-up just sent: the same period and trip count, and
// waiting for its start time (or already running, when the boundary came meanwhile).
bool read_back_shows(const RegistryRecord& r, qint64 period, qint64 trips) {
    // The running and waiting bits are tested only for current-generation types; older types are
    // judged by the bits under kOlderState or by older_logging. A matching period and trip count
    // are needed too, so a logger still running its previous set-up does not pass.
    const qint64 status = r.integer("logstatus");
    using namespace status_bit;
    const qint64 state = status & kOlderState;
    const bool started = is_current_generation(r.integer("logtype"))
                             ? (status & (kRunning | kWaiting)) != 0
                             : state == kOlderOnTime || older_logging(status);
    return started && r.integer("period") == period && r.integer("trips") == trips;
}

} // namespace

std::span<const UserInterval> user_intervals() {
    return kIntervals;
}

const UserInterval& user_interval(int entry) {
    // Clamping comes before the index: 0, which an empty list selection gives, becomes entry 1,
    // and 12 becomes entry 8.
    return kIntervals[size_t(std::clamp(entry, 1, 8) - 1)];
}

QByteArray start_button_caption(int entry) {
    return QByteArray("Start Logger on Next ") + user_interval(entry).text + " Boundary";
}

int interval_for_period(qint64 period) {
    // A period of 1200 is longer than 600 and 900 but not 1800, so it gives entry 3. Zero gives
    // entry 1, and anything above 21600 falls through to 8.
    for (const UserInterval& i : kIntervals)
        if (period <= i.period) return i.entry;
    return 8;
}

int user_start_status(qint64 logtype, bool stop_when_full, qint64 ch1modes) {
    return start_status_byte(logtype, StartOption::OnTime, stop_when_full, false, ch1modes);
}

UserStartResult user_start_logger(const UserStartChoices& choices) {
    App& a = app();
    Publics& p = a.publics;
    std::optional<ControlTables> t = go_control_record() ? control_tables() : std::nullopt;
    if (!t) return {UserStartOutcome::NoLogger, "No Logger Connected - the Logger was not started"};
    RegistryRecord& r = t->record;

    const bool running = r.integer("logstatus") & status_bit::kRunning;
    const bool unsaved = logger_data_unsaved(r.master().recno());
    // A box comes back only when there is something to warn about. Any answer but Yes leaves
    // before the record is changed.
    if (const std::optional<StartBox> warn = restart_warning(running, unsaved))
        if (show(*warn) != Answer::Yes) return {UserStartOutcome::Declined, "Logger NOT Started"};

    // The boundary is fixed by the press; the offset to it is counted again at each try.
    const UserInterval& interval = user_interval(choices.entry);
    // The boundary lies offset + 1 seconds after the press. With the boundary 400 seconds away,
    // offset is 399.
    const QDateTime pressed = whole_second(a.clock().now());
    const int offset = nextboundary(pressed, interval.entry);
    QDateTime boundary = pressed.addSecs(offset + 1);

    p.waitwindowmesg = "Starting Logger - Please Wait...";
    message_display("Starting Logger - Please Wait...");
    // The question let the timers run, and they may have moved the registry.
    go_control_record();
    // Taken before the period and the other fields are overwritten, because send_start needs the
    // set-up the logger has been running under.
    const LoggedUnder before = logged_under(r);
    const qint64 trips_before = r.integer("trips");
    const int trips = next_trips(trips_before);
    r.set("period", interval.period);
    r.set("start", offset);
    r.set("stop", 0);
    r.set("startcond", dbf::Value(QByteArray(3, '\0')));
    r.set("trips", trips);
    r.set("avgsubint", interval.avgsubint);
    // The ticks must be in the record before the check below reads them, and before channel 1's
    // mode byte goes into the status.
    if (choices.updatemode) choices.updatemode(r, t->probes);

    if (!checkfor_pnt_avg_max_min(r)) {
        // Nothing reaches the logger, so its trip count stays as it is.
        r.set("trips", trips_before);
        show(no_reading_box());
        return ended(UserStartOutcome::NoReading, "Logger NOT Started");
    }
    const qint64 logtype = r.integer("logtype");
    const int status =
        user_start_status(logtype, choices.stop_when_full, r.channel_integer(1, "modes"));
    r.set("logstatus", status);

    // Run by send_start for a try. It captures boundary by reference, so a boundary moved on here
    // holds for later tries as well.
    const auto prepare_try = [&] {
        go_control_record();
        const QDateTime now = whole_second(a.clock().now());
        // A try after the boundary (a long run of retries) aims at the next one.
        if (now.secsTo(boundary) < 1) boundary = now.addSecs(nextboundary(now, interval.entry) + 1);
        // lastprog plus start always lands on the boundary. At 10:03:20 with the boundary at
        // 10:10:00, start is 399 and lastprog 10:03:21; a try five seconds later writes 394 and
        // 10:03:26. The check above keeps start from going below 0.
        r.set("start", now.secsTo(boundary) - 1);
        r.set("lastprog", now.addSecs(1));
        return true;
    };
    switch (send_start(prepare_try, before)) {
    case StartOutcome::WriteFailed:
        return ended(UserStartOutcome::WriteFailed, "Start Logger Failed... " + p.errormessage);
    case StartOutcome::NotKept:
        return ended(UserStartOutcome::NotKept, p.errormessage);
    case StartOutcome::Started:
        break;
    default:
        return ended(UserStartOutcome::WriteFailed, "Logger NOT Started");
    }

    // The tables are fetched afresh so that the comparison uses the record as it stands after the
    // send, not the values held from before. The connection may also have dropped meanwhile, hence
    // the test of sys_connected.
    std::optional<ControlTables> back = go_control_record() ? control_tables() : std::nullopt;
    if (p.sys_connected && back && read_back_shows(back->record, interval.period, trips))
        return ended(UserStartOutcome::Started, "Logger Started");
    const QByteArray why =
        p.sys_connected && back
            ? "The Logger reports: " + statustext(back->record.integer("logstatus"), logtype)
            : "The Logger's new set-up could not be read back";
    a.display().message_box("The Configuration was sent, but the Logger does not show it.\r\r" +
                                why + "\r\rPlease connect again and check the Logger Status.",
                            "Start Logger", MessageIcon::Warning);
    return ended(UserStartOutcome::NotConfirmed, "Logger Start NOT Confirmed - " + why);
}

QByteArrayList run_time_lines(int entry) {
    std::optional<ControlTables> t = go_control_record() ? control_tables() : std::nullopt;
    if (!t) return {};
    const RegistryRecord& r = t->record;
    const qint64 memory = DataMemorySize();
    const qint64 sample = SampleLength();
    // Whole samples only, and a sample length of 0 must not be divided by. With 32000 bytes and
    // 8-byte samples there are 4000 samples, which at entry 1 last 4000 x 600 = 2400000 seconds.
    // That last line uses the interval chosen on the page, while the period line shows the stored
    // one.
    const qint64 samples = sample > 0 ? memory / sample : 0;
    const QByteArray n = QByteArray::number(samples);
    QByteArrayList lines = {
        "Logger is " + statustext(r.integer("logstatus"), r.integer("logtype")),
        "Logging Period is " + periodtext(r.integer("period")) + " hh:mm:ss",
        "Logging Data Memory Size is " + QByteArray::number(memory) + " bytes",
        "Sample Size is " + QByteArray::number(sample) + " bytes",
        "Total Samples to full memory is " + n + " samples",
        sample > 0 ? "Total Time to full memory is " +
                         longtimetotext(double(user_interval(entry).period) * double(samples))
                   : QByteArray("No readings are logged, so the memory never fills"),
    };
    for (QByteArray& line : lines)
        line += '\r';
    return lines;
}

} // namespace zelk
