// The Download page's logic over the connected logger's record: the range of samples the
// logger holds, the dates the page shows for sample numbers, the eighteen quick-select
// buttons, the range download (written as a Zelk7DS file only), the update download, the
// page's Cancel and the continual updates of the main window's Timer3.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <array>

namespace zelk {

struct SampleRange {
    qint64 first = 1, last = 0;
};
// Samples 1 to totsamples; for types above 50 (not 50 itself) a logger whose samples overflow
// its data memory holds only the last DataMemorySize / sample length of them.
SampleRange held_range(qint64 logtype, qint64 totsamples, qint64 sample_length, qint64 data_memory);
// The same for the current record (SampleLength, DataMemorySize).
SampleRange current_held_range();

// The page's date of sample n: lastprog + n periods (neither the start offset nor n - 1).
QDateTime sample_date(const QDateTime& lastprog, qint64 n, qint64 period);
QDateTime current_sample_date(qint64 n);

// Q1 .. Q18: "First ..." sets from = startsample, to = INT(startsample + span / period); "Last
// ..." sets from = INT(endsample - span / period), to = endsample. A button serves types 50 and
// up once the range spans at least its threshold.
struct QuickSelect {
    int number;
    const char* caption;
    bool last;
    qint64 span;      // seconds
    qint64 threshold; // seconds of range that enable it
};
const std::array<QuickSelect, 18>& quick_selects();
// With a period of 0 the button takes the whole range.
SampleRange quick_range(const QuickSelect& q, qint64 startsample, qint64 endsample, qint64 period);
bool quick_enabled(const QuickSelect& q, qint64 span_seconds, qint64 logtype);

// "Download Data": the configuration read anew, then samples from..to into `active` (types 50
// and up: from raised to the first sample the logger still holds; older types: every sample),
// then the trim of a looping logger and the Zelk7DS file. When a logger other than the
// record's answers the read, nothing is fetched or stored, and a box names both loggers. A Cancel
// left from before is dropped first; one pressed while the download runs is answered as the
// download's own (Yes abandons the action with AbandonAction, no file written).
enum class RangeOutcome { NoSamples, Downloaded, Failed };
RangeOutcome download_range(qint64& from, qint64 to);

// "Update Data"'s download: the update download of the connected record. No file is written.
bool update_download();

// "Cancel Download": asks the running download to stop. Pressed while no exchange runs it does
// nothing, so it cannot stop a later download.
void cancel_download();

// "Enable Continual Data Updates": updateOK of the options, and Timer3 every updatetime
// seconds (never with 0) while on, stopped while off.
void set_continual_updates(bool on);
bool continual_updates_enabled();
// The box shows updateOK: when off, Timer3 is stopped too.
void follow_continual_updates();

} // namespace zelk
