// For the anchors: a DBF table file's layout as plain C++ reads it from the header, without the
// table engine.
#pragma once

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zelk::bench {

struct NativeLayout {
    quint32 count = 0; // records
    quint16 header_length = 0, record_length = 0;
    std::vector<int> offset; // of each field in a record, after the deletion flag
};

// Reads the header of an open file from its start; the file is left after the header.
inline NativeLayout read_native_layout(std::FILE* f) {
    NativeLayout l;
    unsigned char head[32];
    if (!f || std::fread(head, 1, 32, f) != 32) std::abort();
    std::memcpy(&l.count, head + 4, 4);
    std::memcpy(&l.header_length, head + 8, 2);
    std::memcpy(&l.record_length, head + 10, 2);
    std::vector<unsigned char> fields(l.header_length - 32u);
    if (std::fread(fields.data(), 1, fields.size(), f) != fields.size()) std::abort();
    for (size_t d = 0, at = 1; d + 32 <= fields.size() && fields[d] != 0x0D; d += 32) {
        l.offset.push_back(int(at));
        at += fields[d + 16];
    }
    return l;
}

} // namespace zelk::bench
