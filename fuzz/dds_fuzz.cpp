// Fuzz target of the derived table reader: the header text parse on the whole input, then the
// input as a table and its memo (the first 4 bytes give the table's length, low byte first;
// the memo follows it), checked as the ".dds" loader checks it before registering.
#include "datasets/dds_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void write(const QString& path, const char* data, qsizetype size) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(QDir::tempPath() + "/dds_fuzz_XXXXXX");
    const auto* bytes = reinterpret_cast<const char*>(data);
    const zelk::DdsHeader h = zelk::read_dds_header(QByteArray(bytes, qsizetype(size)));
    if (int(h.channels.size()) > h.count) return 1;
    if (size < 4) return 0;
    const quint32 table =
        quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
    const size_t cut = std::min<size_t>(table, size - 4);
    write(dir.filePath("f.dds"), bytes + 4, qsizetype(cut));
    write(dir.filePath("f.dds.fpt"), bytes + 4 + cut, qsizetype(size - 4 - cut));
    zelk::DdsTableFacts facts;
    QString why;
    if (zelk::check_dds_table(dir.filePath("f.dds"), &facts, &why))
        for (const zelk::DdsHeaderChannel& c : facts.header.channels)
            if (c.column < 3) return 1;
    return 0;
}
