/*
 * Works out sample ranges and dates from the current registry record and runs the downloads.
 * download_range goes through fixed stages: port check, configuration read, range correction,
 * fetch, trim and file. WaitWindow and CancelScope reset their shared publics on each way out. The
 * page's Cancel just raises a flag there, which the running download has to notice. Timer3 follows
 * two options, updateok and updatetime.
 */
#include "setup/download_range.h"

#include "app/app.h"
#include "app/main_timers.h"
#include "app/options_model.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connected_record.h"
#include "datasets/logger_download.h"
#include "link/dataset_procedures.h"
#include "link/download.h"
#include "link/download_update.h"
#include "link/memory_model.h"
#include "link/sample_decoding.h"
#include "logger_model/logger_family.h"
#include "setup/control_record.h"

#include <cmath>

namespace zelk {

namespace {

constexpr qint64 kHour = 3600;

// The wait window for the whole of an action, gone on every way out (a Cancel abandons the
// action from inside the download).
class WaitWindow {
  public:
    explicit WaitWindow(const QByteArray& text) { app().publics.waitwindowmesg = text; }
    ~WaitWindow() {
        app().publics.waitwindowmesg = "Clear";
        keep_status_message();
    }
    WaitWindow(const WaitWindow&) = delete;
    WaitWindow& operator=(const WaitWindow&) = delete;
};

// A Cancel pressed during an action that did not answer it is not for a later download.
class CancelScope {
  public:
    CancelScope() { app().publics.cancel = false; }
    ~CancelScope() { app().publics.cancel = false; }
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;
};

qint64 record_integer(const char* field) {
    const std::optional<ControlTables> t = control_tables();
    return t ? t->record.integer(field) : 0;
}

void no_samples_box() {
    app().display().message_box("There are no samples to download", "Data Download",
                                MessageIcon::Information);
}

void other_logger_box(const QByteArray& why) {
    app().display().message_box(why, "Data Download", MessageIcon::Warning);
}

} // namespace

SampleRange held_range(qint64 logtype, qint64 totsamples, qint64 sample_length,
                       qint64 data_memory) {
    SampleRange r{1, totsamples};
    // The test on sample_length also guards the division below. With no samples the result is 1 to
    // 0: an empty range has first above last.
    if (logtype > 50 && sample_length > 0 && totsamples * sample_length > data_memory)
        r.first = totsamples - data_memory / sample_length;
    return r;
}

SampleRange current_held_range() {
    const qint64 length = SampleLength();
    return held_range(record_integer("logtype"), record_integer("totsamples"), length,
                      DataMemorySize());
}

QDateTime sample_date(const QDateTime& lastprog, qint64 n, qint64 period) {
    return lastprog.addSecs(n * period);
}

QDateTime current_sample_date(qint64 n) {
    const std::optional<ControlTables> t = control_tables();
    if (!t) return {};
    return sample_date(t->record.get("lastprog").datetime(), n, t->record.integer("period"));
}

const std::array<QuickSelect, 18>& quick_selects() {
    // Entries must stay in number order, because the page looks them up at number - 1. The Month
    // buttons span 31 days but need just 30 to be enabled, so their result can reach past the
    // range.
    static const std::array<QuickSelect, 18> buttons = {{
        {1, "First Minute", false, 60, 60},
        {2, "First 10 Minutes", false, 600, 600},
        {3, "First 30 Minutes", false, 1800, 1800},
        {4, "First Hour", false, kHour, kHour},
        {5, "First 12 Hours", false, 12 * kHour, 12 * kHour},
        {6, "First 24 Hours", false, 24 * kHour, 24 * kHour},
        {7, "First 2 Days", false, 48 * kHour, 48 * kHour},
        {8, "First Week", false, 24 * 7 * kHour, 24 * 7 * kHour},
        {9, "First Month", false, 24 * 31 * kHour, 24 * 30 * kHour},
        {10, "Last Minute", true, 60, 60},
        {11, "Last 10 Minutes", true, 600, 600},
        {12, "Last 30 Minutes", true, 1800, 1800},
        {13, "Last Hour", true, kHour, kHour},
        {14, "Last 12 Hours", true, 12 * kHour, 12 * kHour},
        {15, "Last 24 Hours", true, 24 * kHour, 24 * kHour},
        {16, "Last 2 Days", true, 48 * kHour, 48 * kHour},
        {17, "Last Week", true, 24 * 7 * kHour, 24 * 7 * kHour},
        {18, "Last Month", true, 24 * 31 * kHour, 24 * 30 * kHour},
    }};
    return buttons;
}

SampleRange quick_range(const QuickSelect& q, qint64 startsample, qint64 endsample, qint64 period) {
    if (period <= 0) return {startsample, endsample};
    // The fraction is cut after the sum, not before: with a period of 7, a minute is 8.57 periods,
    // so Last Minute ending at 100 starts at trunc(91.43) = 91. Nothing is clamped here; a result
    // may fall outside the samples held.
    const double periods = double(q.span) / double(period);
    if (q.last) return {qint64(std::trunc(double(endsample) - periods)), endsample};
    return {startsample, qint64(std::trunc(double(startsample) + periods))};
}

bool quick_enabled(const QuickSelect& q, qint64 span_seconds, qint64 logtype) {
    return is_current_generation(logtype) && span_seconds >= q.threshold;
}

RangeOutcome download_range(qint64& from, qint64 to) {
    Publics& p = app().publics;
    // Asked before the port is touched; the page's box holds 0 when the logger has no samples.
    if (to == 0) {
        no_samples_box();
        return RangeOutcome::NoSamples;
    }
    if (!port_free_for_exchange()) return RangeOutcome::Failed;
    // Stands outside the block below, so it outlives the wait window and drops a late Cancel on
    // leaving.
    const CancelScope cancel;
    bool ok = false;
    {
        const WaitWindow wait("Downloading Data from Logger - Please Wait...");
        const PortInUse in_use;
        if (!go_control_record()) return RangeOutcome::Failed;
        const qint64 recno = connected_recno();
        // The logger answering must be the record's before any of its samples are stored; a
        // read that fails goes on with the record as it was.
        if (read_connected_logger(recno, "Downloading Configuration") ==
            ConnectedRead::OtherLogger) {
            message_display(p.errormessage);
            other_logger_box(p.errormessage);
            return RangeOutcome::Failed;
        }
        // A Cancel pressed during that read is this download's.
        check_download_cancel();
        // The configuration read may have left the tables on another record, and record_integer
        // reads whichever is current.
        go_control_record();
        qint64 first = from, last = to;
        if (is_current_generation(record_integer("logtype"))) {
            // The first sample the logger holds now, as read.
            const qint64 held = FirstSampleNumber(record_integer("totsamples"));
            // Changes the caller's value too: with from 1 and held 101, the page's box moves to
            // 101 afterwards.
            if (from < held) from = held;
            first = from;
        } else {
            // The older generation's memory comes whole.
            first = 1;
            last = record_integer("totsamples");
        }
        // Reached when the logger no longer holds the range asked for, as with to 80 and from
        // raised to 101, when the user set from above to, or when an older logger holds 0 samples.
        if (first > last) {
            no_samples_box();
            return RangeOutcome::NoSamples;
        }
        // A download that skipped blocks stores what came, and that is the dataset now (the
        // skips are named by the decode).
        ok = download_sample_range(first, last) ||
             (!download_report().skipped.empty() && decode_left_samples_out());
        // Over a lost connection the logger cannot be asked what it holds now.
        const bool lost = !download_report().lost.isEmpty();
        if (ok) {
            if (!lost) TrimIfLooping();
            go_control_record();
            // The file is made even when the connection was lost, from the samples already stored;
            // a failure here makes the whole download Failed.
            ok = make_Zelk7DS();
        }
        if (lost) drop_lost_link();
    }
    // Shown after the block has closed, because WaitWindow's destructor works on the status
    // message too and would otherwise run after this one.
    message_display(ok ? QByteArray("Finished process") : p.errormessage);
    return ok ? RangeOutcome::Downloaded : RangeOutcome::Failed;
}

bool update_download() {
    const CancelScope cancel;
    return go_control_record() && download_logger(DownloadRequest::update()).stored();
}

void cancel_download() {
    if (exchange_holds_port()) app().publics.cancel = true;
}

void set_continual_updates(bool on) {
    set_option("updateok", on);
    // An updatetime of 5 gives 5000 milliseconds; 0 or text that is no number leaves the option on
    // but the timer off.
    const qint64 seconds = option_value("updatetime").toLongLong();
    set_timer3(on && seconds > 0, on && seconds > 0 ? seconds * 1000 : 0);
}

bool continual_updates_enabled() {
    return option_value("updateok").toBool();
}

void follow_continual_updates() {
    // Stops the timer but does not start it; starting is left to set_continual_updates.
    if (!continual_updates_enabled() && main_timers().on(MainTimer::Timer3)) set_timer3(false, 0);
}

} // namespace zelk
