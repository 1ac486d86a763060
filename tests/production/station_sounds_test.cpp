// The clips the stations ring are shipped in the program folder: each a plain PCM wave file,
// short enough for a beep, and none the same as another.
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

struct Wave {
    int format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    QByteArray samples;
};

quint32 le(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | quint8(b[at + k]);
    return v;
}

// The chunks of a RIFF WAVE file; an empty Wave when it is not one.
Wave read_wave(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    Wave w;
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return w;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = le(b, at + 4, 4);
        if (at + 8 + qsizetype(size) > b.size()) break;
        if (id == "fmt " && size >= 16) {
            w.format = int(le(b, at + 8, 2));
            w.channels = int(le(b, at + 10, 2));
            w.rate = le(b, at + 12, 4);
            w.bits = int(le(b, at + 22, 2));
        } else if (id == "data") {
            w.samples = b.mid(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

TEST(StationSounds, EveryClipTheStationsRingIsShippedShortAndDistinct) {
    // The batch stations' beep and a started logger, a logger lost, the boot-load station's
    // real-time read, a logger of the wrong type.
    const QString folder = qEnvironmentVariable("ZELK7_PROGRAM_DIR") + "/";
    QSet<QByteArray> seen;
    for (const char* name : {"bulkwater.wav", "blip.wav", "sound136.wav", "zelk_alarm.wav"}) {
        SCOPED_TRACE(name);
        const Wave w = read_wave(folder + name);
        EXPECT_EQ(w.format, 1); // PCM
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        ASSERT_GT(w.rate, 0u);
        const double seconds = double(w.samples.size()) / (w.rate * 2);
        EXPECT_GT(seconds, 0.05);
        EXPECT_LT(seconds, 1.0);
        EXPECT_FALSE(seen.contains(w.samples));
        seen.insert(w.samples);
    }
}

} // namespace
} // namespace zelk::test
