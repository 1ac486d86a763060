#include "link/checksum.h"

namespace zelk {

namespace {

quint32 byte_sum(QByteArrayView bytes) {
    quint32 sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return sum;
}

} // namespace

quint16 checksum16(QByteArrayView bytes) {
    return quint16(65535 - (byte_sum(bytes) & 0xFFFF));
}

QByteArray checksum16_bytes(quint16 sum) {
    QByteArray out(2, '\0');
    out[0] = char(sum & 0xFF);
    out[1] = char(sum >> 8);
    return out;
}

quint16 received16(QByteArrayView two) {
    const quint16 low = two.size() > 0 ? quint8(two[0]) : 0;
    const quint16 high = two.size() > 1 ? quint8(two[1]) : 0;
    return quint16(low | (high << 8));
}

quint8 checksum8(QByteArrayView bytes) {
    return quint8(byte_sum(bytes) & 0xFF);
}

QByteArray wide10(qint64 n) {
    return QByteArray::number(n).rightJustified(10, ' ');
}

QByteArray plain(qint64 n) {
    return QByteArray::number(n);
}

} // namespace zelk
