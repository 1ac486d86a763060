// Fuzz target of the ".pdb" and "ZelkCE" readers: the input is the file, read as both kinds.
// The pages they give must be whole pages within raw_data, and the raw image written from them
// must read back with the same pages.
#include "datasets/log_image.h"
#include "datasets/palm/pdb_file.h"
#include "datasets/palm/zelkce_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const zelk::LoggerPages& pages) {
    using namespace zelk;
    if (pages.last_page < 0 || pages.last_page > kPalmMaxPage) std::abort();
    if (pages.pages.size() != size_t(kPalmMaxPage)) std::abort();
    if (!pages.has_setup_pages()) std::abort();
    for (const QByteArray& page : pages.pages)
        if (!page.isEmpty() && page.size() != kPalmPageSize) std::abort();
    const int type = pages.logtype();
    if (type < 50) return; // the importer refuses these through the configuration decoder
    const QByteArray image =
        log_header(50, "now") +
        build_log_v3_body(1, 1, pages.config, pages.pages, type, false, pages.last_page);
    const size_t first_data = size_t(log_first_data_page(type, false));
    const LogParse back = parse_log_image(image);
    if (back.error != LogError::None || back.image.config != pages.config) std::abort();
    for (size_t k = 0; k < back.image.memory.size(); ++k) {
        const QByteArray& held = pages.pages[first_data + k - 1];
        const QByteArray& read = back.image.memory[k];
        // A page the file did not hold, or one of erased memory, reads back as not held.
        if (!read.isEmpty() && read != held) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const zelk::PdbParse pdb = zelk::parse_pdb(bytes);
    if (pdb.error == zelk::PdbError::None)
        check(pdb.pages);
    else if (zelk::pdb_refusal_text(pdb).isEmpty())
        std::abort();
    const zelk::ZelkceParse ce = zelk::parse_zelkce(bytes);
    if (ce.ok)
        check(ce.pages);
    else if (ce.why.isEmpty())
        std::abort();
    return 0;
}
