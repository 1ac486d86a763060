/*
 * Turns a logger's memory size, type and sample length into ring pages, offsets and sample counts.
 * memory_model derives the figures from a record, and most free functions rebuild that model from
 * the current master record on each call before asking it. When no model can be built they use an
 * all-zero one, which the guards in the arithmetic keep from dividing by zero.
 */
#include "link/memory_model.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "link/download_tables.h"
#include "logger_model/catalogues.h"
#include "logger_model/channel_maps.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"

namespace zelk {

namespace {

constexpr qint64 kGuardSamples = 10;
constexpr qint64 kKwDataMemory = 32672;
constexpr qint64 kZnDataMemory = 32659;

} // namespace

qint64 MemoryModel::PageNumber(qint64 a) const {
    const qint64 d = data_pages();
    if (d <= 0) return config_pages;
    // With 3 configuration pages and 253 data pages, address 257 is on page 4, and address 64769,
    // one past the ring, folds back to page 3.
    return ((a - 1) / kPageBytes) % d + config_pages;
}

qint64 MemoryModel::Offset(qint64 n) const {
    if (data_memory <= 0) return 0;
    // Folding by bytes agrees with PageNumber's folding by pages as long as the ring is a whole
    // number of pages. At 4 bytes per sample, sample 64 starts at offset 252 and sample 65 at 0 of
    // the next page.
    return ((StartAddress(n) - 1) % data_memory) % kPageBytes;
}

qint64 MemoryModel::TotalSamplesInDataMemory() const {
    if (sample_length <= 0 || data_memory <= 0) return 0;
    return data_memory / sample_length;
}

qint64 MemoryModel::FirstSampleNumber(qint64 last) const {
    // An exactly full ring already counts as filled. With 64768 bytes and 2 per sample the
    // capacity is 32384: last = 32383 gives 1, last = 32384 gives 11.
    if (EndAddress(last) < data_memory) return 1;
    return last - TotalSamplesInDataMemory() + 1 + kGuardSamples;
}

std::vector<qint64> MemoryModel::PagesToDownload(qint64 first, qint64 last) const {
    std::vector<qint64> pages;
    if (!usable() || first < 1 || first > last) return pages;
    const qint64 s = PageNumber(StartAddress(first));
    const qint64 e = PageNumber(EndAddress(last));
    // The page buffer holds pages 1 to kRawDataPages; the ring never reaches past it on any
    // memory in the size table, but a damaged record must not make us name such a page.
    const qint64 top = std::min<qint64>(last_data_page(), kRawDataPages);
    auto run = [&](qint64 from, qint64 to) {
        for (qint64 p = from; p <= std::min(to, top); ++p)
            pages.push_back(p);
    };
    // Equal start and end pages can mean a short span or one that went round the whole ring. A
    // page holds 256 / L samples, so at L = 2 a difference of up to 127 is the short case.
    const bool one_run =
        s < e || (s == e && double(last - first) < double(kPageBytes) / double(sample_length));
    if (one_run) {
        run(s, e);
    } else {
        // Wrapped: to the ring's end, then from its start up to the end page. Pages after the
        // end page hold no sample of the span, so they are not fetched.
        run(s, last_data_page());
        // If s equals e, that page is listed twice, first for the oldest samples and last for the
        // newest.
        run(config_pages, e);
    }
    return pages;
}

std::optional<qint64> memory_size_for_code(qint64 memsize, qint64 logtype) {
    switch (memsize) {
    case 1:
        return 2048;
    case 2:
        return 8192;
    case 3:
        return 32768;
    case 4:
        return 65536;
    case 128:
        return 524288;
    case 129:
        return 1048576;
    case 130:
        return 2097152;
    default:
        break;
    }
    if (const qint64 size = memory_size_of_type(logtype)) return size;
    return std::nullopt;
}

// The bytes taken off equal config_page_count times the page size: 4096 is 16 pages, 768 is 3 and
// 2560 is 10. Change both functions together.
qint64 data_memory_size(qint64 logger_memory, qint64 logtype, bool is_vr4) {
    if (is_vr4) return logger_memory - 4096;
    if (is_older_generation(logtype) && isKW(logtype)) return kKwDataMemory;
    if (is_older_generation(logtype) && isZN(logtype)) return kZnDataMemory;
    if (!is_multichannel(logtype)) return logger_memory - 768;
    return logger_memory - 2560;
}

int config_page_count(qint64 logtype, bool is_vr4) {
    if (is_vr4) return 16;
    return is_multichannel(logtype) ? 10 : 3;
}

MemoryModel memory_model(const RegistryRecord& record, bool is_vr4, qint64 sample_length) {
    MemoryModel m;
    const qint64 logtype = record.integer("logtype");
    m.sample_length = sample_length;
    m.config_pages = config_page_count(logtype, is_vr4);
    if (is_older_generation(logtype)) {
        // The older generation has no pages; its fixed sizes feed the memory figures only.
        m.data_memory = data_memory_size(0, logtype, false);
        return m;
    }
    const std::optional<qint64> size = memory_size_for_code(record.integer("memsize"), logtype);
    if (!size) {
        app().display().message_box("Invalid memory size", "Zelk7", MessageIcon::None);
        return m; // logger_memory 0: not usable
    }
    m.logger_memory = *size;
    m.data_memory = data_memory_size(*size, logtype, is_vr4);
    return m;
}

std::optional<MemoryModel> current_memory_model() {
    const std::optional<LoggerTables> t = logger_tables();
    if (!t) return std::nullopt;
    RegistryRecord record = t->record();
    // Refreshes the shared outchmap, which the next line counts, so it has to come first.
    makeoutchmap(record, *t->probes);
    const qint64 length = sample_length(app().publics.outchmap);
    return memory_model(record, IsVr4(record.integer("logtype"), *t->logtype), length);
}

namespace {

MemoryModel current_or_empty() {
    return current_memory_model().value_or(MemoryModel{});
}

} // namespace

qint64 LoggerMemorySize() {
    return current_or_empty().logger_memory;
}

qint64 DataMemorySize() {
    return current_or_empty().data_memory;
}

qint64 DataPagesInMemory() {
    return current_or_empty().data_pages();
}

qint64 TotalPagesInMemory() {
    return current_or_empty().total_pages();
}

qint64 SampleLength() {
    // Bypasses memory_model, so an unknown memory code neither raises its message box nor affects
    // the length.
    const std::optional<LoggerTables> t = logger_tables();
    if (!t) return 0;
    RegistryRecord record = t->record();
    makeoutchmap(record, *t->probes);
    return sample_length(app().publics.outchmap);
}

qint64 StartAddress(qint64 n) {
    // Fetched once, because each SampleLength call rebuilds the channel maps.
    const qint64 length = SampleLength();
    return n * length - length + 1;
}

qint64 EndAddress(qint64 n) {
    return n * SampleLength();
}

qint64 PageNumber(qint64 a) {
    return current_or_empty().PageNumber(a);
}

qint64 Offset(qint64 n) {
    return current_or_empty().Offset(n);
}

qint64 TotalSamplesInDataMemory() {
    return current_or_empty().TotalSamplesInDataMemory();
}

qint64 FirstSampleNumber(qint64 last) {
    return current_or_empty().FirstSampleNumber(last);
}

std::vector<qint64> pages_to_download(qint64 first, qint64 last) {
    return current_or_empty().PagesToDownload(first, last);
}

void PagesToDownload(qint64 first, qint64 last) {
    // Replaces the previous list, leaving it empty when the span or the model is unusable.
    app().publics.adownloadpages = pages_to_download(first, last);
}

void loadPagesToDownload(qint64 first, qint64 last) {
    PagesToDownload(first, last);
}

} // namespace zelk
