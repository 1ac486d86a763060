// The USER mode's "Start Logger" page as logic: eight fixed logging intervals, a start always on
// the next clock boundary of the chosen interval (on the computer's clock), stop when full or
// loop, and the run-time message. The start writes the connected logger's record, sends the
// whole configuration built from it and reads the logger back; only a read-back that shows
// the new set-up counts as started.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>
#include <QByteArrayList>

#include <functional>
#include <span>

namespace zelk {

struct UserInterval {
    int entry;        // 1-8, also the boundary index of nextboundary
    const char* text; // "10 Minute"
    qint64 period;    // seconds
    int avgsubint;    // seconds
};
// In list order.
std::span<const UserInterval> user_intervals();
// The entry (1-8) of `entry`; entries outside are brought inside.
const UserInterval& user_interval(int entry);
// "Start Logger on Next 10 Minute Boundary".
QByteArray start_button_caption(int entry);
// The entry the page shows for a record's period: the first whose period is not shorter.
int interval_for_period(qint64 period);

// The status byte of a start: types 50 and up 2 (waiting for the start time), + 64 to stop
// when full; the older generation 1 (start on time), type 10 adding bits 6, 4 and 5 for the
// average, maximum and minimum of channel 1's mode byte, type 11 bit 6 for its average.
int user_start_status(qint64 logtype, bool stop_when_full, qint64 ch1modes);

enum class UserStartOutcome {
    NoLogger,     // no connected logger's record
    Declined,     // No to the restart question
    NoReading,    // nothing ticked: nothing sent, the trip count as it was
    WriteFailed,  // three tries failed
    NotKept,      // sent, but the samples no save holds could not be kept
    NotConfirmed, // sent, but the read-back does not show the new set-up
    Started,
};
struct UserStartResult {
    UserStartOutcome outcome = UserStartOutcome::NoLogger;
    QByteArray text; // the outcome line
};

// The page's choices. `updatemode` lets every channel selector write its mode byte (channels
// 16-30 only when the record has remote channels).
struct UserStartChoices {
    int entry = 1;
    bool stop_when_full = true;
    std::function<void(RegistryRecord&, dbf::Table& probes)> updatemode;
};

// The Start button. The first sample falls on the boundary after the press: each try of the
// write counts the start from its own lastprog, towards the same boundary.
UserStartResult user_start_logger(const UserStartChoices& choices);

// "Calculate Run Time with Current Setup": the box "Calculate Logger Run Time" of the
// connected logger's stored set-up, the last line from `entry`'s period. Each line ends with
// a carriage return. Empty without a connected logger.
QByteArrayList run_time_lines(int entry);
inline constexpr char kRunTimeTitle[] = "Calculate Logger Run Time";

} // namespace zelk
