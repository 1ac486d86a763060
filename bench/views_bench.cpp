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
constexpr int kReadings = 8;

// The application lives in main(), so that it outlives the dataset and its windows and goes
// before the statics: a static application torn down at exit finds its input devices gone.
struct BigDataset {
    bench::BenchApp started;

    BigDataset() {
        Registry reg = *registry();
        const qint64 rec = append_pair(reg);
        RegistryRecord record = reg.record();
        QByteArray modes(15, '\0'), probes(15, '\0');
        modes[0] = 15;
        probes[0] = 3;
        record.set_channel(1, "long", dbf::Value(QByteArray("Air Temp")));
        record.set_channel(1, "units", dbf::Value(QByteArray("C")));
        record.set_channel(1, "dp", dbf::Value(1));
        record.set_channel(1, "probe", dbf::Value(3));
        for (int c = 2; c <= 5; ++c) {
            modes[c - 1] = 1;
            probes[c - 1] = 30;
            record.set_channel(c, "long", dbf::Value("Level " + QByteArray::number(c)));
            record.set_channel(c, "units", dbf::Value(QByteArray("mm")));
            record.set_channel(c, "dp", dbf::Value(2));
            record.set_channel(c, "probe", dbf::Value(30));
        }
        reg.master.replace("filename", dbf::Value(QByteArray("Two million")));
        reg.master.replace("modes", dbf::Value(modes));
        reg.master.replace("probes", dbf::Value(probes));
        reg.master.replace("logtype", dbf::Value(60));
        reg.master.replace("period", dbf::Value(60));
        make_only_active(reg, rec);
        if (!newtable("Two million")) std::abort();
        setactive();
        dbf::Table& active = *shared_tables()->table("active");
        const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        constexpr qint64 kChunk = 100'000;
        std::vector<dbf::Value> values;
        for (qint64 first = 1; first <= kSamples; first += kChunk) {
            values.clear();
            for (qint64 s = first; s < first + kChunk && s <= kSamples; ++s) {
                values.emplace_back(s);
                values.emplace_back(start.addSecs(s * 60));
                for (int k = 0; k < kReadings; ++k)
                    values.emplace_back(int(s % 4096));
                for (int k = 0; k < kReadings; ++k)
                    values.emplace_back(s % 1000 == 7
                                            ? kNoDataValue
                                            : 20.0 + 10.0 * std::sin(double(s + k) / 500.0));
            }
            if (!active.append_rows({}, values)) std::abort();
        }
        active.flush();
    }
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
