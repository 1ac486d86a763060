// Intel HEX firmware files as the logger's boot loader takes them: one record per line, each
// a colon and hexadecimal digit pairs (byte count, address high and low, record type, data,
// checksum). A file is read and checked whole before a byte of it goes to a logger:
//
// - every line is blank or one record; digits of either letter case are decoded;
// - the byte count matches the data, the checksum makes the record's bytes sum to 0 (mod 256);
// - only data records (type 00) and the end record (type 01) are taken: the boot loader knows
//   no extended addresses;
// - a data record holds at most kBootRecordDataBytes bytes, all inside the program memory the
//   boot loader prepares (0 to kBootProgramMemory - 1);
// - the file holds at least one data record and ends with the end record (only blank lines
//   after it).
//
// Pure: no App, no files beyond read_intel_hex_file's one read.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace zelk {

// The program memory the start command prepares (0x7000) and the most data bytes the boot
// loader programs from one record.
inline constexpr int kBootProgramMemory = 28672;
inline constexpr int kBootRecordDataBytes = 16;
// A firmware file larger than this is no firmware for these loggers.
inline constexpr qint64 kMostHexFileBytes = 1 << 20;

inline constexpr int kHexDataRecord = 0x00;
inline constexpr int kHexEndRecord = 0x01;

struct HexRecord {
    int line = 0;     // 1-based line of the file
    QByteArray bytes; // count, address high, address low, type, data, checksum: as on the wire

    int count() const { return quint8(bytes[0]); }
    int address() const { return quint8(bytes[1]) << 8 | quint8(bytes[2]); }
    int type() const { return quint8(bytes[3]); }
    QByteArray data() const { return bytes.mid(4, count()); }
};

struct HexFile {
    std::vector<HexRecord> records; // in file order, the end record last
    qint64 size = 0;                // bytes of the file
};

// The outcome of a check: the file, or the first problem and its line (0 for the whole file).
struct HexCheck {
    bool ok = false;
    HexFile file;
    int line = 0;
    QByteArray problem; // "the record's checksum is wrong" and the like, without the line
    // "Line 12: the record's checksum is wrong", or the problem alone for the whole file.
    QByteArray message() const;
};

HexCheck read_intel_hex(QByteArrayView text);
// Reads the file (at most kMostHexFileBytes) and checks it; a file that cannot be read fails
// with "the file could not be opened".
HexCheck read_intel_hex_file(const QString& path);

} // namespace zelk
