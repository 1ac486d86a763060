// Reads arbitrary bytes as an Intel HEX firmware file: nothing may crash or hang, a refusal
// names a problem and a line of the file, and a file taken holds only what the boot loader can
// program: checked records inside its memory, ending with the end record. Writing the records
// taken out again and reading them gives the same records.
#include "production/intel_hex.h"

#include <cstdint>
#include <cstdlib>

using namespace zelk;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const HexCheck c = read_intel_hex(text);
    if (!c.ok) {
        check(!c.problem.isEmpty());
        check(c.line >= 0 && c.line <= text.count('\n') + text.count('\r') + 1);
        return 0;
    }
    const std::vector<HexRecord>& records = c.file.records;
    check(records.size() >= 2);
    check(records.back().type() == kHexEndRecord && records.back().count() == 0);
    QByteArray again;
    int last_line = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        const HexRecord& r = records[k];
        check(r.bytes.size() == r.count() + 5);
        quint8 sum = 0;
        for (char b : r.bytes)
            sum = quint8(sum + quint8(b));
        check(sum == 0);
        check(r.line > last_line);
        last_line = r.line;
        if (k + 1 < records.size()) {
            check(r.type() == kHexDataRecord);
            check(r.count() <= kBootRecordDataBytes);
            check(r.address() + r.count() <= kBootProgramMemory);
        }
        again += ":" + r.bytes.toHex() + "\r\n";
    }
    const HexCheck d = read_intel_hex(again);
    check(d.ok && d.file.records.size() == records.size());
    for (size_t k = 0; k < records.size(); ++k)
        check(d.file.records[k].bytes == records[k].bytes);
    return 0;
}
