#include "platform/sheets/compound_file.h"

#include "platform/sheets/sheet_file.h"

#include <algorithm>

namespace zelk::sheets::detail {

namespace {

constexpr int kSector = 512;
constexpr quint32 kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                  kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
constexpr int kHeaderDifat = 109;
constexpr int kPerSector = kSector / 4; // 128 sector numbers
constexpr qsizetype kMiniCutoff = 4096;

qsizetype sectors_for(qsizetype bytes) {
    return (bytes + kSector - 1) / kSector;
}

void directory_entry(QByteArray& out, const QByteArray& name, quint8 type, quint32 child,
                     quint32 start, quint32 size) {
    const qsizetype at = out.size();
    for (char c : name)
        put16(out, quint16(quint8(c)));
    out.append(QByteArray(64 - 2 * name.size(), '\0'));
    put16(out, quint16(name.isEmpty() ? 0 : 2 * (name.size() + 1)));
    out.append(char(type));
    out.append(char(type ? 1 : 0)); // black
    put32(out, kNoStream);          // left sibling
    put32(out, kNoStream);          // right sibling
    put32(out, child);
    out.append(QByteArray(16 + 4 + 16, '\0')); // class id, state bits, times
    put32(out, start);
    put32(out, size);
    put32(out, 0);
    Q_ASSERT(out.size() - at == 128);
}

// Where everything lies for a stream of `size` bytes.
struct Layout {
    qsizetype stream; // the stream's size as recorded: at least the mini-stream cut-off
    qsizetype data;   // its sectors
    qsizetype dir_sector;
    qsizetype fat, difat; // sectors of the FAT and of the DIFAT chain
    qsizetype first_fat, first_difat;
};

Layout layout(qsizetype size) {
    Layout l;
    l.stream = std::max(size, kMiniCutoff);
    l.data = sectors_for(l.stream);
    l.dir_sector = l.data;
    // The FAT must also map its own sectors and those of the DIFAT chain.
    l.fat = 1;
    l.difat = 0;
    for (;;) {
        const qsizetype need = (l.data + 1 + l.fat + l.difat + kPerSector - 1) / kPerSector;
        const qsizetype need_difat =
            need > kHeaderDifat ? (need - kHeaderDifat + kPerSector - 2) / (kPerSector - 1) : 0;
        if (need == l.fat && need_difat == l.difat) break;
        l.fat = need;
        l.difat = need_difat;
    }
    l.first_fat = l.dir_sector + 1;
    l.first_difat = l.first_fat + l.fat;
    return l;
}

} // namespace

QByteArray compound_head(qsizetype stream_size) {
    const Layout l = layout(stream_size);
    QByteArray out;
    out.reserve(kSector);
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(QByteArray(16, '\0'));
    put16(out, 0x003E);
    put16(out, 0x0003);
    put16(out, 0xFFFE);
    put16(out, 9);
    put16(out, 6);
    out.append(QByteArray(6, '\0'));
    put32(out, 0); // directory sectors (version 3: 0)
    put32(out, quint32(l.fat));
    put32(out, quint32(l.dir_sector));
    put32(out, 0);
    put32(out, quint32(kMiniCutoff));
    put32(out, kEndOfChain); // no mini FAT
    put32(out, 0);
    put32(out, l.difat ? quint32(l.first_difat) : kEndOfChain);
    put32(out, quint32(l.difat));
    for (int k = 0; k < kHeaderDifat; ++k)
        put32(out, k < l.fat ? quint32(l.first_fat + k) : kFree);
    Q_ASSERT(out.size() == kSector);
    return out;
}

QByteArray compound_tail(const QByteArray& name, qsizetype stream_size) {
    const Layout l = layout(stream_size);
    QByteArray out;
    out.reserve((l.data * kSector - stream_size) + (1 + l.fat + l.difat) * kSector);
    // The stream, padded to whole sectors.
    out.append(QByteArray(l.data * kSector - stream_size, '\0'));

    // The directory: the root, the stream, two unused entries.
    directory_entry(out, "Root Entry", 5, 1, kEndOfChain, 0);
    directory_entry(out, name, 2, kNoStream, 0, quint32(l.stream));
    for (int k = 0; k < 2; ++k)
        directory_entry(out, {}, 0, kNoStream, 0, 0);

    // The FAT.
    const qsizetype fat_at = out.size();
    for (qsizetype s = 0; s < l.fat * kPerSector; ++s) {
        quint32 v = kFree;
        if (s < l.data)
            v = s + 1 < l.data ? quint32(s + 1) : kEndOfChain;
        else if (s == l.dir_sector)
            v = kEndOfChain;
        else if (s >= l.first_fat && s < l.first_fat + l.fat)
            v = kFatSect;
        else if (s >= l.first_difat && s < l.first_difat + l.difat)
            v = kDifSect;
        put32(out, v);
    }
    Q_ASSERT(out.size() - fat_at == l.fat * kSector);

    // The DIFAT chain: the FAT sectors past the header's 109, 127 a sector, then the next.
    for (qsizetype d = 0; d < l.difat; ++d) {
        for (int k = 0; k < kPerSector - 1; ++k) {
            const qsizetype index = kHeaderDifat + d * (kPerSector - 1) + k;
            put32(out, index < l.fat ? quint32(l.first_fat + index) : kFree);
        }
        put32(out, d + 1 < l.difat ? quint32(l.first_difat + d + 1) : kEndOfChain);
    }
    return out;
}

QByteArray compound_file(const QByteArray& name, QByteArray stream) {
    const qsizetype size = stream.size();
    QByteArray out = compound_head(size);
    out.reserve(out.size() + size + kMiniCutoff + 4 * kSector);
    out.append(stream);
    stream.clear();
    out.append(compound_tail(name, size));
    return out;
}

} // namespace zelk::sheets::detail
