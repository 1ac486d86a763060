// How a logger of type 50 and up lays out its memory: configuration and calibration pages, then
// a ring of sample pages, 256 bytes each, numbered from 0. Sample n occupies the 1-based ring
// addresses (n - 1) x L + 1 to n x L; addresses past the ring fold back to its start.
//
// MemoryModel is the pure arithmetic over four numbers; the free functions with the program's
// names (LoggerMemorySize, FirstSampleNumber, PagesToDownload, ...) build it from the current
// master record, rebuilding the channel maps for the sample length as they go, so a caller that
// loops computes the model once (current_memory_model) and asks it.
#pragma once

#include "logger_model/registry_record.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace zelk {

inline constexpr qint64 kPageBytes = 256;

struct MemoryModel {
    qint64 logger_memory = 0; // bytes (LoggerMemorySize)
    qint64 data_memory = 0;   // bytes of the sample ring (DataMemorySize)
    int config_pages = 0;     // C: configuration and calibration pages before the ring
    qint64 sample_length = 0; // L: bytes per sample

    qint64 data_pages() const { return data_memory / kPageBytes; }    // D
    qint64 total_pages() const { return logger_memory / kPageBytes; } // pages in the logger
    qint64 last_data_page() const { return config_pages + data_pages() - 1; }
    // A model the address arithmetic can run on: memory known, a ring of at least one page, a
    // sample length above 0.
    bool usable() const { return logger_memory > 0 && data_pages() > 0 && sample_length > 0; }

    qint64 StartAddress(qint64 n) const { return n * sample_length - sample_length + 1; }
    qint64 EndAddress(qint64 n) const { return n * sample_length; }
    // The page holding 1-based ring address a (folded into the ring).
    qint64 PageNumber(qint64 a) const;
    // 0-based position of sample n's first byte within its page.
    qint64 Offset(qint64 n) const;
    qint64 TotalSamplesInDataMemory() const;
    // The oldest sample still held when `last` is the newest: 1 until the ring has filled, then
    // last - capacity + 1 + 10 (ten samples of guard against the logger overwriting the oldest
    // ones while the download runs).
    qint64 FirstSampleNumber(qint64 last) const;
    // The pages holding samples first to last, in the order they are fetched and decoded. A
    // wrapped span runs from the start page to the ring's last page, then from the ring's first
    // page to the end page; no page beyond the ring or the page buffer is ever named. Empty
    // when first > last or the model is not usable.
    std::vector<qint64> PagesToDownload(qint64 first, qint64 last) const;
};

// Bytes of memory for a memory-size code; nothing for a code outside the table (types 100 and
// 101 then have their fixed sizes).
std::optional<qint64> memory_size_for_code(qint64 memsize, qint64 logtype);
// Bytes of sample memory for a logger memory size.
qint64 data_memory_size(qint64 logger_memory, qint64 logtype, bool is_vr4);
// C for a logger type.
int config_page_count(qint64 logtype, bool is_vr4);

// The model of a registry record; the sample length is given by the caller (channel maps).
// An unknown memory code shows the box "Invalid memory size" and gives logger_memory 0.
MemoryModel memory_model(const RegistryRecord& record, bool is_vr4, qint64 sample_length);

// --- The current master record (app's shared tables) ---------------------------------------
// Builds the channel maps once and the model from master / submaster / logtype / probes.
// Nothing, with errormessage, when those tables are not open.
std::optional<MemoryModel> current_memory_model();

qint64 LoggerMemorySize();
qint64 DataMemorySize();
qint64 DataPagesInMemory();
qint64 TotalPagesInMemory();
// Rebuilds the channel maps (makeoutchmap) and counts 2 per two-byte entry, 1 per other.
qint64 SampleLength();
qint64 StartAddress(qint64 n);
qint64 EndAddress(qint64 n);
qint64 PageNumber(qint64 a);
qint64 Offset(qint64 n);
qint64 TotalSamplesInDataMemory();
qint64 FirstSampleNumber(qint64 last);
// The pages of samples first to last of the current record (empty when there are none).
std::vector<qint64> pages_to_download(qint64 first, qint64 last);
// Fills adownloadpages with them.
void PagesToDownload(qint64 first, qint64 last);
// The same, under the name the file loaders call.
void loadPagesToDownload(qint64 first, qint64 last);

} // namespace zelk
