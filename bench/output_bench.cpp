// Exports of a dataset of 1,000,000 samples with 8 readings (bench_dataset.h):
//
// - BM_SqliteCsv: the sqlite3 shell writing the same rows as CSV with a heading line
//   (`sqlite3 -csv -header db "SELECT * FROM t"`), the rows loaded beforehand, untimed, from our
//   own CSV into a table of INTEGER, TEXT and REAL columns. The yardstick.
// - BM_ExportCsv: the Export window's CSV button whole: the export table built from `active`,
//   then the file. Counter `ratio`: its time over the yardstick's, measured in the same run.
// - BM_WriteCsv: the CSV file alone, from the export table already built; `ratio` as above.
// - BM_ExportXlsx: the Excel 2007 button (MakeFullXls10), the workbook of the whole dataset.
//
// Needs the shipped tables (ZELK7_PROGRAM_DIR, by default the bin folder beside the bench
// folder) and /usr/bin/sqlite3.
#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "bench_app.h"
#include "bench_dataset.h"
#include "datasets/dataset_hooks.h"
#include "output/excel_workbook.h"
#include "output/export_actions.h"
#include "output/export_table.h"
#include "platform/dbf/table.h"
#include "platform/sheets/sheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace zelk;

namespace {

constexpr qint64 kSamples = 1'000'000;

QCoreApplication& qt() {
    static int argc = 1;
    static char name[] = "output_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

struct Million {
    bool qt_ready = (qt(), true);
    bench::BenchApp started;
    QString csv = started.app->publics.folder_export + "bench.csv";
    QString db = started.app->publics.folder_temp + "bench.sqlite";
    double sqlite_seconds = 0;

    Million() {
        bench::make_bench_dataset("One million", kSamples);
        dataset_hooks().choose_file = [this](const FileRequest&) { return csv; };
        // The yardstick's rows: our CSV loaded into typed columns.
        if (!run_export(ExportKind::Csv).written()) std::abort();
        QByteArray create = "CREATE TABLE t(Sample INTEGER, DateTime TEXT";
        for (int k = 1; k <= bench::kBenchReadings; ++k)
            create += ", v" + QByteArray::number(k) + " REAL";
        create += ");";
        QProcess load;
        load.start("/usr/bin/sqlite3",
                   {db, QString::fromLatin1(create), ".import --csv --skip 1 " + csv + " t"});
        if (!load.waitForFinished(600000) || load.exitCode() != 0) std::abort();
    }

    // The sqlite3 shell's CSV of the rows, in seconds.
    double sqlite_csv() const {
        QProcess p;
        p.setStandardOutputFile(started.app->publics.folder_temp + "sqlite.csv");
        QElapsedTimer t;
        t.start();
        p.start("/usr/bin/sqlite3", {"-batch", "-csv", "-header", db, "SELECT * FROM t;"});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) std::abort();
        return double(t.nsecsElapsed()) / 1e9;
    }
};

Million& million() {
    static Million m;
    return m;
}

void BM_SqliteCsv(benchmark::State& state) {
    Million& m = million();
    double total = 0;
    for (auto _ : state) {
        const double s = m.sqlite_csv();
        state.SetIterationTime(s);
        total += s;
    }
    m.sqlite_seconds = total / double(state.iterations());
    state.counters["rows"] = double(kSamples);
}
BENCHMARK(BM_SqliteCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void ratio_to_sqlite(benchmark::State& state, double seconds) {
    Million& m = million();
    if (m.sqlite_seconds == 0) m.sqlite_seconds = m.sqlite_csv();
    state.counters["ratio"] = seconds / m.sqlite_seconds;
}

void BM_ExportCsv(benchmark::State& state) {
    million();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!run_export(ExportKind::Csv).written()) std::abort();
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    ratio_to_sqlite(state, total / double(state.iterations()));
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_WriteCsv(benchmark::State& state) {
    Million& m = million();
    set_folder_dbf();
    const auto table = makeexport();
    if (!table) std::abort();
    dbf::Table t;
    if (!t.open(table->path, dbf::OpenMode::ReadOnly)) std::abort();
    close_export_table();
    double total = 0;
    for (auto _ : state) {
        TableRows rows(t);
        QElapsedTimer timer;
        timer.start();
        if (!sheets::write_sheet(sheets::SheetType::Csv, table->columns, rows, m.csv).ok)
            std::abort();
        const double s = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    set_folder_exe();
    ratio_to_sqlite(state, total / double(state.iterations()));
}
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExportXlsx(benchmark::State& state) {
    million();
    for (auto _ : state) {
        const ExportOutcome o = MakeFullXls10();
        if (!o.written() || o.rows_written != kSamples) std::abort();
        state.counters["MB"] = double(QFile(o.path).size()) / 1e6;
    }
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
