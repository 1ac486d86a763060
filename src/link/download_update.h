// The link's parts of a download over the connected logger: a range download, the
// reset-logger download, the oldest sample held now and the trim of a looping logger's dataset.
// The logger's full and update downloads are one procedure of the dataset store
// (datasets/logger_download.h), which checks that the logger answering is the dataset's.
// None saves anything.
#pragma once

#include <QtGlobal>

namespace zelk {

// Reads the configuration again (whatever the outcome) and gives FirstSampleNumber of the
// logger's sample count (the earlier count when the read failed).
qint64 firstsamplenow();

// A logger that logs in a loop (logstatus bit 6 clear): deletes the rows of `active` below the
// oldest sample it now holds and packs the table. True when nothing had to go or the rows went.
bool TrimIfLooping();

// The same for the rows from sample `from` on (those an update appended): the rows dropped,
// how many and the first and last of them; `stored` false when the table could not be packed.
struct TrimmedRows {
    qint64 count = 0, first = 0, last = 0;
    bool stored = true;
};
TrimmedRows trim_overwritten(qint64 from);

// Samples first to last of the current record (first raised to the oldest sample held, last
// cut to totsamples), without a configuration read: the Logger Control window's range download.
bool download_sample_range(qint64 first, qint64 last);

// Samples 1 to n from the start of the ring of a logger whose configuration was reset (n cut
// to the samples the ring can hold).
bool download_from_reset_logger(qint64 n);

} // namespace zelk
