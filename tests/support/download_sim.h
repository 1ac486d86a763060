// Loggers for the download tests, as the simulated logger holds them: a type 60 logger with
// memory code 3 (ring pages 3-127, 8000 four-byte samples) and a type 25 logger of the older
// generation, with their configuration images and sample bytes.
#pragma once

#include "sim_logger.h"
#include "sim_protocol.h"

#include <QByteArray>
#include <QDateTime>

#include <utility>
#include <vector>

namespace zelk::test {

inline const QDateTime kLastProgrammed(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);

// Channel 1 logs Point as two bytes (probe 1), channel 2 Average and Maximum as one byte each
// (probe 2): four bytes a sample.
struct Type60Logger {
    static constexpr int kFirstDataPage = 3;
    static constexpr int kDataPages = 125;
    static constexpr qint64 kLength = 4;
    static constexpr qint64 kStart = 60;   // seconds from programming to sample 1
    static constexpr qint64 kPeriod = 600; // seconds

    // The readings of sample n: never the no-data value.
    static int point(qint64 n) { return int(n % 60000) + 1; }
    static int average(qint64 n) { return int(n % 251); }
    static int maximum(qint64 n) { return int((n * 7) % 256); }

    static QByteArray image(qint64 totsamples, int logstatus = 0) {
        QByteArray img(512, '\0');
        auto le = [&img](int at, qint64 v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                img[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        img[0] = 60;
        img[1] = 33; // firmware 3.3
        le(2, 1234, 3);
        img[5] = char(logstatus);
        le(6, kPeriod, 2);
        le(8, totsamples, 4);
        img[16] = 1; // trips
        le(17, kStart, 4);
        const char programmed[] = {20, 24, 3, 1, 10, 0, 0};
        for (int i = 0; i < 7; ++i)
            img[25 + i] = programmed[i];
        img[32] = 1; // probes
        img[33] = 2;
        img[62] = char(0x81); // modes
        img[63] = 0x06;
        img[107] = 3; // memory code
        return img;
    }

    // Writes samples from..to into the ring, later ones over earlier ones, and sets the image.
    static void log(sim::SimLogger& logger, qint64 from, qint64 to, int logstatus = 0) {
        QByteArray bytes;
        bytes.reserve(qsizetype((to - from + 1) * kLength));
        for (qint64 n = from; n <= to; ++n) {
            bytes.append(char(point(n) & 0xFF));
            bytes.append(char(point(n) >> 8));
            bytes.append(char(average(n)));
            bytes.append(char(maximum(n)));
        }
        // A ring write of more than the ring keeps only the newest bytes.
        const qint64 ring = qint64(kDataPages) * sim::kPageSize;
        qint64 address = (from - 1) * kLength + 1;
        if (bytes.size() > ring) {
            address += bytes.size() - ring;
            bytes = bytes.right(qsizetype(ring));
        }
        logger.write_ring(kFirstDataPage, kDataPages, address, bytes);
        logger.set_config_image(image(to, logstatus));
    }
};

// Type 25 (setting code 33): channel 1 two bytes (probe 6), channel 2 one byte (probe 1).
struct Type25Logger {
    static QByteArray image(qint64 data_bytes, qint64 start = 60, qint64 period = 30) {
        QByteArray img(109, '\0');
        auto be = [&img](int at, qint64 v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                img[at + i] = char((v >> (8 * (bytes - 1 - i))) & 0xFF);
        };
        img[0] = 25;
        img[1] = 33;
        be(2, 4321, 3);
        img[5] = 1;
        img[7] = 33; // setting code
        be(8, start, 4);
        const char programmed[] = {1, 3, 20, 24, 10, 0, 0}; // day, month, century, year, h, m, s
        for (int i = 0; i < 7; ++i)
            img[16 + i] = programmed[i];
        be(23, period, 2);
        be(25, data_bytes, 2);
        img[108] = sim::kTrailingByte;
        return img;
    }
    // The memory stream after "D": the echo, the data, the check byte, the closing byte.
    static QByteArray stream(const QByteArray& data, int check_error = 0) {
        quint32 sum = 0;
        for (char c : data)
            sum += quint8(c);
        return "d" + data + char(255 - sum % 256 + check_error) + sim::kTrailingByte;
    }
};

// The page requests "D", low, high, count in what the program sent, as (first, count).
inline std::vector<std::pair<int, int>> page_requests(const QByteArray& sent) {
    std::vector<std::pair<int, int>> out;
    for (qsizetype i = 0; i + 3 < sent.size(); ++i) {
        if (sent[i] != 'D') continue;
        out.emplace_back(quint8(sent[i + 1]) + 256 * quint8(sent[i + 2]), quint8(sent[i + 3]));
        i += 3;
    }
    return out;
}

} // namespace zelk::test
