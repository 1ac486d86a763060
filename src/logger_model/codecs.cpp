/*
 * Converts between byte strings and integers in both byte orders, and between doubles and 32-bit
 * float patterns held in a qint64. The integer work is done on unsigned values, so shifts and
 * wrap-around are well defined for negative input too. A float is stored by passing makefloat's
 * result to IntToStr4 and read back with StringToInt and getfloat.
 */
#include "logger_model/codecs.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr quint32 kSignBit = 0x80000000u;
constexpr quint32 kLargestPattern = 0x7f7fffffu; // exponent field 254, every fraction bit

qint64 little_endian(QByteArrayView bytes, qsizetype count) {
    quint64 v = 0;
    // Runs from the highest byte down; an empty view starts at -1 and skips the loop. Bytes 34 12
    // give 0x1234.
    for (qsizetype i = std::min(count, bytes.size()) - 1; i >= 0; --i)
        v = (v << 8) | quint8(bytes[i]);
    return qint64(v);
}

} // namespace

qint64 StringToInt(QByteArrayView bytes) {
    return little_endian(bytes, bytes.size());
}

qint64 Vr2StringToInt(QByteArrayView bytes) {
    quint64 v = 0;
    for (const char c : bytes)
        v = (v << 8) | quint8(c);
    return qint64(v);
}

QByteArray IntToStr4(qint64 n) {
    const quint64 u = quint64(n);
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((u >> (8 * i)) & 0xff);
    return b;
}

QByteArray IntToStr3(qint64 n) {
    const quint64 u = quint64(n);
    QByteArray b(3, '\0');
    for (int i = 0; i < 3; ++i)
        b[i] = char((u >> (8 * i)) & 0xff);
    return b;
}

qint64 str4toint(QByteArrayView bytes) {
    return little_endian(bytes, 4);
}

qint64 str5toint(QByteArrayView bytes) {
    return little_endian(bytes, 5);
}

QByteArrayView byte_slice(QByteArrayView bytes, qsizetype pos, qsizetype count) {
    // Tested first because sliced() requires a range inside the view.
    if (pos < 0 || count <= 0 || pos >= bytes.size()) return {};
    return bytes.sliced(pos, std::min(count, bytes.size() - pos));
}

double getfloat(qint64 pattern) {
    const quint32 p = quint32(quint64(pattern) & 0xffffffffu);
    const int e = int((p >> 23) & 0xff);
    if (e == 0) return 0.0;
    const double fraction = double(p & 0x7fffff) / double(1 << 23);
    const double magnitude = std::ldexp(1.0 + fraction, e - 127);
    return (p & kSignBit) ? -magnitude : magnitude;
}

qint64 makefloat(double value) {
    if (std::isnan(value)) return 0;
    const quint32 sign = std::signbit(value) ? kSignBit : 0u;
    const double m = std::fabs(value);
    if (m == 0.0) return 0;
    int exp2 = 0;
    const double f = std::frexp(m, &exp2); // m = f x 2^exp2, 0.5 <= f < 1
    // For 6.5, frexp gives f = 0.8125 and exp2 = 3, so k = 2.
    const int k = exp2 - 1;                // 1 <= m / 2^k < 2
    // Such values would need exponent field 0, which getfloat reads as zero.
    if (k < -126) return 0;
    if (k > 127 || std::isinf(m)) return qint64(sign | kLargestPattern);
    // 2f - 1 has at most 53 significant bits, so the scaling is exact before the truncation.
    const quint32 fraction = quint32(std::trunc((2.0 * f - 1.0) * double(1 << 23)));
    // 6.5 continues with exponent field 129 and fraction 0.625 x 2^23 = 0x500000, giving
    // 0x40D00000.
    return qint64(sign | (quint32(k + 127) << 23) | fraction);
}

} // namespace zelk
