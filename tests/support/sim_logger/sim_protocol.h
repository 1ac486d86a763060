// Wire facts of the logger protocol as the simulated logger plays them: checksums, frame sizes,
// type families, and the firmware values the program never tests (named here, one place each).
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zelk::sim {

inline constexpr int kPageSize = 256;
inline constexpr char kXon = 0x11;

// Firmware values the program does not test; one named constant each.
inline constexpr char kTrailingByte = 0x0D;        // byte after every checksum
inline constexpr char kErasedByte = '\xFF';        // unwritten memory
inline constexpr char kStopDone = 'f';             // answer to a stop with the right guard
inline constexpr char kDefaultStopGuard[] = "735"; // three digits after "S", "T"
inline constexpr char kDefaultFirmware = 33;       // firmware 3.3 (version x 10)
inline constexpr int kParameterTimeoutMs = 500;    // silence that abandons a half-received request
inline constexpr int kDefaultMemoryPages = 128;    // 32768 bytes, memory code 3

// Logger type 254 is what the handheld transporter answers to a configuration read.
inline constexpr quint8 kTransporterType = 254;

// The older generation (types below 50): ZN family 17-21 and 23-25, KW the rest.
inline bool is_zn(int type) {
    return (type >= 17 && type <= 21) || (type >= 23 && type <= 25);
}
inline bool is_older_generation(int type) {
    return type < 50;
}
// Older configuration image, checksum and closing byte included.
inline int older_image_length(int type) {
    return is_zn(type) ? 109 : 99;
}

// 65535 minus the 16-bit sum of the bytes.
quint16 checksum16(const QByteArray& bytes);
// Sum of the bytes modulo 256.
quint8 checksum8(const QByteArray& bytes);
// The two checksum bytes, low first.
QByteArray checksum16_bytes(quint16 sum);

} // namespace zelk::sim
