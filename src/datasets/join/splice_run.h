// The splice: one dataset (the main one) continued with the values of a later one (the second)
// in a new derived dataset with the main dataset's channels. Every main sample is kept; rows
// then follow at the main dataset's period until the second dataset's last time; rows before
// the second dataset's first time hold the no-data value, and from there each row takes the
// second dataset's next record (matched by time only at its start). Rows left when the second
// dataset's records are used up, and channels the second dataset lacks, hold the no-data
// value too: a splice never makes up a reading.
#pragma once

#include <QByteArray>

namespace zelk {

// "Splice" pressed. True when the spliced dataset was written, registered and made active (the
// window then closes). False, with nothing registered and the active dataset unchanged, when
// the save dialog is cancelled, the path is the active dataset's table, either dataset is not
// in the registry (no message), the second dataset ends no later than the main one ("Nothing
// to Splice"), the main dataset has no samples or no period, the result would pass
// join_row_limit, or a table cannot be read or written.
bool run_splice(const QByteArray& main_dataset, const QByteArray& second_dataset);

} // namespace zelk
