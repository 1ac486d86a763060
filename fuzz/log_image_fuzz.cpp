// Fuzz target of the raw image reader (".log" and the older program's ".dat"): the input is
// the file. Parses it and walks every part the loader would take.
#include "datasets/log_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const zelk::LogParse p = zelk::parse_log_image(bytes);
    if (p.error != zelk::LogError::None) return 0;
    qint64 sum = p.image.first + p.image.last + p.image.config.size();
    for (const QByteArray& page : p.image.calibration)
        sum += page.size() == 256 ? 1 : 1000000;
    for (const QByteArray& page : p.image.memory)
        sum += page.isEmpty() || page.size() == 256 ? 1 : 1000000;
    for (int b : p.image.older)
        sum += b;
    return sum < 0 ? 1 : 0;
}
