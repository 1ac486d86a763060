// The Start Logger page's logic over the connected logger's record: the rules of its controls,
// the checks before a start, the status byte and offsets a start composes, the start itself
// (record update, configuration write with its tries, the record rebuilt from the logger), the
// stop, the page's configuration read and the Logger ID write.
//
// Moments are whole seconds on the wall clock, as the logger counts them from lastprog.
#pragma once

#include "app/dialogs.h"
#include "logger_model/registry_record.h"
#include "logger_model/status_byte.h"
#include "setup/stop_date.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>

#include <array>
#include <functional>
#include <optional>

namespace zelk {

// --- The controls ----------------------------------------------------------------------------

// The period picker's hour runs 0 to 9: above 11 it becomes 9 (stepping down from 0), 10 or 11
// become 0 (stepping up from 9).
int period_hour(int hour);
// The averaging sub-interval that follows a new period p (seconds): below 10 s 1, below 30 s
// 2, below 60 s 5, below 120 s 10, below 300 s 15, below 600 s 30, else 60.
int avgsubint_for_period(qint64 period);
// The sub-intervals 1-255 that divide the period, increasing: "1,2,3,4,6,12".
QByteArray subinterval_list(qint64 period);

// A start or stop picker reaches at most 255^4 seconds past now (about 134 years).
inline constexpr qint64 kFarthestMomentSeconds = 255LL * 255 * 255 * 255;
// The moment pulled back to exactly that distance when it lies beyond; nothing otherwise.
std::optional<QDateTime> pulled_back_moment(const QDateTime& chosen, const QDateTime& now);

// The start picker's display format for the options' dateformat and timeformat (1: day first;
// 1: 12-hour clock).
QString start_picker_format(qint64 dateformat, qint64 timeformat);

// Which start and stop options the logger offers.
struct StartEnabling {
    bool trigger = false;    // "Start on Trigger"
    bool stop_group = false; // "Stop when Full" / "Loop" and "Stop on Time"
};
StartEnabling start_enabling(qint64 logtype, bool hastrigger, double firmware);
// "Start on Condition", decided once when the window is built.
bool condition_enabled(qint64 logtype, double firmware);

// The averaging-time entry T1avgtime: shown with its caption, or hidden (and then set to 0);
// an entry of 0 becomes 1 for the pulse, frequency and wind-speed channels.
struct AveragingEntry {
    bool shown = false;
    QByteArray caption;
    bool zero_becomes_one = false;
};
AveragingEntry averaging_entry(qint64 logtype, bool hast1ave, qint64 ch4probe, qint64 ch10probe);

// --- What a start composes -------------------------------------------------------------------

// What the page holds when "Start Logger" is pressed.
struct StartChoices {
    StartOption option = StartOption::Now;
    bool stop_when_full = true; // else "Loop"
    bool stop_on_time = false;
    QDateTime start_moment, stop_moment; // the pickers
    bool no_condition = false;           // the condition editor's list shows "No Condition"
    qint64 period = 0;                   // seconds
    QByteArray user;                     // the Logger ID entry
    QList<char32_t> user_uncoded;        // its characters the logger's code page lacks
    qint64 wdinc = 0;
    qint64 t1avgtime = 0;
    bool t1avgtime_shown = false;
    qint64 avgsubint = 0;
    bool avgsubint_shown = false;
};

// Types 50-99 below firmware 1.9 keep a 16-bit count: an offset with bit 15 set gets 65536
// added. Other types and firmware take it unchanged.
qint64 firmware_offset(qint64 offset, qint64 logtype, double firmware);
// The trip count after a start: one more, and 1 after 255.
int next_trips(qint64 trips);

// The offsets counted from lastprog = now + 1 s: start = start moment - now - 1 (on time only),
// stop = stop moment - now (with stop on time only), each after the firmware rule.
struct StartOffsets {
    qint64 start = 0, stop = 0;
};
StartOffsets start_offsets(const StartChoices& choices, const QDateTime& now, qint64 logtype,
                           double firmware);
// `t` without its milliseconds.
QDateTime whole_second(const QDateTime& t);

// A message box of the start, as lines.
struct StartBox {
    QByteArray title;
    QByteArrayList lines;
    MessageIcon icon = MessageIcon::Warning;
    Buttons buttons = Buttons::Ok;
    QByteArray text() const { return lines.join('\r'); }
};
// The question before restarting a logger that runs (status bit 0) or whose downloaded samples
// no save holds (they are then kept as a dataset of their own); nothing when neither.
std::optional<StartBox> restart_warning(bool running, bool unsaved);
// The checks that refuse a start before anything changes: a condition start without a
// condition, a period of 0, a Logger ID the logger cannot hold, the sub-interval and averaging
// time, a stop before the start or in the past, a start moment already past, an offset beyond
// the logger's signed 32-bit count.
std::optional<StartBox> start_refusal(const StartChoices& choices, const QDateTime& now,
                                      qint64 logtype, double firmware);
// The Logger ID entry holds characters that have no code in the logger's code page: they
// are named (as U+ code points), and `outcome` ends the box.
StartBox logger_id_box(const QList<char32_t>& uncoded, const QByteArray& outcome);
StartBox no_reading_box();
StartBox compensation_box(const QByteArray& compcheck1, const QByteArray& compcheck2);

// --- The start -------------------------------------------------------------------------------

// The parts of the window the start reads and drives.
struct StartParts {
    std::function<bool()> start_condition_process;   // writes startcond; false when refused
    std::function<void(RegistryRecord&)> updatemode; // every mode editor, 1-15 then 16-30
    std::array<QByteArray, 6> alarms;                // the alarm editors' four bytes
    int alarmwait = 1;
};
enum class StartOutcome {
    Declined,         // the user said No
    Refused,          // a check refused; the logger is unchanged
    ConditionInvalid, // the condition could not be encoded; the record read again
    WriteFailed,      // three tries failed; the record holds the new values
    NotKept,          // started, but the unsaved samples could not be kept: record left as is
    Started,          // started and the record rebuilt from the logger
};
// "Start Logger" on the connected logger's record. A refusal after the record was updated puts
// the trip count back. Each try of the write counts the offsets anew from its own lastprog.
// A successful write keeps the samples no save holds (keep_unsaved_logger_data), replaces the
// connected record and table, and runs ConnectionMade.
StartOutcome start_logger(const StartChoices& choices, const StartParts& parts);

// The connected record's fields as they stood before a start changed them: the header its
// downloaded samples were logged under.
struct LoggedUnder {
    QList<dbf::Value> master, submaster;
};
LoggedUnder logged_under(const RegistryRecord& record);

// The write of a start once the record holds the new set-up: "Sending Configuration", up to
// three tries of CommandPutConfig ("Normal"), each after `prepare_try` (which sets lastprog and
// the offsets counted from it; false refuses the start, its reason already shown), the "Start
// Logger Failed" box after the third failed try, then the samples no save holds kept under
// `before`, the connected logger's record and table dropped and ConnectionMade run. Started:
// ConnectionMade ran (its outcome in sys_connected) and the wait window is still up.
StartOutcome send_start(const std::function<bool()>& prepare_try, const LoggedUnder& before);

// "Stop Logger": the stop command, then `read_configuration` (the page's Read Configuration);
// "Logger Stopped" or the stop's failure on the status line.
bool stop_logger(const std::function<bool()>& read_configuration);
// The page's "Read Configuration" exchange: the configuration into the record through
// `command`, the reason on the status line. `failed` runs (the window closes) before the wait
// window goes when the read failed. While another exchange holds the port nothing is sent
// ("Please wait: the port is in use") and `failed` does not run.
bool read_start_configuration(const std::function<void()>& failed);
// The Logger ID write (right button on the entry): refuses an entry the logger cannot hold,
// asks, then `user` and page 1 from the record to the logger without restarting it. False when
// refused, declined or the write failed.
bool write_logger_id(const QString& entry);

} // namespace zelk
