// The download sequences over the connected logger: the full download (configuration read,
// page list, blocks, decode, trim), the update download that appends only newer samples, a
// range download, the reset-logger download, and the trim of a looping logger's dataset.
// Each reads the configuration through the command runner (CommandGetConfig), so the current
// master record describes the logger. None saves anything.
#pragma once

#include <QtGlobal>

namespace zelk {

// The toolbar's and the production windows' download: configuration, then samples
// FirstSampleNumber(totsamples) to totsamples (1 to totsamples for older types) into `active`,
// then TrimIfLooping. False, with errormessage and the status line, when the configuration
// read, the block download or the decode failed; `active` then holds no sample of this
// download. Cancel abandons the action (AbandonAction) with `active` as it was.
bool download_logger_memory();

// The update download: appends the samples after the last row of `active`. A gap between that
// row and the oldest sample the logger holds shows the "Dataset Update Problem" box and is
// left as a hole. Nothing is fetched when the logger holds no newer sample. False when the
// configuration read or the block download failed (nothing appended) or `active` is not open.
bool updatelive();

// Reads the configuration again (whatever the outcome) and gives FirstSampleNumber of the
// logger's sample count (the earlier count when the read failed).
qint64 firstsamplenow();

// A logger that logs in a loop (logstatus bit 6 clear): deletes the rows of `active` below the
// oldest sample it now holds and packs the table. True when nothing had to go or the rows went.
bool TrimIfLooping();

// Samples first to last of the current record (first raised to the oldest sample held, last
// cut to totsamples), without a configuration read: the Logger Control window's range download.
bool download_sample_range(qint64 first, qint64 last);

// Samples 1 to n from the start of the ring of a logger whose configuration was reset (n cut
// to the samples the ring can hold).
bool download_from_reset_logger(qint64 n);

} // namespace zelk
