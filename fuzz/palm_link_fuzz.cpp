// Fuzz target of the Palm transporter's reply readers: the input is one reply, read as a
// "Get FAT   " list, a "Get File  " answer and an "Open Data " answer.
#include "datasets/palm/palm_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zelk;
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArrayList names = split_fat(reply);
    if (names.size() > kPalmMaxDatasets) std::abort();
    for (const QByteArray& name : names)
        if (name.contains('*')) std::abort();
    const PalmFileInfo info = parse_file_reply(reply);
    if (info.logtypetxt.size() > 10 || info.serialtxt.size() > 10) std::abort();
    if (info.samples < 0 || info.trips < 0) std::abort();
    const std::optional<qint64> last = parse_open_reply(reply);
    if (last && *last < 0) std::abort();
    if (leading_number(reply) < 0) std::abort();
    return 0;
}
