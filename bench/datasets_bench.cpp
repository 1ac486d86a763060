// Saving and reopening a large download: samples of 8 readings (channels 1 and 2 logging
// Point, Average, Maximum and Minimum), saved by saveas (the ".log" image, the registry copy
// with its own table and the Zelk7DS file) and reopened by open_dataset. BM_SaveDownload:
// 1,000,000 rows, or DATASETS_BENCH_ROWS; BM_OpenZelk7DS/N: N rows (100,000, 1,000,000 and
// 4,000,000), each over a run of its own. The program runs as it starts: the shipped tables
// in a temporary data root.
//
// Each runs its anchor in turn with it: the same files' bytes written by plain C++ as a careful
// program writes whole files (beside, synced, renamed): for the save, the ".log" image, the
// registry copy's table and the Zelk7DS file the save wrote; for the open, the Zelk7DS file
// read whole and the dataset table the open wrote. Formatting those bytes is left out, so the
// anchor is the files' floor. Counters: anchor_ms, ratio.
#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "datasets/connection.h"
#include "datasets/registry.h"
#include "datasets/save.h"
#include "datasets/zelk7ds_file.h"
#include "link/link_context.h"
#include "paired.h"
#include "platform/dbf/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace zelk;

qint64 save_rows() {
    static const qint64 n = qEnvironmentVariableIsSet("DATASETS_BENCH_ROWS")
                                ? qEnvironmentVariable("DATASETS_BENCH_ROWS").toLongLong()
                                : 1000000;
    return n;
}

// One program run over a temporary data root with a connected logger's download of rows().
class Run {
  public:
    explicit Run(qint64 rows) : rows_(rows) {
        app_ = std::make_unique<App>(AppPaths::under(root_.path(), ZELK_BENCH_PROGRAM_DIR));
        set_folder_paths(app_->publics);
        install_missing_tables();
        zelk_set();
        zelk_public();
        zelk_use();
        link_context().hooks.ConnectionMade = [this] {
            ConnectionMade();
            return app_->publics.sys_connected;
        };
        Registry reg = *registry();
        remove_named(reg, {kEmptyName});
        append_pair(reg);
        dbf::Table& m = reg.master;
        m.replace("filename", dbf::Value(QByteArray(kConnectedLogger)));
        m.replace("logtype", dbf::Value(60));
        m.replace("serialnum", dbf::Value(QByteArray("0001234")));
        m.replace("trips", dbf::Value(1));
        m.replace("memsize", dbf::Value(4));
        m.replace("period", dbf::Value(60));
        m.replace("probes", dbf::Value(QByteArray("\x01\x01", 2).leftJustified(15, '\0')));
        m.replace("modes", dbf::Value(QByteArray("\x8f\x0f", 2).leftJustified(15, '\0')));
        m.replace("lastprog", dbf::Value(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
        make_only_active(reg, m.recno());
        m.replace("live", dbf::Value(true));
        newtable();
        setactive();
        dbf::Table& active = *shared_tables()->table("active");
        constexpr qint64 kBatch = 10000;
        const qint64 t0 = QDateTime(QDate(2024, 1, 1), QTime(0, 1), Qt::UTC).toMSecsSinceEpoch();
        std::vector<dbf::Value> values;
        for (qint64 first = 1; first <= rows_; first += kBatch) {
            values.clear();
            for (qint64 n = first; n < first + kBatch && n <= rows_; ++n) {
                values.emplace_back(n);
                values.push_back(dbf::Value::from_msecs(t0 + 60000 * (n - 1)));
                for (int k = 0; k < 8; ++k)
                    values.emplace_back(qint64((n * 7 + k) % 4096));
                for (int k = 0; k < 8; ++k)
                    values.emplace_back(double((n * 13 + k) % 100000) * 0.01 - 400.0);
            }
            active.append_rows({}, values);
        }
        if (!active.flush() || active.count() != rows_)
            fprintf(stderr, "setup: %s\n", qPrintable(active.error()));
        QByteArray config(512, '\0');
        config[0] = 60;
        app_->publics.configstring = config;
        for (int p = 3; p < 8200; ++p)
            app_->publics.raw_data[size_t(p - 1)] = QByteArray(256, char(p));
    }
    ~Run() {
        shared_tables()->close_all();
        app_.reset();
    }
    // Removes the files of the saves, so that each save starts from the same state.
    void clear_saves() {
        for (const QString& folder : {app_->publics.folder_log, app_->publics.folder_data})
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + f);
        Registry reg = *registry();
        remove_named(reg, {"Zn-5_sn0001234_trip1"});
        for (const QString& f : QDir(app_->publics.folder_dbf).entryList(QDir::Files))
            if (!f.startsWith("Connected")) QFile::remove(app_->publics.folder_dbf + f);
        make_only_active(reg, find_named(reg.master, kConnectedLogger));
        setactive();
    }

    qint64 rows() const { return rows_; }

  private:
    qint64 rows_;
    QTemporaryDir root_;
    std::unique_ptr<App> app_;
};

std::unique_ptr<Run>& run_slot() {
    static std::unique_ptr<Run> r;
    return r;
}

// The run of `rows` rows; a run of another size goes first, with its files.
Run& run(qint64 rows) {
    std::unique_ptr<Run>& r = run_slot();
    if (!r || r->rows() != rows) {
        r.reset();
        r = std::make_unique<Run>(rows);
    }
    return *r;
}

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `bytes` to `path` beside and renamed, synced first.
void write_whole(const QString& path, const QByteArray& bytes) {
    const QByteArray beside = (path + ".new").toLocal8Bit();
    std::FILE* f = std::fopen(beside.constData(), "wb");
    for (qsizetype at = 0; at < bytes.size(); at += 1 << 20)
        std::fwrite(bytes.constData() + at, 1,
                    size_t(std::min<qsizetype>(1 << 20, bytes.size() - at)), f);
    std::fflush(f);
    ::fdatasync(fileno(f));
    std::fclose(f);
    std::rename(beside.constData(), path.toLocal8Bit().constData());
}

// The files in `folder` other than the ones named `keep` starts with.
QStringList new_files(const QString& folder, const char* keep = "\x01") {
    QStringList out;
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        if (!f.startsWith(QLatin1String(keep))) out << folder + f;
    return out;
}

void BM_SaveDownload(benchmark::State& state) {
    Run& r = run(save_rows());
    const Publics& p = app().publics;
    r.clear_saves();
    if (!saveas("DefaultFileName")) std::abort();
    // The files the save writes, and their bytes.
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QStringList& list :
         {new_files(p.folder_log), new_files(p.folder_data), new_files(p.folder_dbf, "Connected")})
        for (const QString& f : list)
            files.emplace_back(p.folder_temp + QFileInfo(f).fileName() + ".anchor", file_bytes(f));
    double anchor_total = 0, ours_total = 0;
    for (auto _ : state) {
        r.clear_saves();
        anchor_total += zelk::bench::seconds_of([&] {
            for (const auto& [path, bytes] : files)
                write_whole(path, bytes);
        });
        const double s = zelk::bench::seconds_of([&] {
            if (!saveas("DefaultFileName") || app().publics.errormessage != "Save Successful")
                state.SkipWithError(app().publics.errormessage.constData());
        });
        ours_total += s;
        state.SetIterationTime(s);
    }
    state.counters["anchor_ms"] = anchor_total / double(state.iterations()) * 1000.0;
    state.counters["ratio"] = ours_total / anchor_total;
    state.counters["rows"] = double(r.rows());
}
BENCHMARK(BM_SaveDownload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenZelk7DS(benchmark::State& state) {
    Run& r = run(state.range(0));
    r.clear_saves();
    saveas("DefaultFileName");
    const QString file = app().publics.full_data_file_name;
    QByteArray table_bytes;
    const QString anchor_table = app().publics.folder_temp + "opened.anchor";
    double anchor_total = 0, ours_total = 0;
    for (auto _ : state) {
        if (!table_bytes.isEmpty())
            anchor_total += zelk::bench::seconds_of([&] {
                benchmark::DoNotOptimize(file_bytes(file).size());
                write_whole(anchor_table, table_bytes);
            });
        bool done = false;
        const double s = zelk::bench::seconds_of([&] { done = open_dataset(file); });
        if (!done) {
            state.SkipWithError(app().publics.errormessage.constData());
            break;
        }
        if (table_bytes.isEmpty()) // the first open gives the anchor its bytes
            table_bytes = file_bytes(shared_tables()->table("active")->path());
        else
            ours_total += s;
        state.SetIterationTime(s);
        if (shared_tables()->table("active")->count() != r.rows()) {
            state.SkipWithError("the opened dataset lacks rows");
            break;
        }
        // Each open adds a dataset with its own table: drop it again.
        Registry reg = *registry();
        const qint64 opened = active_recno(reg.master);
        reg.go(opened);
        const QByteArray name = reg.master.get("filename").text().trimmed();
        make_only_active(reg, find_named(reg.master, kConnectedLogger));
        setactive();
        drop_pair(reg, opened);
        QFile::remove(existing_dataset_table(QString::fromLatin1(name)));
    }
    state.counters["anchor_ms"] = anchor_total / double(state.iterations() - 1) * 1000.0;
    state.counters["ratio"] = anchor_total > 0 ? ours_total / anchor_total : 0.0;
    state.counters["rows"] = double(r.rows());
}
BENCHMARK(BM_OpenZelk7DS)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    run_slot().reset(); // the program's tables close while the application is there
    return 0;
}
