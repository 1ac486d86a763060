/*
 * Computes the protocol's checksums and splits the 16-bit one into its two wire bytes.
 */
#include "sim_protocol.h"

namespace zelk::sim {

quint16 checksum16(const QByteArray& bytes) {
    quint32 sum = 0;
    for (char c : bytes)
        sum += static_cast<quint8>(c);
    // Bytes 01 02 sum to 3 and give 65532, sent as FC FF; empty input gives 65535.
    return static_cast<quint16>(65535 - (sum & 0xFFFF));
}

quint8 checksum8(const QByteArray& bytes) {
    quint32 sum = 0;
    for (char c : bytes)
        sum += static_cast<quint8>(c);
    return static_cast<quint8>(sum & 0xFF);
}

QByteArray checksum16_bytes(quint16 sum) {
    QByteArray out;
    out.append(static_cast<char>(sum & 0xFF));
    out.append(static_cast<char>(sum >> 8));
    return out;
}

} // namespace zelk::sim
