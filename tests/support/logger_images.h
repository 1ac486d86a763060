// Configuration images and calibration pages of simulated loggers, built byte by byte from
// the layouts (offsets from 0), so the program's decoders and builders are tested against
// bytes they did not make.
#pragma once

#include "link/checksum.h"
#include "logger_model/codecs.h"

#include <QByteArray>

namespace zelk::test {

inline void put(QByteArray& page, int offset, const QByteArray& bytes) {
    page.replace(offset, bytes.size(), bytes);
}
inline QByteArray le(qint64 v, int width) {
    return IntToStr4(v).left(width);
}
inline QByteArray text(const QByteArray& t, int width) {
    return t.leftJustified(width, ' ', true);
}

// Page 0 of a logger of type 50 and up: firmware 3.3, last programmed 7 March 2024 13:05:08,
// memory code 3, a probe (code 1, mode Point and fitted) on each channel in `probes`.
inline QByteArray page0(int type, qint64 serial, int period, std::initializer_list<int> probes,
                        std::initializer_list<int> remote_probes = {}) {
    QByteArray p(256, '\0');
    p[0] = char(type);
    p[1] = 33;
    put(p, 2, le(serial, 3));
    put(p, 6, le(period, 2));
    put(p, 25, QByteArray("\x14\x18\x03\x07\x0D\x05\x08", 7));
    for (int c : probes) {
        p[32 + c - 1] = 1;
        p[62 + c - 1] = char(0x41);
    }
    for (int c : remote_probes) {
        p[47 + c - 16] = 1;
        p[77 + c - 16] = char(0x41);
    }
    p[107] = 3;
    return p;
}

inline QByteArray page1(const QByteArray& user) {
    QByteArray p(256, '\0');
    p[0] = 5;
    p[1] = 5;
    put(p, 91, text(user, 60));
    return p;
}

// A calibration page whose first block names `first_long`; every channel calibration gain 1,
// scale gain 1, older tail (no compensation).
inline QByteArray cal_page(const QByteArray& first_long) {
    QByteArray p(256, '\0');
    for (int b = 0; b < 5; ++b) {
        const int at = 51 * b;
        put(p, at, text(b == 0 ? first_long : "Channel", 16));
        put(p, at + 16, text("Ch", 6));
        put(p, at + 26, IntToStr4(makefloat(1)));
        put(p, at + 34, IntToStr4(makefloat(1)));
        put(p, at + 38, text("C", 6));
    }
    return p;
}

// The older image of a ZN type-20 logger (109 bytes; positions from 1 in the comments): both
// channels logged (setting 27), period 600 s, 40 bytes of memory used, logger ID, channel 1
// offset -0.05 (byte 88 = 133), channel 2 gain 1 (bytes 91-92 = 10000).
inline QByteArray older_type20_image() {
    QByteArray p(109, '\0');
    p[0] = 20;                                                 // 1: type
    p[1] = 12;                                                 // 2: firmware 1.2
    put(p, 2, QByteArray("\x00\x30\x39", 3));                  // 3-5: serial 12345, high first
    p[5] = 2;                                                  // 6: trips
    p[6] = 3;                                                  // 7: status
    p[7] = 27;                                                 // 8: setting
    put(p, 16, QByteArray("\x07\x03\x14\x18\x0D\x05\x08", 7)); // 17-23: 7.3.2024 13:05:08
    put(p, 23, QByteArray("\x02\x58", 2));                     // 24-25: period 600
    put(p, 25, QByteArray("\x00\x28", 2));                     // 26-27: 40 bytes used
    put(p, 27, text("Older Site", 60));                        // 28-87: ID
    p[87] = char(133);                                         // 88: offset -0.05
    put(p, 90, QByteArray("\x27\x10", 2));                     // 91-92: gain 10000
    p[108] = 0x0D;                                             // 109: closing byte
    return p;
}

// The older image of a KW logger (99 bytes; positions from 1 in the comments): channel 1 only
// (setting 12), firmware 1.2, serial 4321, trip 2, 600 s a sample, last programmed 7 March
// 2024 13:05:08, logger ID "Older Site".
inline QByteArray older_kw_image(int type, int status) {
    QByteArray p(99, '\0');
    p[0] = char(type);                                         // 1: type
    p[1] = 12;                                                 // 2: firmware 1.2
    put(p, 2, QByteArray("\x00\x10\xE1", 3));                  // 3-5: serial, high first
    p[5] = 2;                                                  // 6: trips
    p[6] = char(status);                                       // 7: status
    p[7] = 12;                                                 // 8: setting
    put(p, 16, QByteArray("\x07\x03\x14\x18\x0D\x05\x08", 7)); // 17-23: 7.3.2024 13:05:08
    put(p, 23, QByteArray("\x02\x58", 2));                     // 24-25: period 600
    put(p, 27, text("Older Site", 60));                        // 28-87: ID
    p[98] = 0x0D;                                              // 99: closing byte
    return p;
}

} // namespace zelk::test
