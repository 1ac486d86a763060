// Turns the logger pages of raw_data into rows of the active dataset: per sample its number,
// its time (lastprog + start + period x (n - 1)), the raw reading of every channel-map entry and
// its converted value (probe equations, then x x sg + so; -999999999 for a raw 65535).
//
// The pure part (DecodePlan, page_stream, decode_samples) works on bytes and the channel maps;
// ProcessData and ProcessDataUpdate run it against the App's shared state. Rows are staged as
// records and reach `active` only when the whole decode has run, so a cancel or an abandoned
// equation fault leaves the table as it was.
#pragma once

#include "link/download_rows.h"
#include "logger_model/registry_record.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace zelk {

// One channel-map entry as the conversion needs it (a row of outchprams).
struct DecodeEntry {
    int channel = 0;
    int probe = 0;
    bool two_bytes = false;
    double co = 0, cg = 0, so = 0, sg = 0;
    int comp1_column = 0, comp2_column = 0; // 1-based columns of the compensation channels; 0 none
    QByteArray firsteq, secondeq;           // trimmed; one character or less: none
};

struct DecodePlan {
    std::vector<DecodeEntry> entries;
    qint64 sample_length = 0;
    qint64 base_msecs = StagedRows::kNullTime; // lastprog + start; kNullTime without lastprog
    qint64 period_ms = 0;
    double ap = 0, asi = 0, lp = 0;

    qint64 time_of(qint64 n) const {
        return base_msecs == StagedRows::kNullTime ? base_msecs : base_msecs + period_ms * (n - 1);
    }
};

// The plan of the record from the channel maps of the publics (built by makeoutchmap).
DecodePlan decode_plan(const RegistryRecord& record);

// The bytes of the listed pages in list order, the first from `first_offset`. A page whose slot
// is empty (or short) contributes zero bytes there and is noted as missing.
struct PageStream {
    QByteArray bytes;
    std::vector<std::pair<qint64, qint64>> missing; // [begin, end) byte ranges, in order
};
PageStream page_stream(const std::vector<QByteArray>& raw_data, const std::vector<qint64>& pages,
                       qint64 first_offset);

struct DecodeHooks {
    // An equation failed: 1 or 2, the entry's 1-based column, the evaluator's text. x keeps its
    // value from before that equation. May throw AbandonAction.
    std::function<void(int equation, int column, const QByteArray& error)> equation_fault;
    // After each sample (progress, cancel). May throw AbandonAction.
    std::function<void(qint64 n)> after_sample;
    // The same for a run of samples, first to last, told at once: no fault falls between them
    // (those of sample first come before it). May throw AbandonAction.
    std::function<void(qint64 first, qint64 last)> after_samples;
};

// The rows of a block of samples, of those present: their numbers and times, and of entry k
// the raw readings at raw + k * stride and the converted values at si + k * stride.
struct DecodedBlock {
    std::span<const qint64> sample, msecs;
    const qint64* raw = nullptr;
    const double* si = nullptr;
    size_t stride = 0;
    int readings = 0; // N
    qint64 rows() const { return qint64(sample.size()); }
};
using DecodedBlockSink = std::function<void(const DecodedBlock&)>;

// A run of sample numbers, first to last.
struct SampleRun {
    qint64 first = 0, last = 0;
    qint64 count() const { return last - first + 1; }
    friend bool operator==(const SampleRun&, const SampleRun&) = default;
};

// Samples left out, as the runs they form, in order.
struct MissingSamples {
    std::vector<SampleRun> holes;
    // Sample `n`, after every one added before it.
    void add(qint64 n) {
        if (!holes.empty() && holes.back().last == n - 1)
            holes.back().last = n;
        else
            holes.push_back({n, n});
    }
    bool empty() const { return holes.empty(); }
    qint64 count() const {
        qint64 n = 0;
        for (const SampleRun& h : holes)
            n += h.count();
        return n;
    }
    qint64 first() const { return holes.empty() ? 0 : holes.front().first; }
    qint64 last() const { return holes.empty() ? 0 : holes.back().last; }
};

struct DecodeOutcome {
    StagedRows rows;
    MissingSamples missing{}; // left out because a byte of theirs was not downloaded
};

// Decodes samples first to last from the stream (sample `first` at its start). `comp` holds
// si_data_for_comp (one value per entry; resized, kept otherwise). The equation context of the
// publics is left as the last converted reading set it.
DecodeOutcome decode_samples(const DecodePlan& plan, const PageStream& stream, qint64 first,
                             qint64 last, std::vector<double>& comp, const DecodeHooks& hooks);
// The same handing each block's rows to `sink` (before the block's faults and samples are
// told); the outcome holds no rows.
DecodeOutcome decode_sample_blocks(const DecodePlan& plan, const PageStream& stream, qint64 first,
                                   qint64 last, std::vector<double>& comp, const DecodeHooks& hooks,
                                   const DecodedBlockSink& sink);

// Full decode: replaces every row of `active` with samples first to last of the pages listed in
// `pages` (adownloadpages when not given). Older types hand over to ProcessKWZNData. False, with
// errormessage, when no dataset table is open ("No Active File" box) or the rows could not be
// stored; samples whose pages were not downloaded are left out and named in errormessage ("Download
// Complete" is shown only when none was). Cancel (cancel set, Yes) and Cancel in the equation-fault
// dialog abandon the action (AbandonAction) with the table untouched. Callers decode only after
// downloadgetblocks succeeded; after a download that left samples out, a box "Download
// Incomplete: ..." names them and the blocks given up (none under the task engine).
bool ProcessData(qint64 first, qint64 last);
bool ProcessData(qint64 first, qint64 last, const std::vector<qint64>& pages);
// Update decode: appends samples first to last; an equation fault shows a plain box and the
// decode goes on; a row that cannot be stored reaches zelk_error.
bool ProcessDataUpdate(qint64 first, qint64 last);
bool ProcessDataUpdate(qint64 first, qint64 last, const std::vector<qint64>& pages);

// True when the last decode stored its rows but left samples out (ProcessData and
// ProcessDataUpdate then return false): the table holds what came, and it is saved as such.
bool decode_left_samples_out();
// "Download Incomplete: 640 samples between 1281 and 1920 were not downloaded" for one run;
// for more, "Download Incomplete: 258 samples were not downloaded: 129 between 3149 and 3277,
// 129 between 4941 and 5069" (the first kListedHoles runs, then "and N more").
inline constexpr size_t kListedHoles = 10;
QByteArray missing_samples_text(const std::vector<SampleRun>& holes);
// The samples the last decode left out (none when it left none out).
MissingSamples decode_samples_left_out();

// custom1 .. custom8: custeqN evaluated with x bound to the argument (a text of "x" gives the
// argument back). A fault gives the argument.
double custom(int n, double x);
inline double custom1(double x) {
    return custom(1, x);
}
inline double custom2(double x) {
    return custom(2, x);
}
inline double custom3(double x) {
    return custom(3, x);
}
inline double custom4(double x) {
    return custom(4, x);
}
inline double custom5(double x) {
    return custom(5, x);
}
inline double custom6(double x) {
    return custom(6, x);
}
inline double custom7(double x) {
    return custom(7, x);
}
inline double custom8(double x) {
    return custom(8, x);
}

// The cancel question between blocks and samples: when `cancel` is set, clears it, shows
// "Download Suspended" and asks "Do you wish to Cancel the Download"; Yes shows "Download
// Canceled", clears comm_port_in_use and abandons the action (AbandonAction).
void check_download_cancel();

} // namespace zelk
