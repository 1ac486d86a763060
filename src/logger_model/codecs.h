// Byte-string and number conversions of logger pages, replies and dataset file headers.
//
// A byte string is a QByteArray of 8-bit values, first byte first as sent or stored; it is
// never converted between character sets. Multi-byte numbers are little-endian for logger
// types 50 and up and in dataset files, big-endian for the older generation. The readers never
// fail: they use the bytes there are. Their values are exact up to 7 bytes (callers use at most
// 5); longer strings wrap modulo 2^64.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace zelk {

// Unsigned little-endian value: the sum of byte(i) x 256^i; "" gives 0.
qint64 StringToInt(QByteArrayView bytes);
// Unsigned big-endian value: the first byte is the most significant; "" gives 0.
qint64 Vr2StringToInt(QByteArrayView bytes);
// 4 bytes, low byte first, of the low 32 bits of n (a negative n as two's complement).
QByteArray IntToStr4(qint64 n);
// 3 bytes, low byte first, of the low 24 bits of n.
QByteArray IntToStr3(qint64 n);
// Unsigned little-endian value of the first 4 (5) bytes; missing bytes count as 0.
qint64 str4toint(QByteArrayView bytes);
qint64 str5toint(QByteArrayView bytes);

// The bytes from `pos` on, at most `count` of them; positions outside the string give fewer
// bytes (or none), never a read past its ends.
QByteArrayView byte_slice(QByteArrayView bytes, qsizetype pos, qsizetype count);

// The 32-bit float of calibration pages, carried as a pattern 0 to 2^32 - 1 (read and written
// with StringToInt and IntToStr4). IEEE 754 single-precision layout, but an exponent field of 0
// reads as 0 (no subnormals, no negative zero) and 255 reads by the same formula as the others
// (no infinity, no NaN), so every pattern gives a finite number. Only the low 32 bits of
// `pattern` count.
double getfloat(qint64 pattern);
// The pattern of `value`, its fraction truncated toward zero (0.1 gives 0x3DCCCCCC). Values
// whose magnitude is below 2^-126 give 0 and NaN gives 0; magnitudes beyond the largest pattern
// (2^127 x (2 - 2^-23)) and infinities give that largest pattern with their sign.
qint64 makefloat(double value);

} // namespace zelk
