// A dataset view over a dataset of 2,000,000 samples with 8 readings (a type 60 logger's
// channel 1 as point, average, maximum and minimum, channels 2-5 as points), built through the
// dataset store in the `active` layout:
//
// - BM_OpenViewFirstPage: DatasetView::open (the copy of `active` into the temp folder, the
//   properties) and the first 40 rows of every column worked out as the values grid shows them.
// - BM_OpenViewWindow: the whole window in layout 1 (identity bar, values grid) opened offscreen
//   and its first page rendered.
// - BM_StatisticsAll: the 23 statistics of all 8 columns over the whole set, written to the
//   statistics table; BM_StatisticsBlock the same over a block of 1,000,000 samples,
//   BM_StatisticsSmallBlock over a block of 100.
//
// Needs the shipped tables: run with ZELK7_PROGRAM_DIR pointing at the build's bin folder (by
// default the bin folder beside the bench folder). The dataset (about 220 MB) is made once in a
// temporary folder.
#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "bench_app.h"
#include "bench_dataset.h"
#include "datasets/registry.h"
#include "platform/dbf/table.h"
#include "views/layouts/view_openers_ui.h"
#include "views/statistics_table.h"
#include "views/values_model.h"
#include "views/view_data.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace zelk;

namespace {

constexpr qint64 kSamples = 2'000'000;

// The application lives in main(), so that it outlives the dataset and its windows and goes
// before the statics: a static application torn down at exit finds its input devices gone.
struct BigDataset {
    bench::BenchApp started;

    BigDataset() { bench::make_bench_dataset("Two million", kSamples); }
};

std::unique_ptr<BigDataset>& dataset_slot() {
    static std::unique_ptr<BigDataset> d;
    return d;
}

BigDataset& dataset() {
    std::unique_ptr<BigDataset>& d = dataset_slot();
    if (!d) d = std::make_unique<BigDataset>();
    return *d;
}

void BM_OpenViewFirstPage(benchmark::State& state) {
    dataset();
    for (auto _ : state) {
        std::unique_ptr<DatasetView> v = DatasetView::open(1, 1);
        if (!v) std::abort();
        ValuesModel m(*v);
        qsizetype chars = 0;
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                chars += m.data(m.index(r, c)).toString().size();
        benchmark::DoNotOptimize(chars);
        state.PauseTiming();
        v->discard();
        v.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(kSamples);
}
BENCHMARK(BM_OpenViewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenViewWindow(benchmark::State& state) {
    dataset();
    for (auto _ : state) {
        auto* w = qobject_cast<QWidget*>(open_view(1, 1, "1", 1));
        if (!w) std::abort();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w->grab());
        state.PauseTiming();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenViewWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void statistics(benchmark::State& state, qint64 block_first, qint64 block_last) {
    dataset();
    std::unique_ptr<DatasetView> v = DatasetView::open(1, 2);
    if (!v) std::abort();
    if (block_last > block_first) {
        v->goto_sample(block_first);
        v->ViewStartBlock();
        v->goto_sample(block_last);
        v->ViewEndBlock();
    }
    for (auto _ : state) {
        ViewStatistics stats(*v);
        if (!stats.update()) std::abort();
        benchmark::DoNotOptimize(stats.sheet().cells.size());
    }
    v->discard();
}

void BM_StatisticsAll(benchmark::State& state) {
    statistics(state, 0, 0);
}
BENCHMARK(BM_StatisticsAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StatisticsBlock(benchmark::State& state) {
    statistics(state, 500'001, 1'500'000);
}
BENCHMARK(BM_StatisticsBlock)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StatisticsSmallBlock(benchmark::State& state) {
    statistics(state, 1'234'501, 1'234'600);
}
BENCHMARK(BM_StatisticsSmallBlock)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The dataset and its tables go while the application is still there.
    dataset_slot().reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
