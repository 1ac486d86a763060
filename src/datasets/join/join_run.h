// The join: the columns of the join list (join_list.h) laid on one time base, each time taking
// the earliest sample of the column's dataset within the synchronisation margin, or the no-data
// value -999999999; written as a derived dataset where the user saves it, registered, and made
// the active dataset. Messages are shown through the App's display; progress goes to the
// status bar.
#pragma once

#include <QByteArray>
#include <QDateTime>

namespace zelk {

enum class TimeBaseChoice {
    OneDataset = 1,  // "Timebase from ONE Dataset": that dataset's samples and times
    AllDatasets = 2, // "Timebase from ALL selected Datasets": a grid over every chosen dataset
    Specified = 3,   // "Specify Timebase": a grid from start to finish at a period
};

struct JoinRequest {
    TimeBaseChoice choice = TimeBaseChoice::OneDataset;
    QByteArray timebase_dataset; // registry name; empty while none is chosen
    qint64 margin_seconds = 60;
    QDateTime start, finish;    // Specified
    qint64 period_seconds = 60; // Specified
};

// "Join" pressed. True when the joined dataset was written and registered (the window then
// closes). Every refusal and failure shows its message, registers nothing and returns false:
// an empty list, no time-base dataset, the save dialog cancelled, the path of the active
// dataset's table, a grid of more rows than join_row_limit, a specified period of 0, more than
// kMaxJoinChannels columns, a row whose dataset or reading has gone, a table that cannot be
// read or written.
bool run_join(const JoinRequest& request);

// The limit the start and finish pickers keep: the present time plus 255^4 seconds.
QDateTime join_picker_limit(const QDateTime& now);
// "Maximum Start Time Exceeded": a picker value beyond the limit is set to it after the message.
// Returns the value to keep.
QDateTime check_join_picker(const QDateTime& value, const QDateTime& now);
// The margin and period pickers keep their hours 0 to 9: an hour above 11 (a step down from 0)
// becomes 9, an hour of 10 or 11 becomes 0.
int wrap_join_hour(int hour);

} // namespace zelk
