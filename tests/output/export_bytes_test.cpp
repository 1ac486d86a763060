// The text exports of a logger dataset and of a derived dataset, byte for byte against the files
// kept in tests/data/output/golden: numbers of every size and sign at 0 to 3 decimals, values
// half-way between two printed ones, no-data readings and blank cells.
// ZELK7_WRITE_GOLDEN=1 writes the files anew instead of comparing (then look at their diff).
#include "export_fixture.h"

#include <QDir>

#include <cmath>

namespace zelk::test {
namespace {

const std::vector<FixtureChannel> kGoldenChannels = {
    {1, 15, "Air Temp", "C", 2, 1}, // Pnt, Ave, Max and Min
    {2, 1, "RH%", "%", 1, 1},
    {3, 1, "Level", "m", 3, 30},
    {4, 1, "Pulses", "", 0, 62},
};
constexpr int kGoldenReadings = 7;
constexpr qint64 kGoldenSamples = 240;

// Values a reading may hold: half-way cases, signs, magnitudes, the no-data value.
const double kSpecial[] = {2.175,        1.015,       240.65,        0.125, -2.5, 0.5,     -0.004,
                           1.005,        2.675,       123456789.125, 1e-7,  -0.0, 15.1394, 21.45,
                           -21.45,       999999.9995, -1234567.0625, 1e15,  -0.5, 0.045,   99.995,
                           kNoDataValue, 7,           -999999998.5};

double golden_value(qint64 s, int k) {
    const qint64 i = s * 7 + k * 3;
    if (i % 3 == 0) return kSpecial[size_t(i / 3) % std::size(kSpecial)];
    // A spread of ordinary readings: a few significant digits more than shown.
    const double base = std::sin(double(i) * 0.731) * std::pow(10.0, double(i % 6) - 1);
    return std::round(base * 1e6) / 1e6;
}

class ExportBytesTest : public ExportTest {
  protected:
    static QString golden(const QString& name) {
        return qEnvironmentVariable("ZELK7_TEST_DATA") + "/output/golden/" + name;
    }
    void expect_golden(const QString& path, const QString& name) {
        const QByteArray got = read_bytes(path);
        ASSERT_FALSE(got.isEmpty()) << name.toStdString();
        if (qEnvironmentVariableIsSet("ZELK7_WRITE_GOLDEN")) {
            QDir().mkpath(QFileInfo(golden(name)).path());
            write_bytes(golden(name), got);
            return;
        }
        const QByteArray want = read_bytes(golden(name));
        if (got == want) return;
        qsizetype at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at])
            ++at;
        const qsizetype line = got.left(at).count('\n') + 1;
        ADD_FAILURE() << name.toStdString() << " differs from line " << line << ": got \""
                      << got.mid(at - at % 64, 96).toStdString() << "\", want \""
                      << want.mid(at - at % 64, 96).toStdString() << "\"";
    }
};

TEST_F(ExportBytesTest, TextExportsOfALoggerDatasetKeepTheirBytes) {
    make_dataset("Golden Logger", kGoldenChannels,
                 fixture_rows(1, kGoldenSamples, kGoldenReadings, golden_value));
    const struct {
        ExportKind kind;
        const char* file;
    } cases[] = {
        {ExportKind::Csv, "logger.csv"},       {ExportKind::Blank, "logger.txt"},
        {ExportKind::Dif, "logger.dif"},       {ExportKind::Sylk, "logger.sylk"},
        {ExportKind::Multiplan, "logger.mod"}, {ExportKind::FixedWidth, "logger_fixed.txt"},
    };
    for (const auto& c : cases) {
        const ExportOutcome o = press(c.kind, out(c.file));
        ASSERT_TRUE(o.written()) << c.file << ": " << o.message.data();
        expect_golden(out(c.file), c.file);
    }
}

TEST_F(ExportBytesTest, TextExportsOfADerivedDatasetKeepTheirBytes) {
    make_derived("golden.dds",
                 {{"2nd Sensor:Pnt", 2, "C", 1}, {"Flow%", 0, "L", 1}, {"Depth", 3, "m", 30}},
                 fixture_rows(1, 120, 3, [](qint64 s, int k) {
                     return s % 11 == 4 ? kNoDataValue : golden_value(s, k + 2);
                 }));
    for (const auto& [kind, file] :
         {std::pair{ExportKind::Csv, "derived.csv"}, std::pair{ExportKind::Blank, "derived.txt"}}) {
        const ExportOutcome o = press(kind, out(file));
        ASSERT_TRUE(o.written()) << file << ": " << o.message.data();
        expect_golden(out(file), file);
    }
}

// A delimited export longer than the writer's buffer keeps every row, whole and in order, on
// each side of each write: every line reads back as its sample and values.
TEST_F(ExportBytesTest, ALongDelimitedExportKeepsEveryRowAcrossItsWrites) {
    constexpr qint64 kSamples = 30000; // about 2 MiB of text
    const auto value = [](qint64 s, int k) { return double(s * 10 + k) + 0.3; };
    make_dataset("Long", kGoldenChannels, fixture_rows(1, kSamples, kGoldenReadings, value));
    const ExportOutcome o = press(ExportKind::Csv, out("long.csv"));
    ASSERT_TRUE(o.written()) << o.message.data();
    const QList<QByteArray> lines = read_bytes(out("long.csv")).split('\n');
    ASSERT_EQ(lines.size(), kSamples + 2); // the heading, the rows and the empty rest
    ASSERT_TRUE(lines.last().isEmpty());
    const int decimals[kGoldenReadings] = {2, 2, 2, 2, 1, 3, 0};
    for (qint64 s = 1; s <= kSamples; ++s) {
        const QByteArray& line = lines[s];
        ASSERT_TRUE(line.endsWith('\r')) << s;
        const QList<QByteArray> cells = line.chopped(1).split(',');
        ASSERT_EQ(cells.size(), 2 + kGoldenReadings) << s;
        ASSERT_EQ(cells[0], QByteArray::number(s)) << line.data();
        for (int k = 0; k < kGoldenReadings; ++k) {
            const double v = value(s, k);
            ASSERT_EQ(cells[2 + k], decimals[k] == 0 ? QByteArray::number(qint64(v))
                                                     : QByteArray::number(v, 'f', decimals[k]))
                << line.data();
        }
    }
}

// A value the export table cannot hold stops the delimited exports with the reason the table
// gives, as it stops the exports that write from that table, and leaves no file.
TEST_F(ExportBytesTest, AValueTooLargeForTheExportTableFailsAsBefore) {
    make_dataset("Too Large", kGoldenChannels,
                 fixture_rows(1, 5000, kGoldenReadings,
                              [](qint64 s, int k) { return s == 4500 && k == 5 ? 3e20 : 1.5; }));
    const ExportOutcome dif = press(ExportKind::Dif, out("t.dif"));
    ASSERT_EQ(dif.state, ExportOutcome::State::Failed);
    EXPECT_TRUE(dif.message.contains("overflow")) << dif.message.data();
    for (const auto& [kind, file] :
         {std::pair{ExportKind::Csv, "t.csv"}, std::pair{ExportKind::Blank, "t.txt"}}) {
        const ExportOutcome o = press(kind, out(file));
        EXPECT_EQ(o.state, ExportOutcome::State::Failed) << file;
        EXPECT_EQ(o.message, dif.message) << file;
        EXPECT_FALSE(QFile::exists(out(file))) << file;
    }
}

} // namespace
} // namespace zelk::test
