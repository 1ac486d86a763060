/*
 * Runs downloads as one sequence: limit the sample range, list the pages, fetch them, decode them,
 * and keep the page buffer if the decode used it. The trim is a separate step that asks the logger
 * again for its oldest sample and drops dataset rows below it. Ranges and trimming both rest on
 * the master record's fields, so that record must be the connected logger's.
 */
#include "link/download_update.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/command.h"
#include "link/download.h"
#include "link/download_tables.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "link/sample_decoding.h"
#include "logger_model/logger_family.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr int kStopWhenFullBit = 0x40; // logstatus bit 6

qint64 master_integer(const char* field) {
    return app().tables().field("master", field).toLongLong();
}

bool read_configuration() {
    return command([] { return CommandGetConfig(); }, "Downloading Configuration");
}

// The block download and the full decode of samples first to last.
// The page buffer keeps this download's pages only when the table was decoded from them.
bool fetch_and_decode(qint64 first, qint64 last) {
    // The guard is taken before the page list or buffer changes, so each early return restores
    // both. Locals are destroyed in reverse order, so the restore happens while the port is still
    // marked in use.
    PortInUse in_use;
    PageBufferGuard buffer;
    if (is_current_generation(current_logtype())) PagesToDownload(first, last);
    if (!downloadgetblocks()) return false;
    const bool decoded = ProcessData(first, last);
    if (decoded || decode_left_samples_out()) buffer.keep();
    return decoded;
}

} // namespace

qint64 firstsamplenow() {
    read_configuration();
    return FirstSampleNumber(master_integer("totsamples"));
}

bool TrimIfLooping() {
    return trim_overwritten(0).stored;
}

TrimmedRows trim_overwritten(qint64 from) {
    TrimmedRows out;
    // The stop-when-full bit of the configuration read before the download.
    if (master_integer("logstatus") & kStopWhenFullBit) return out;
    // Asked after the stop bit is tested, because this call reads the configuration again.
    const qint64 first = firstsamplenow();
    dbf::Table* active = active_table();
    if (!active) {
        out.stored = false;
        return out;
    }
    for (active->go_top(); !active->eof(); active->skip(1)) {
        const qint64 n = active->get("Sample").integer();
        // With from = 500 and an oldest held sample of 520, rows 500 to 519 go and rows below 500
        // stay; the result is count 20, first 500, last 519.
        if (n < from || n >= first) continue;
        active->delete_record();
        // The first deleted row seeds out.first, whose default of 0 would otherwise stay the
        // minimum.
        if (out.count++ == 0 || n < out.first) out.first = n;
        out.last = std::max(out.last, n);
    }
    // delete_record comes first and pack finishes the removal; with no rows deleted, the pack is
    // skipped and stored is true.
    out.stored = out.count == 0 || active->pack();
    return out;
}

bool download_sample_range(qint64 first, qint64 last) {
    const qint64 total = master_integer("totsamples");
    if (is_current_generation(current_logtype())) first = std::max(first, FirstSampleNumber(total));
    // Samples count from 1, whatever the logger's generation.
    first = std::max<qint64>(first, 1);
    last = std::min(last, total);
    return fetch_and_decode(first, last);
}

bool download_from_reset_logger(qint64 n) {
    // A request for 1500 samples from a ring that holds 1000 becomes 1 to 1000.
    const qint64 capacity = TotalSamplesInDataMemory();
    return fetch_and_decode(1, std::min(n, capacity));
}

} // namespace zelk
