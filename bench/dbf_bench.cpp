// The table engine against SQLite and plain buffered file I/O: a dataset table of Sample (N),
// DateTime (T) and 30 numeric columns (N 12,3), appended and read back whole.
// Rows: 1,000,000, or DBF_BENCH_ROWS. With --benchmark_repetitions=N the ratios take the best
// run of each. Neither side syncs the rows to disk (SQLite: synchronous=OFF), so the figures
// compare the formats and code paths, not the disk.
//
// BM_dbf_append is run in turn with its anchor: a hand-written writer of the same DBF file (the
// empty table written beside, synced and renamed as the engine creates one, then each row's
// fields formatted by hand into one record buffer, right-aligned: the numbers by scaling to
// whole numbers, std::to_chars where a value is close to a rounding tie; the records written
// in 1 MiB pieces, the header's count at the end). The benchmark checks once that both files
// are the same (the date of the last update aside). Counters: anchor_ms, ratio.
#include "paired.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace zelk::dbf;

constexpr int kChannels = 30;
// Sample and DateTime come before the channels, so a row is 32 values wide. The batch in write_dbf
// is laid out by this number.
constexpr int kColumns = 2 + kChannels;
constexpr qint64 kStartMsecs = 1704067200000; // 2024-01-01 00:00
constexpr int kBatch = 1000;

// The setting is read on the first call only, so the writers, the row checks and the rates agree
// on one count. Text that is no number gives 0 rows.
qint64 rows() {
    static const qint64 n = qEnvironmentVariableIsSet("DBF_BENCH_ROWS")
                                ? qEnvironmentVariable("DBF_BENCH_ROWS").toLongLong()
                                : 1000000;
    return n;
}

// A value computed from its place, so that each writer stores the same data without a table of it
// in memory. The range is -50.000 to 49.999 in steps of 0.001, which three decimals hold: row 1,
// channel 2 gives (7 + 26) * 0.001 - 50 = -49.967.
double reading(qint64 row, int channel) {
    return double((row * 7 + channel * 13) % 100000) * 0.001 - 50.0;
}

// The folder is made on first use and goes with its files at exit. Until then the files stay, so a
// read benchmark can use what an earlier write left.
QTemporaryDir& folder() {
    static QTemporaryDir dir(QDir::tempPath() + "/dbf_bench_XXXXXX");
    return dir;
}
QString dbf_path() {
    return folder().filePath("bench.dbf");
}
std::string sqlite_path() {
    return folder().filePath("bench.sqlite").toStdString();
}
std::string plain_path() {
    return folder().filePath("bench.raw").toStdString();
}

// Seconds per benchmark, for the ratios printed at the end.
std::map<std::string, double>& seconds() {
    static std::map<std::string, double> s;
    return s;
}

// The one object of this type is static, so its destructor prints when the program exits, after
// the benchmarks have recorded their times.
struct Ratios {
    Ratios() { seconds(); } // so that the map outlives this
    ~Ratios() {
        auto& s = seconds();
        auto ratio = [&](const char* a, const char* b) {
            // The names are looked up with count first, because s[...] would add a missing one
            // with time 0. A filtered run thus prints only the ratios that have both sides.
            if (s.count(a) && s.count(b) && s[b] > 0)
                std::printf("  %-12s / %-14s = %.2f\n", a, b, s[a] / s[b]);
        };
        std::printf("\nBest times, %lld rows:\n", rows());
        for (const auto& [name, secs] : s)
            std::printf("  %-14s %8.0f ms\n", name.c_str(), secs * 1000);
        std::printf("Time ratios (below 1: the first is faster):\n");
        ratio("dbf_append", "native_append");
        ratio("dbf_append", "sqlite_insert");
        ratio("dbf_read", "sqlite_read");
        ratio("dbf_append", "plain_write");
        ratio("dbf_read", "plain_read");
    }
} print_ratios_at_exit;

// Call it once in each timed iteration: the benchmarks use manual time, and this is where it is
// set. The counters are overwritten by each call, so they show the last iteration, while the map
// keeps the shortest time.
void record(benchmark::State& state, const char* name, double secs, qint64 bytes) {
    auto [at, fresh] = seconds().try_emplace(name, secs); // best of the repetitions
    if (!fresh && secs < at->second) at->second = secs;
    state.SetIterationTime(secs);
    state.counters["rows/s"] = benchmark::Counter(double(rows()) / secs);
    state.counters["MB"] = double(bytes) / 1e6;
}

// Before a read: the file written just before goes to disk first, so that its write-back does
// not run during the timed read.
void settle(const QString& path) {
    QFile f(path);
    // fsync works on the file, not on this handle's own writes, so a read-only handle is enough. A
    // file that cannot be opened is passed over.
    if (f.open(QIODevice::ReadOnly)) ::fsync(f.handle());
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The order and widths here are repeated by hand in native_append (offsets 1, 11 and 19, then 12
// bytes a channel) and in kRecordBytes. A change here must be made there too.
QList<FieldDef> dataset_fields() {
    QList<FieldDef> f = {numeric_field("SAMPLE", 10), typed_field("DATETIME", FieldType::DateTime)};
    for (int c = 1; c <= kChannels; ++c)
        f.append(numeric_field("CH" + QByteArray::number(c) + "PNT", 12, 3));
    return f;
}

// Creates the table anew and fills it in batches. Creating and closing are part of what
// BM_dbf_append times, and a failure at any step ends the program.
void write_dbf() {
    Table t;
    if (!t.create(dbf_path(), dataset_fields())) qFatal("%s", qPrintable(t.error()));
    // One buffer serves all batches, so its allocation is paid once and not for each 1000 rows.
    std::vector<Value> batch(size_t(kBatch * kColumns));
    for (qint64 first = 0; first < rows(); first += kBatch) {
        // The last batch may be short: 2500 rows go as 1000, 1000 and 500. Only the first n *
        // kColumns values are passed on, which keeps the previous batch's leftovers out of the
        // table.
        const qint64 n = qMin<qint64>(kBatch, rows() - first);
        Value* v = batch.data();
        for (qint64 r = first; r < first + n; ++r) {
            *v++ = r + 1;
            *v++ = Value::from_msecs(kStartMsecs + r * 60000);
            for (int c = 0; c < kChannels; ++c)
                *v++ = reading(r, c);
        }
        if (!t.append_rows({}, std::span<const Value>(batch.data(), size_t(n * kColumns))))
            qFatal("%s", qPrintable(t.error()));
    }
    if (!t.close()) qFatal("%s", qPrintable(t.error()));
}

QString native_path() {
    return folder().filePath("native.dbf");
}

// `v` right-aligned in `length` characters with `decimals` decimals, as a careful hand-written
// writer formats it (correctly rounded; no "-0").
void native_number(char* out, int length, int decimals, double v) {
    // `decimals` must be 0 to 3, the powers listed here, and the text must fit in `length`, since
    // the padding is computed as length - n.
    static constexpr double kPowers[] = {1, 10, 100, 1000};
    char text[64];
    // The digits come out lowest first, so they are put in from the end of the buffer backwards,
    // and p ends on the first character without a reversal.
    char* end = text + sizeof text;
    char* p = end;
    const double scaled = std::fabs(v) * kPowers[decimals];
    const double whole = std::floor(scaled);
    // Below 1e15 the scaled value fits a quint64 and still has fraction bits. The multiplication
    // itself rounds, so a fraction within 0.001 of one half could fall on the wrong side; such
    // values go to std::to_chars, which works from the exact value.
    if (scaled < 1e15 && std::fabs(scaled - whole - 0.5) > 1e-3) {
        static const auto kPairs = [] {
            std::array<char, 200> pairs{};
            for (int i = 0; i < 100; ++i)
                pairs[size_t(2 * i)] = char('0' + i / 10),
                                 pairs[size_t(2 * i + 1)] = char('0' + i % 10);
            return pairs;
        }();
        // Rounds to the nearest whole number; the ties were sent to the other branch.
        quint64 n = quint64(whole) + (scaled - whole > 0.5);
        // The sign depends on the rounded number: -0.0004 with three decimals gives n = 0 and is
        // written 0.000.
        const bool negative = v < 0 && n != 0;
        int d = 0;
        // Two decimals at a time, then the odd one. For -49.967, n is 49967: "67" is written, then
        // "9", the point, "49" from the whole part and last the minus.
        for (; d + 2 <= decimals; d += 2, n /= 100)
            std::memcpy(p -= 2, &kPairs[2 * (n % 100)], 2);
        for (; d < decimals; ++d, n /= 10)
            *--p = char('0' + n % 10);
        if (decimals) *--p = '.';
        for (; n >= 100; n /= 100)
            std::memcpy(p -= 2, &kPairs[2 * (n % 100)], 2);
        // The last one or two digits. With n = 0 the else branch writes a single 0, so a value
        // below 1 gets its leading zero.
        if (n >= 10)
            std::memcpy(p -= 2, &kPairs[2 * n], 2);
        else
            *--p = char('0' + n);
        if (negative) *--p = '-';
    } else {
        p = text;
        end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr;
        // std::to_chars keeps the minus of a negative value that rounds to zero, so it is stepped
        // over, as in the branch above.
        if (*p == '-' && std::all_of(p + 1, end, [](char c) { return c == '0' || c == '.'; })) ++p;
    }
    const int n = int(end - p);
    std::memset(out, ' ', size_t(length - n));
    std::memcpy(out + length - n, p, size_t(n));
}

// The anchor: the same file written by hand; `header` is an empty table's header (without its
// end mark).
void native_append(QByteArray header) {
    const QByteArray final_path = native_path().toLocal8Bit();
    const QByteArray beside = final_path + ".new";
    std::FILE* f = std::fopen(beside.constData(), "wb");
    std::fwrite(header.constData(), 1, size_t(header.size()), f);
    std::fputc(0x1A, f);
    std::fflush(f);
    ::fdatasync(fileno(f));
    std::fclose(f);
    std::rename(beside.constData(), final_path.constData());
    // "r+b" keeps the contents. The seek to the end of the header makes the first record overwrite
    // the empty table's end mark.
    f = std::fopen(final_path.constData(), "r+b");
    std::fseek(f, header.size(), SEEK_SET);
    // The deletion mark, Sample, DateTime and the channels: 1 + 10 + 8 + 360 = 379 bytes.
    const size_t length = 1 + 10 + 8 + kChannels * 12;
    // The buffer holds a whole number of records, so no record is split between two writes and the
    // test for a full buffer can be an exact comparison.
    std::vector<char> out(length * 8192);
    size_t used = 0;
    for (qint64 r = 0; r < rows(); ++r) {
        char* record = out.data() + used;
        record[0] = ' ';
        native_number(record + 1, 10, 0, double(r + 1));
        const qint64 ms = kStartMsecs + r * 60000;
        // A DateTime is stored as two 32-bit numbers, the Julian day (2440588 is 1970-01-01) and
        // the milliseconds since midnight. Row 0 gives 19723 + 2440588 = 2460311 and 0, row 1 the
        // same day and 60000.
        const qint32 day = qint32(ms / 86400000 + 2440588), of_day = qint32(ms % 86400000);
        std::memcpy(record + 11, &day, 4);
        std::memcpy(record + 15, &of_day, 4);
        for (int c = 0; c < kChannels; ++c)
            native_number(record + 19 + 12 * c, 12, 3, reading(r, c));
        used += length;
        if (used == out.size()) {
            std::fwrite(out.data(), 1, used, f);
            used = 0;
        }
    }
    // There is room for the end mark because a full buffer was written out and emptied in the
    // loop.
    out[used++] = 0x1A;
    std::fwrite(out.data(), 1, used, f);
    const quint32 count = quint32(rows());
    // The record count stands in bytes 4 to 7 of a DBF header. `header` is this function's own
    // copy, so the caller's stays as it was for the next run.
    std::memcpy(header.data() + 4, &count, 4);
    std::fseek(f, 0, SEEK_SET);
    std::fwrite(header.constData(), 1, size_t(header.size()), f);
    std::fclose(f);
}

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_dbf_append(benchmark::State& state) {
    {
        // The scope closes the empty table before its bytes are read as the header.
        Table empty;
        if (!empty.create(folder().filePath("empty.dbf"), dataset_fields())) std::abort();
    }
    QByteArray header = file_bytes(folder().filePath("empty.dbf"));
    header.chop(1); // the end mark
    auto anchor = [&] { native_append(header); };
    auto ours = [&] { write_dbf(); };
    // One untimed run of each side gives the two files to compare.
    anchor();
    ours();
    QByteArray a = file_bytes(native_path()), t = file_bytes(dbf_path());
    a.replace(1, 3, "\0\0\0", 3);
    t.replace(1, 3, "\0\0\0", 3);
    if (a != t) state.SkipWithError("the anchor does not write the engine's file");
    double anchor_total = 0, ours_total = 0;
    for (auto _ : state) {
        // The two sides alternate within an iteration, so a change in the machine's load touches
        // both. Only the engine's time is given to the benchmark as the iteration time.
        const double a = zelk::bench::seconds_of(anchor);
        anchor_total += a;
        auto [at, fresh] = seconds().try_emplace("native_append", a); // the best, as record()
        if (!fresh && a < at->second) at->second = a;
        const double s = zelk::bench::seconds_of(ours);
        ours_total += s;
        record(state, "dbf_append", s, QFileInfo(dbf_path()).size());
    }
    state.counters["anchor_ms"] = anchor_total / double(state.iterations()) * 1000.0;
    state.counters["ratio"] = ours_total / anchor_total;
}

void BM_dbf_read(benchmark::State& state) {
    // Writes the table if no earlier benchmark did, as when a filter selects only this one.
    if (!QFileInfo::exists(dbf_path())) write_dbf();
    settle(dbf_path());
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Table t;
        if (!t.open(dbf_path(), OpenMode::ReadOnly)) qFatal("%s", qPrintable(t.error()));
        double sum = 0;
        qint64 n = 0;
        t.scan([&](const RecordView& r) {
            // The timestamps are whole minutes, so the remainder is 0 and adds nothing to the sum,
            // but the DateTime must still be decoded to get it.
            sum += r.number(0) + double(r.value(1).msecs() % 1000);
            for (int c = 0; c < kChannels; ++c)
                sum += r.number(2 + c);
            ++n;
            return true;
        });
        benchmark::DoNotOptimize(sum);
        // A scan that ended early would look fast, so the count must match.
        if (n != rows()) qFatal("read %lld rows", n);
        record(state, "dbf_read", since(t0), QFileInfo(dbf_path()).size());
    }
}

// The xBase manner of the program's older code paths: skip and get, two fields a record.
void BM_dbf_skip_get(benchmark::State& state) {
    if (!QFileInfo::exists(dbf_path())) write_dbf();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Table t;
        if (!t.open(dbf_path(), OpenMode::ReadOnly)) qFatal("%s", qPrintable(t.error()));
        // The fields are looked up once, outside the loop, so the loop's time holds no search by
        // name.
        const int sample = t.field_index("Sample");
        const int channel = t.field_index("Ch1Pnt");
        double sum = 0;
        for (t.go_top(); !t.eof(); t.skip())
            sum += t.get(sample).number() + t.get(channel).number();
        benchmark::DoNotOptimize(sum);
        record(state, "dbf_skip_get", since(t0), QFileInfo(dbf_path()).size());
    }
}

// `want` is for calls whose success is not SQLITE_OK, such as the SQLITE_DONE of a finished
// INSERT.
void check(int rc, sqlite3* db, int want = SQLITE_OK) {
    if (rc != want) qFatal("sqlite: %s", sqlite3_errmsg(db));
}

void write_sqlite() {
    // The old file must go first, or CREATE TABLE would fail on the table already in it.
    std::remove(sqlite_path().c_str());
    sqlite3* db = nullptr;
    check(sqlite3_open(sqlite_path().c_str(), &db), db);
    // The setting belongs to the connection and cannot be changed inside a transaction, so it
    // comes before BEGIN.
    check(sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr), db);
    // Both statements grow in the same loop, so there are as many parameters as columns; the
    // closing bracket is added where each is used.
    std::string create = "CREATE TABLE data(sample INTEGER, datetime INTEGER";
    std::string insert = "INSERT INTO data VALUES(?,?";
    for (int c = 1; c <= kChannels; ++c) {
        create += ", ch" + std::to_string(c) + "pnt REAL";
        insert += ",?";
    }
    check(sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr), db);
    // One transaction holds all the rows. Without it each INSERT would be a transaction of its
    // own, and the figure would show mostly commits.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (qint64 r = 0; r < rows(); ++r) {
        // Parameters count from 1, so channel 0 is number 3; columns read back in BM_sqlite_read
        // count from 0.
        sqlite3_bind_int64(st, 1, r + 1);
        sqlite3_bind_int64(st, 2, kStartMsecs + r * 60000);
        for (int c = 0; c < kChannels; ++c)
            sqlite3_bind_double(st, 3 + c, reading(r, c));
        check(sqlite3_step(st), db, SQLITE_DONE);
        // A statement must be reset before it can be bound and stepped again.
        sqlite3_reset(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // The statement goes before the connection, since sqlite3_close refuses while one is still
    // open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_sqlite_insert(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        write_sqlite();
        record(state, "sqlite_insert", since(t0),
               QFileInfo(QString::fromStdString(sqlite_path())).size());
    }
}

void BM_sqlite_read(benchmark::State& state) {
    if (!QFileInfo::exists(QString::fromStdString(sqlite_path()))) write_sqlite();
    settle(QString::fromStdString(sqlite_path()));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(sqlite_path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT * FROM data", -1, &st, nullptr), db);
        double sum = 0;
        qint64 n = 0;
        // The loop ends on an error as well as at the last row; the count check after it tells the
        // two apart.
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += double(sqlite3_column_int64(st, 0)) + double(sqlite3_column_int64(st, 1) % 1000);
            for (int c = 0; c < kChannels; ++c)
                sum += sqlite3_column_double(st, 2 + c);
            ++n;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
        if (n != rows()) qFatal("read %lld rows", n);
        record(state, "sqlite_read", since(t0),
               QFileInfo(QString::fromStdString(sqlite_path())).size());
    }
}

// The same bytes as the table file, one record-sized buffered write or read at a time.
constexpr size_t kRecordBytes = 1 + 10 + 8 + kChannels * 12;

// The floor for an append: no formatting, header or end mark, just rows() records of 379 bytes.
void BM_plain_write(benchmark::State& state) {
    std::vector<char> bytes(kRecordBytes, ' ');
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::FILE* f = std::fopen(plain_path().c_str(), "wb");
        for (qint64 r = 0; r < rows(); ++r) {
            bytes[1] = char('0' + r % 10);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        }
        std::fclose(f);
        record(state, "plain_write", since(t0), qint64(kRecordBytes) * rows());
    }
}

// Reads the file BM_plain_write leaves and does not make it itself, so that benchmark must run
// before it in the same program run.
void BM_plain_read(benchmark::State& state) {
    std::vector<char> bytes(kRecordBytes);
    settle(QString::fromStdString(plain_path()));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::FILE* f = std::fopen(plain_path().c_str(), "rb");
        long sum = 0;
        // A short read ends the loop, which at a record's length happens at the end of the file.
        while (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size())
            sum += bytes[1];
        std::fclose(f);
        benchmark::DoNotOptimize(sum);
        record(state, "plain_read", since(t0), qint64(kRecordBytes) * rows());
    }
}

} // namespace

// Benchmarks run in the order they are registered, so each write stands before the reads of its
// file. Manual time keeps the anchor's share of the loop out of the reported time.
BENCHMARK(BM_dbf_append)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dbf_read)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dbf_skip_get)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite_insert)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sqlite_read)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plain_write)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plain_read)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
