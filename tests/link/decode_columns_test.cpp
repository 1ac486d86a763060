// The decode converts a block of samples a column at a time; it must store exactly what the
// sample-by-sample decode stored (kept below as the reference: one evaluation per reading and
// equation), tell the same faults in the same order between the same samples, and leave the
// same conversion context and compensation inputs.
#include "download_fixture.h"
#include "link/sample_decoding.h"
#include "logger_model/equations.h"
#include "platform/expr/expr.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace zelk::test {
namespace {

// Decodes the same bytes with two implementations and requires equal results: stored rows, missing
// samples, the log of faults and samples, compensation values and the context left in the
// application's publics. A plan gives the entries of one sample and a stream gives the bytes with
// their missing ranges; run() feeds both to a decode and gathers what it leaves behind. Both
// decodes write the same shared publics, so run() resets the conversion fields first and copies
// them out before the next decode can change them. The last test takes the per-sample results of
// decode_samples as its reference for block-wise delivery.
constexpr qint64 kNoDataRaw = 65535;

// The decode as it was: sample after sample, reading after reading, equation after equation.
DecodeOutcome reference_decode(const DecodePlan& plan, const PageStream& stream, qint64 first,
                               qint64 last, std::vector<double>& comp, const DecodeHooks& hooks) {
    const int n_entries = int(plan.entries.size());
    DecodeOutcome out{StagedRows(n_entries)};
    const qint64 length = plan.sample_length;
    // Returns before the publics or comp are touched, so an empty span leaves the caller's state
    // as it was.
    if (first > last || length <= 0) return out;
    Publics& p = app().publics;
    // Resizing keeps the caller's leading values; a column that has not converted yet therefore
    // supplies the value passed in. Extra values are cut off: five inputs with three entries leave
    // three.
    comp.resize(size_t(std::max(n_entries, 1)));
    p.ap = plan.ap;
    p.asi = plan.asi;
    p.lp = plan.lp;
    // Each distinct text is compiled once per decode. The pointers handed out stay valid as more
    // texts are added, because std::map does not move its elements.
    std::map<QByteArray, expr::Expression> compiled;
    auto get = [&](const QByteArray& text) -> const expr::Expression* {
        // A text of zero or one character counts as no equation, and the null result makes apply
        // leave x alone.
        if (text.size() <= 1) return nullptr;
        auto found = compiled.find(text);
        if (found == compiled.end())
            found = compiled
                        .emplace(text, expr::Expression::compile(
                                           std::string_view(text.constData(), size_t(text.size())),
                                           equations().scope(), {"x"}))
                        .first;
        return &found->second;
    };
    // On a fault x keeps its value, so a failing first equation still passes its input to the
    // second, and a failing second keeps the first's result.
    auto apply = [&](const expr::Expression* e, double& x, int equation, int column) {
        if (!e) return;
        const expr::Evaluation r = e->evaluate({&x, 1});
        if (r.ok())
            x = r.value;
        else if (hooks.equation_fault)
            hooks.equation_fault(equation, column, QByteArray::fromStdString(r.error));
    };
    // Read as unsigned, since a signed char would turn 0xff into -1 and spoil the raw counts.
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.bytes.constData());
    const qint64 size = stream.bytes.size();
    size_t gap = 0;
    qint64 pos = 0;
    // Byte 0 of the stream belongs to sample `first`, not to sample 1, so pos and n advance
    // together.
    for (qint64 n = first; n <= last; ++n, pos += length) {
        const qint64 end = pos + length;
        // Skips ranges that end at or before this sample. The index moves forward only, which
        // relies on the ranges being in ascending order; the second number of a range is
        // exclusive.
        while (gap < stream.missing.size() && stream.missing[gap].second <= pos)
            ++gap;
        // A sample that is partly missing is dropped whole. With 5-byte samples starting at 1, the
        // range 120 to 400 removes samples 25 to 80, and 900 to 903 removes all of sample 181.
        if (end > size || (gap < stream.missing.size() && stream.missing[gap].first < end)) {
            out.missing.add(n);
            // Missing samples are told too, so the log holds one entry for each sample of the
            // span.
            if (hooks.after_sample) hooks.after_sample(n);
            continue;
        }
        out.rows.begin_row(n, plan.time_of(n));
        qint64 q = pos;
        for (int k = 0; k < n_entries; ++k) {
            const DecodeEntry& e = plan.entries[size_t(k)];
            qint64 raw;
            if (e.two_bytes) {
                // Low byte first: 0x10 0x27 gives 16 + 256 * 39 = 10000.
                raw = qint64(bytes[q]) + 256 * qint64(bytes[q + 1]);
                q += 2;
            } else {
                // A single byte is the high byte of the count, so 0xff gives 65280 and cannot be
                // mistaken for the no-data value 65535.
                raw = qint64(bytes[q]) * 256;
                q += 1;
            }
            // Skipping here leaves comp and the context untouched, so later columns compensated by
            // this one use its value from an earlier sample.
            if (raw == kNoDataRaw) {
                out.rows.add_reading(raw, kNoData);
                continue;
            }
            double x = double(raw);
            p.a = p.b = e.probe == 75 ? 15.0 : 0.0;
            // Columns count from 1, and only an earlier one may supply an input; its own or a
            // later column leaves the default. The second entry with inputs 1 and 3 takes a from
            // column 1 and keeps b at its default.
            if (e.comp1_column > 0 && e.comp1_column < k + 1)
                p.a = comp[size_t(e.comp1_column - 1)];
            if (e.comp2_column > 0 && e.comp2_column < k + 1)
                p.b = comp[size_t(e.comp2_column - 1)];
            p.co = e.co;
            p.cg = e.cg;
            p.so = e.so;
            p.sg = e.sg;
            apply(get(e.firsteq), x, 1, k + 1);
            apply(get(e.secondeq), x, 2, k + 1);
            p.x = x;
            // Stored before scaling, so compensated columns see the equation result: with x = 10,
            // sg = 1.5 and so = -0.5, comp gets 10 while the row gets 14.5.
            comp[size_t(k)] = x;
            out.rows.add_reading(raw, x * e.sg + e.so);
        }
        if (hooks.after_sample) hooks.after_sample(n);
    }
    return out;
}

struct DecodeRun {
    DecodeOutcome outcome;
    std::vector<double> comp;
    QByteArrayList told; // faults and samples, in the order told
    std::vector<double> context;
};

// Taking comp by value gives each decode its own copy of the same starting inputs, so the first
// run cannot influence the second through it.
template <typename Decode>
DecodeRun run(Decode decode, const DecodePlan& plan, const PageStream& stream, qint64 first,
              qint64 last, std::vector<double> comp) {
    Publics& p = app().publics;
    p.x = p.a = p.b = p.co = p.cg = p.so = p.sg = -7.5; // what a decode without readings keeps
    DecodeRun r;
    DecodeHooks hooks;
    hooks.equation_fault = [&r](int equation, int column, const QByteArray& error) {
        r.told << "fault " + QByteArray::number(equation) + " " + QByteArray::number(column) + " " +
                      error;
    };
    hooks.after_sample = [&r](qint64 n) { r.told << QByteArray::number(n); };
    r.outcome = decode(plan, stream, first, last, comp, hooks);
    r.comp = comp;
    r.context = {p.x, p.a, p.b, p.co, p.cg, p.so, p.sg, p.ap, p.asi, p.lp};
    return r;
}

// Compares representations, not values: identical NaNs match, which == would refuse, while 0.0 and
// -0.0 differ.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

DecodeEntry entry(bool two_bytes, const char* first, const char* second, int probe = 1,
                  int comp1 = 0, int comp2 = 0) {
    DecodeEntry e;
    e.two_bytes = two_bytes;
    e.firsteq = first;
    e.secondeq = second;
    e.probe = probe;
    e.co = 1.25;
    e.cg = 0.998;
    e.so = -0.5;
    e.sg = 1.5;
    e.comp1_column = comp1;
    e.comp2_column = comp2;
    return e;
}

struct Case {
    const char* what;
    std::vector<DecodeEntry> entries;
    qint64 first, last;
    int no_data_every; // a 0xffff reading now and then; 0: never
    // Byte ranges in the stream, end exclusive, not sample numbers.
    std::vector<std::pair<qint64, qint64>> missing;
    bool faults = true;
};

class DecodeColumnsTest : public ::testing::Test {
  protected:
    DownloadApp d_;
};

TEST_F(DecodeColumnsTest, StoresAndTellsWhatTheSampleBySampleDecodeDid) {
    Publics& p = d_.publics();
    // These texts read a and b as well as x, so their results depend on the context being right
    // for each single reading, not just on the argument.
    p.custeq(1) = "x*2+a";
    p.custeq(2) = "custom1(x)-b/3";
    p.custeq(3) = "custom3(x)+custom3(x)"; // runs away
    // Faults depend on the data: 1/(x-256*INT(x/256)) divides by the low byte, so a raw value of
    // 512 gives a zero divisor while 513 gives 1.
    const std::vector<Case> cases = {
        {"probe equations, the second entry compensated by the first",
         {entry(true, "x*cg-co+a/1000", "(x/65535)*125-40"),
          entry(true, "x*cg-co+a/1000", "(x/65535)*125-40", 1, 1),
          entry(true, "1/(1/298.15+LOG(MAX(x,1)/MAX(65536-x,1))/3977)-273.15", "x*cg-co"),
          entry(true, "", "")},
         1,
         2000,
         37,
         {},
         false},
        {"one-byte readings, probe 75, inputs from earlier and later columns, faults",
         {entry(false, "LOG(x-30000)", "x+a", 75), entry(true, "1/(x-256*INT(x/256))", "", 1, 1, 3),
          entry(false, "SQRT(x-a)", "x*b", 1, 2, 1), entry(true, "x+", "x", 75, 4)},
         7,
         1300,
         5,
         {}},
        {"custom equations, a runaway one, pages that did not come",
         {entry(true, "custom2(x)", "custom1(x)", 1, 0, 0),
          entry(true, "custom2(x+a)", "", 1, 1, 1),
          entry(false, "IIF(x > 65000, custom3(x), x)", "", 1)},
         1,
         700,
         3,
         {{120, 400}, {900, 903}, {2000, 2100}}},
        {"every reading with data, compensated inputs, faults",
         {entry(false, "LOG(x-30000)", "x+a", 75), entry(true, "x*cg-co+a/1000", "", 1, 1),
          entry(true, "SQRT(x-a)", "(x/65535)*125-40", 1, 2, 1)},
         3,
         2500,
         0,
         {}},
        {"now and then a reading without data, a block of pages that did not come",
         {entry(true, "x*cg-co+a/1000", "(x/65535)*125-40"),
          entry(true, "x*cg-co+a/1000", "(x/65535)*125-40", 1, 1), entry(false, "x/a", "", 1, 2)},
         1,
         4000,
         2500,
         {{3000, 6500}, {9000, 9001}},
         false},
    };
    // The fixed seed repeats the same bytes on every run. The generator is shared, so adding or
    // reordering cases changes the data of those after it.
    QRandomGenerator random(5);
    for (const Case& c : cases) {
        DecodePlan plan;
        plan.entries = c.entries;
        for (const DecodeEntry& e : plan.entries)
            plan.sample_length += e.two_bytes ? 2 : 1;
        plan.base_msecs = 1709287260000;
        plan.period_ms = 600000;
        plan.ap = 30;
        plan.asi = 5;
        plan.lp = 600;
        PageStream stream;
        const qint64 samples = c.last - c.first + 1;
        // Every case has samples of at least 5 bytes, so cutting 3 shortens just one.
        stream.bytes.resize(samples * plan.sample_length - 3); // the last sample is short
        for (qint64 i = 0; i < stream.bytes.size(); ++i)
            stream.bytes[i] = c.no_data_every && i % (c.no_data_every * 2 + 1) < 2
                                  ? char(0xff)
                                  : char(random.bounded(256));
        stream.missing = c.missing;
        const std::vector<double> comp = {3.5, -2, 100, 7, 1};

        const DecodeRun want = run(reference_decode, plan, stream, c.first, c.last, comp);
        const DecodeRun got = run(decode_samples, plan, stream, c.first, c.last, comp);
        EXPECT_EQ(got.outcome.rows.sample, want.outcome.rows.sample) << c.what;
        EXPECT_EQ(got.outcome.rows.msecs, want.outcome.rows.msecs) << c.what;
        EXPECT_EQ(got.outcome.rows.raw, want.outcome.rows.raw) << c.what;
        EXPECT_TRUE(same_bits(got.outcome.rows.si, want.outcome.rows.si)) << c.what;
        EXPECT_EQ(got.outcome.missing.count(), want.outcome.missing.count()) << c.what;
        EXPECT_EQ(got.outcome.missing.first(), want.outcome.missing.first()) << c.what;
        EXPECT_EQ(got.outcome.missing.last(), want.outcome.missing.last()) << c.what;
        EXPECT_EQ(got.told, want.told) << c.what;
        EXPECT_TRUE(same_bits(got.comp, want.comp)) << c.what;
        EXPECT_TRUE(same_bits(got.context, want.context)) << c.what;
        // Without this, two empty results would pass as equal.
        EXPECT_GT(want.outcome.rows.rows(), 0) << c.what;
        if (c.faults) {
            // One entry per sample is told anyway, so a larger count proves at least one fault.
            EXPECT_GT(want.told.size(), samples) << c.what << ": no fault was told";
        }
    }
}

// Nothing converted (every reading without data): the context stays as it was.
TEST_F(DecodeColumnsTest, ADecodeWithoutReadingsLeavesTheContext) {
    DecodePlan plan;
    plan.entries = {entry(true, "x*2", "")};
    plan.sample_length = 2;
    PageStream stream;
    stream.bytes = QByteArray(20, char(0xff));
    // Ten samples of 65535 convert nothing, so the -7.5 markers must survive in both runs.
    const DecodeRun want = run(reference_decode, plan, stream, 1, 10, {});
    const DecodeRun got = run(decode_samples, plan, stream, 1, 10, {});
    EXPECT_TRUE(same_bits(got.context, want.context));
    EXPECT_EQ(got.outcome.rows.raw, want.outcome.rows.raw);
}

// Told a run of samples at a time and handing each block's rows on, the decode tells the same
// faults between the same samples and hands on the rows it stores otherwise.
TEST_F(DecodeColumnsTest, RunsOfSamplesAndBlocksOfRowsAsSampleBySample) {
    DecodePlan plan;
    plan.entries = {entry(false, "LOG(x-30000)", "x+a", 75), entry(true, "SQRT(x-a)", "", 1, 1)};
    plan.sample_length = 3;
    plan.base_msecs = 1709287260000;
    plan.period_ms = 60000;
    PageStream stream;
    QRandomGenerator random(11);
    stream.bytes.resize(1500 * 3);
    for (qint64 i = 0; i < stream.bytes.size(); ++i)
        stream.bytes[i] = i % 7 < 2 ? char(0xff) : char(random.bounded(256));
    // With 3-byte samples starting at 3, these ranges drop samples 103 to 602 and sample 1003.
    stream.missing = {{300, 1800}, {3000, 3003}};
    const DecodeRun want = run(decode_samples, plan, stream, 3, 1502, {1, 2});

    QByteArrayList told;
    StagedRows rows(2);
    DecodeHooks hooks;
    hooks.equation_fault = [&told](int equation, int column, const QByteArray& error) {
        told << "fault " + QByteArray::number(equation) + " " + QByteArray::number(column) + " " +
                    error;
    };
    std::vector<std::pair<qint64, qint64>> runs;
    hooks.after_samples = [&](qint64 from, qint64 to) {
        runs.emplace_back(from, to);
        // Both ends are inclusive; expanding the run makes the log comparable with the one told
        // sample by sample.
        for (qint64 n = from; n <= to; ++n)
            told << QByteArray::number(n);
    };
    std::vector<double> comp = {1, 2};
    const DecodeOutcome got =
        decode_sample_blocks(plan, stream, 3, 1502, comp, hooks, [&rows](const DecodedBlock& b) {
            // Blocks hold values column by column, reading k of row j at k * stride + j, so they
            // are turned back into rows here.
            for (qint64 j = 0; j < b.rows(); ++j) {
                rows.begin_row(b.sample[size_t(j)], b.msecs[size_t(j)]);
                for (int k = 0; k < b.readings; ++k)
                    rows.add_reading(b.raw[size_t(k) * b.stride + size_t(j)],
                                     b.si[size_t(k) * b.stride + size_t(j)]);
            }
        });
    EXPECT_EQ(told, want.told);
    // Split only where a fault is told, and at the blocks' ends.
    const auto faults = std::count_if(want.told.begin(), want.told.end(),
                                      [](const QByteArray& t) { return t.startsWith("fault"); });
    EXPECT_GT(faults, 0);
    // The bound grows with the faults, not the samples, so telling each sample as its own run
    // would exceed it when faults are few; the 3 leaves room for block ends.
    EXPECT_LE(qsizetype(runs.size()), faults + 3);
    // Rows handed to the callback are not kept in the outcome as well.
    EXPECT_EQ(got.rows.rows(), 0);
    EXPECT_EQ(rows.sample, want.outcome.rows.sample);
    EXPECT_EQ(rows.msecs, want.outcome.rows.msecs);
    EXPECT_EQ(rows.raw, want.outcome.rows.raw);
    EXPECT_TRUE(same_bits(rows.si, want.outcome.rows.si));
    EXPECT_EQ(got.missing.holes, want.outcome.missing.holes);
}

} // namespace
} // namespace zelk::test
