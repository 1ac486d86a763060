// The two checksums of the logger protocol and the number notation of its reason texts.
// All arithmetic is on byte values 0-255.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace zelk {

// 65535 minus the 16-bit sum of the bytes: the ones' complement of the sum. It covers every
// 256-byte page read or written, the real-time and configuration replies of types 50 and up
// and the serial-number command.
quint16 checksum16(QByteArrayView bytes);
// The two bytes a 16-bit checksum travels as, low byte first.
QByteArray checksum16_bytes(quint16 sum);
// The 16-bit value of two bytes as they arrived, low byte first (missing bytes count as 0).
quint16 received16(QByteArrayView two);

// The sum of the bytes modulo 256, not complemented: the configuration and real-time replies
// of the older generation (types below 50).
quint8 checksum8(QByteArrayView bytes);

// A number as the reason texts write it "10-wide": right-aligned in ten characters with
// leading blanks (longer numbers are not cut).
QByteArray wide10(qint64 n);
// A number in its shortest decimal form ("plain").
QByteArray plain(qint64 n);

} // namespace zelk
