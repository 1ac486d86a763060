// The download's two costs: decoding a full memory into the dataset table, and fetching pages
// from the simulated logger over loopback TCP against the time the bytes need on the wire.
//
// - BM_DecodeFullMemory: a 2 MiB logger of the newest generation (ring pages 16-8191, 8176
//   pages), four two-byte channels with two equations each (channel 2 compensated by channel
//   1): 261632 samples, 1046528 readings, decoded by ProcessData into a DBF table. Its anchor,
//   run in turn with it on the same pages: the same decode written by hand in C++ (the two
//   equations as C++ expressions, the no-data rule, the compensation input) putting each row
//   straight into a record buffer and the records through one buffered file into a DBF file of
//   the same layout; the benchmark checks once that the anchor's file holds the same bytes as
//   the dataset table. Counters: anchor_ms, ratio (ProcessData over the anchor).
// - BM_FetchPagesOverTcp/<baud>: the 125 ring pages of a memory code 3 logger fetched in
//   ten-page blocks from a simulated logger whose answers leave at <baud> (8N1: ten bits a
//   byte). Its anchor is the line itself: the time the logger's bytes need at that speed.
//   Counters: ms_per_page (measured), wire_ms_per_page (the anchor), ratio (measured / wire)
//   and overhead (ratio - 1). The program's own request bytes are not paced; they are 6 of
//   the 2572 bytes a block puts on the wire.
//
// Needs the shipped tables: run with ZELK7_PROGRAM_DIR pointing at the build's bin folder (by
// default the bin folder beside the bench folder).
#include "app/app.h"
#include "app/publics.h"
#include "app/tables.h"
#include "link/download.h"
#include "link/link_context.h"
#include "link/sample_decoding.h"
#include "link/tcp_socket.h"
#include "link/transport_switch.h"
#include "paired.h"
#include "platform/clock.h"
#include "platform/dbf/table.h"
#include "sim_logger.h"
#include "sim_tcp_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

using namespace zelk;

namespace {

QString program_dir() {
    const QByteArray env = qgetenv("ZELK7_PROGRAM_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env) + "/";
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) +
           "/../bin/";
}

QCoreApplication& qt() {
    static int argc = 1;
    static char name[] = "download_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// An App with the shared tables the download reads, over a temporary data root.
struct DownloadSetup {
    QTemporaryDir root;
    std::unique_ptr<App> app;
    Tables* tables = nullptr;

    DownloadSetup() {
        qt();
        app = std::make_unique<App>(AppPaths::under(root.path(), program_dir()),
                                    std::make_unique<SystemClock>());
        auto t = std::make_unique<Tables>();
        tables = t.get();
        app->set_tables(std::move(t));
        const QString system = program_dir() + "templates/system/";
        for (const char* name : {"master", "submaster", "options"})
            copy_structure(system + name + ".dbf", name);
        copy_structure(program_dir() + "probes.dbf", "probes");
        open_shipped(program_dir() + "logtype.dbf", "logtype");
        table("options").append_blank();
        table("options").replace("baudrate1", 5);
        table("master").append_blank();
        table("submaster").append_blank();
        dbf::Table& probes = table("probes");
        for (int code = 0; code <= 2; ++code) {
            probes.append_blank();
            probes.replace("idnumber", code);
        }
        probes.go(2);
        probes.replace("firsteq", "x*cg-co+a/1000");
        probes.replace("secondeq", "(x/65535)*125-40");
    }
    ~DownloadSetup() {
        app->transport.reset();
        tables->close_all();
    }

    dbf::Table& table(const char* alias) { return *tables->table(alias); }
    void set(const char* name, const dbf::Value& v) { table("master").replace(name, v); }

    void copy_structure(const QString& from, const char* alias) {
        dbf::Table shipped;
        if (!shipped.open(from, dbf::OpenMode::ReadOnly)) {
            fprintf(stderr, "cannot open %s: set ZELK7_PROGRAM_DIR\n", qPrintable(from));
            std::exit(1);
        }
        const QString path = root.path() + "/" + alias + ".dbf";
        shipped.copy_structure(path);
        tables->open(alias, path);
    }
    void open_shipped(const QString& path, const char* alias) {
        if (!tables->open(alias, path, dbf::OpenMode::ReadOnly)) {
            fprintf(stderr, "cannot open %s: set ZELK7_PROGRAM_DIR\n", qPrintable(path));
            std::exit(1);
        }
    }
    // The dataset table of `readings` two-byte point readings, open as `active`.
    void make_active(int readings) {
        QList<dbf::FieldDef> fields = {dbf::typed_field("Sample", dbf::FieldType::Integer),
                                       dbf::typed_field("DateTime", dbf::FieldType::DateTime)};
        for (int n = 1; n <= readings; ++n)
            fields << dbf::typed_field("Ch" + QByteArray::number(n) + "Pnt",
                                       dbf::FieldType::Integer);
        for (int n = 1; n <= readings; ++n)
            fields << dbf::FieldDef{"Si" + QByteArray::number(n) + "Pnt", dbf::FieldType::Double, 0,
                                    6};
        const QString path = root.path() + "/Connected Logger.dbf";
        {
            dbf::Table t;
            t.create(path, fields);
        }
        tables->open("active", path);
    }
};

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The anchor: the memory decoded as hand-written C++ would, each row put straight into a DBF
// record (Sample I, DateTime T, four raw I, four converted B) and the records written through
// one buffered file after `header` (the dataset table's header), with the record count set.
void native_decode(const std::vector<QByteArray>& raw_data, qint64 first_page, qint64 pages,
                   qint64 base_msecs, QByteArray header, const QString& path) {
    constexpr int kReadings = 4;
    constexpr qint64 kMsecsPerDay = 86400000, kJulianDay1970 = 2440588;
    const qint64 samples = pages * 256 / (2 * kReadings);
    const int length = 1 + 4 + 8 + kReadings * (4 + 8);
    const quint32 count = quint32(samples);
    std::memcpy(header.data() + 4, &count, 4); // little-endian, as the machine is
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    std::fwrite(header.constData(), 1, size_t(header.size()), f);
    std::vector<char> out(size_t(length) * 4096);
    size_t used = 0;
    const double cg = 1.0, co = 0.0, sg = 1.0, so = 0.0;
    double comp[kReadings] = {0, 0, 0, 0};
    for (qint64 n = 1; n <= samples; ++n) {
        const qint64 at = (n - 1) * 2 * kReadings;
        const auto* q = reinterpret_cast<const unsigned char*>(
                            raw_data[size_t(first_page - 1 + at / 256)].constData()) +
                        at % 256;
        char* r = out.data() + used;
        *r = ' ';
        const qint32 sample = qint32(n);
        std::memcpy(r + 1, &sample, 4);
        const qint64 ms = base_msecs + 60000 * (n - 1);
        const qint32 day = qint32(ms / kMsecsPerDay + kJulianDay1970);
        const qint32 of_day = qint32(ms % kMsecsPerDay);
        std::memcpy(r + 5, &day, 4);
        std::memcpy(r + 9, &of_day, 4);
        for (int k = 0; k < kReadings; ++k) {
            const qint32 count = qint32(q[2 * k]) + 256 * qint32(q[2 * k + 1]);
            double si = -999999999.0;
            if (count != 65535) {
                const double a = k == 1 ? comp[0] : 0.0;
                double x = double(count) * cg - co + a / 1000;
                x = (x / 65535) * 125 - 40;
                comp[k] = x;
                si = x * sg + so;
            }
            std::memcpy(r + 13 + 4 * k, &count, 4);
            std::memcpy(r + 13 + 4 * kReadings + 8 * k, &si, 8);
        }
        used += size_t(length);
        if (used == out.size()) {
            std::fwrite(out.data(), 1, used, f);
            used = 0;
        }
    }
    out[used++] = 0x1A;
    std::fwrite(out.data(), 1, used, f);
    std::fclose(f);
}

void BM_DecodeFullMemory(benchmark::State& state) {
    DownloadSetup s;
    s.set("logtype", 80); // the newest generation: 16 set-up pages
    s.set("memsize", 130);
    s.set("modes", QByteArray(4, '\x81'));
    s.set("probes", QByteArray(4, '\x01'));
    s.set("lastprog", QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    s.set("period", 60);
    for (int n = 1; n <= 4; ++n) {
        s.set(("ch" + QByteArray::number(n) + "calgain").constData(), 1.0);
        s.set(("ch" + QByteArray::number(n) + "sclgain").constData(), 1.0);
    }
    s.set("ch2comp1", 1);
    s.make_active(4);

    Publics& p = s.app->publics;
    QRandomGenerator random(7);
    const qint64 first_page = 16, pages = 8176, samples = pages * 256 / 8;
    p.adownloadpages.clear();
    for (qint64 page = first_page; page < first_page + pages; ++page) {
        QByteArray bytes(256, '\0');
        for (char& b : bytes)
            b = char(random.bounded(256));
        p.raw_data[size_t(page - 1)] = bytes;
        p.adownloadpages.push_back(page);
    }
    dbf::Table& active = s.table("active");
    const QString table_path = active.path();
    const QString anchor_path = s.root.path() + "/anchor.dbf";
    const QByteArray empty = file_bytes(table_path);
    const QByteArray header = empty.left(empty.size() - 1); // without the end mark
    const qint64 base = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    auto anchor = [&] { native_decode(p.raw_data, first_page, pages, base, header, anchor_path); };
    auto ours = [&] {
        if (!ProcessData(1, samples)) state.SkipWithError(p.errormessage.constData());
    };
    // The same work: the anchor's file is the table's, byte for byte (the date of the last
    // update aside).
    anchor();
    ours();
    QByteArray a = file_bytes(anchor_path), t = file_bytes(table_path);
    a.replace(1, 3, "\0\0\0", 3);
    t.replace(1, 3, "\0\0\0", 3);
    if (a != t) state.SkipWithError("the anchor does not write what the decode stores");
    bench::paired(state, anchor, ours);
    state.counters["samples"] = double(samples);
    state.counters["readings"] = double(samples * 4);
    state.counters["rows"] = double(active.reccount());
}
BENCHMARK(BM_DecodeFullMemory)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The simulated logger behind a loopback port whose answers leave at a line speed: each byte
// is due one byte time after the one before it, as a UART sends them.
class PacedTcpServer : public sim::SimTcpServer {
  public:
    PacedTcpServer(sim::SimLogger& logger, double bytes_per_second)
        : SimTcpServer(logger), byte_ns_(1e9 / bytes_per_second) {
        clock_.start();
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, this, [this] { release(); });
        tick_.start();
    }

  protected:
    void write_out(const QByteArray& bytes) override {
        double due = std::max(double(clock_.nsecsElapsed()), free_ns_);
        for (char c : bytes) {
            due += byte_ns_;
            queue_.push_back({c, due});
        }
        free_ns_ = due;
    }

  private:
    void release() {
        const double now = double(clock_.nsecsElapsed());
        QByteArray out;
        while (!queue_.empty() && queue_.front().due <= now) {
            out += queue_.front().byte;
            queue_.pop_front();
        }
        if (!out.isEmpty()) SimTcpServer::write_out(out);
    }

    struct Due {
        char byte;
        double due;
    };
    double byte_ns_;
    double free_ns_ = 0;
    QElapsedTimer clock_;
    QTimer tick_;
    std::deque<Due> queue_;
};

void BM_FetchPagesOverTcp(benchmark::State& state) {
    const double baud = double(state.range(0));
    const double bytes_per_second = baud / 10.0;
    DownloadSetup s;
    s.set("logtype", 60);
    s.set("memsize", 3);
    s.set("modes", QByteArray(1, '\x81'));
    s.set("probes", QByteArray(1, '\x01'));

    sim::SimLogger logger(60);
    logger.set_memory_pages(128);
    for (int page = 3; page <= 127; ++page)
        logger.set_page(page, QByteArray(256, char(page)));
    PacedTcpServer server(logger, bytes_per_second);
    server.listen(0);
    Publics& p = s.app->publics;
    p.tcp_hostname = "127.0.0.1";
    p.tcp_remoteport = server.port();
    TcpSocketControl& tcp = link_context().tcp();
    tcp.tcp_setup();
    tcp.connect_to_logger();
    QElapsedTimer wait;
    wait.start();
    while (!(tcp.is_connected() && server.has_client()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    use_transport(TransportKind::Tcp);

    p.adownloadpages.clear();
    for (qint64 page = 3; page <= 127; ++page)
        p.adownloadpages.push_back(page);
    double measured_ms = 0, wire_ms = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        logger.clear_wire_log();
        QElapsedTimer t;
        t.start();
        if (!downloadgetblocks()) state.SkipWithError(p.errormessage.constData());
        measured_ms += double(t.nsecsElapsed()) / 1e6;
        wire_ms += double(logger.wire_log().sent().size()) / bytes_per_second * 1000.0;
        ++runs;
    }
    const double pages = double(p.adownloadpages.size()) * double(runs);
    state.counters["ms_per_page"] = measured_ms / pages;
    state.counters["wire_ms_per_page"] = wire_ms / pages;
    state.counters["ratio"] = measured_ms / wire_ms;
    state.counters["overhead"] = measured_ms / wire_ms - 1.0;
}
BENCHMARK(BM_FetchPagesOverTcp)
    ->Arg(115200)
    ->Arg(460800)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

} // namespace
