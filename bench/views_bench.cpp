// A dataset view over a dataset of 2,000,000 samples with 8 readings (a type 60 logger's
// channel 1 as point, average, maximum and minimum, channels 2-5 as points), built through the
// dataset store in the `active` layout:
//
// - BM_OpenViewFirstPage: DatasetView::open (the copy of `active` into the temp folder, the
//   properties) and the first 40 rows of every column worked out as the values grid shows them.
//   Its anchor: the same table file copied by hand (1 MiB pieces, the copy written beside and
//   renamed as the engine writes whole files) and the first 40 rows' cells formatted from the
//   record bytes.
// - BM_OpenViewWindow: the whole window in layout 1 (identity bar, values grid) opened offscreen
//   and its first page rendered. Its anchor: the same copy and cells, drawn as 40 lines of text
//   with QPainter into an image of the window's size.
// - BM_StatisticsAll: the 23 statistics of all 8 columns over the whole set, written to the
//   statistics table; BM_StatisticsBlock the same over a block of 1,000,000 samples,
//   BM_StatisticsSmallBlock over a block of 100. Their anchor, run in turn with them: a one-pass
//   loop in plain C++ over the same table file (the view's copy), its header read for the field
//   offsets, the records read in 1 MiB pieces, the sample number and the 8 doubles taken from
//   the record bytes, with the same figures (counts, extremes, sum, above and below the limits,
//   and the mean and variance merged a block of 256 values at a time). Counters: anchor_ms,
//   ratio.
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
#include "native_dbf.h"
#include "paired.h"
#include "platform/dbf/table.h"
#include "views/layouts/view_openers_ui.h"
#include "views/statistics_table.h"
#include "views/values_model.h"
#include "views/view_data.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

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

// The anchor of opening a view: the dataset's table copied by hand, the first 40 rows' cells
// (sample, date-time, the 8 values with their decimals) formatted from the copy's bytes.
QStringList native_open(const QString& table, const QString& copy) {
    std::FILE* in = std::fopen(table.toLocal8Bit().constData(), "rb");
    const QByteArray beside = (copy + ".new").toLocal8Bit();
    std::FILE* out = std::fopen(beside.constData(), "wb");
    std::vector<char> chunk(1 << 20);
    for (size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;)
        std::fwrite(chunk.data(), 1, n, out);
    std::fflush(out);
    ::fdatasync(fileno(out));
    std::fclose(out);
    std::fclose(in);
    std::rename(beside.constData(), copy.toLocal8Bit().constData());
    std::FILE* f = std::fopen(copy.toLocal8Bit().constData(), "rb");
    const bench::NativeLayout l = bench::read_native_layout(f);
    std::vector<unsigned char> records(size_t(l.record_length) * 40);
    if (std::fread(records.data(), l.record_length, 40, f) != 40) std::abort();
    std::fclose(f);
    QStringList lines;
    for (int r = 0; r < 40; ++r) {
        const unsigned char* record = records.data() + r * l.record_length;
        qint32 sample, day, ms;
        std::memcpy(&sample, record + l.offset[0], 4);
        std::memcpy(&day, record + l.offset[1], 4);
        std::memcpy(&ms, record + l.offset[1] + 4, 4);
        QString line = QString::number(sample) + ' ' +
                       QDateTime::fromMSecsSinceEpoch((qint64(day) - 2440588) * 86400000 + ms,
                                                      QTimeZone::utc())
                           .toString(u"dd/MM/yyyy hh:mm:ss");
        for (int k = 0; k < bench::kBenchReadings; ++k) {
            double v;
            std::memcpy(&v, record + l.offset[size_t(2 + bench::kBenchReadings + k)], 8);
            line += ' ' + QString::number(v, 'f', k < 4 ? 1 : 2);
        }
        lines << line;
    }
    return lines;
}

void BM_OpenViewFirstPage(benchmark::State& state) {
    dataset();
    const QString table = shared_tables()->table("active")->path();
    const QString copy = app().publics.folder_temp + "anchor_view.dbf";
    double anchor_total = 0, ours_total = 0;
    for (auto _ : state) {
        anchor_total +=
            bench::seconds_of([&] { benchmark::DoNotOptimize(native_open(table, copy)); });
        std::unique_ptr<DatasetView> v;
        const double s = bench::seconds_of([&] {
            v = DatasetView::open(1, 1);
            if (!v) std::abort();
            ValuesModel m(*v);
            qsizetype chars = 0;
            for (int r = 0; r < 40; ++r)
                for (int c = 0; c < m.columnCount(); ++c)
                    chars += m.data(m.index(r, c)).toString().size();
            benchmark::DoNotOptimize(chars);
        });
        ours_total += s;
        state.SetIterationTime(s);
        v->discard();
    }
    state.counters["anchor_ms"] = anchor_total / double(state.iterations()) * 1000.0;
    state.counters["ratio"] = ours_total / anchor_total;
    state.counters["rows"] = double(kSamples);
}
BENCHMARK(BM_OpenViewFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_OpenViewWindow(benchmark::State& state) {
    dataset();
    const QString table = shared_tables()->table("active")->path();
    const QString copy = app().publics.folder_temp + "anchor_view.dbf";
    double anchor_total = 0, ours_total = 0;
    QSize size(1000, 700);
    for (auto _ : state) {
        anchor_total += bench::seconds_of([&] {
            const QStringList lines = native_open(table, copy);
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            for (int r = 0; r < lines.size(); ++r)
                p.drawText(4, 20 + 16 * r, lines[r]);
            p.end();
            benchmark::DoNotOptimize(image.constBits());
        });
        QWidget* w = nullptr;
        const double s = bench::seconds_of([&] {
            w = qobject_cast<QWidget*>(open_view(1, 1, "1", 1));
            if (!w) std::abort();
            QApplication::processEvents();
            benchmark::DoNotOptimize(w->grab());
        });
        size = w->size();
        ours_total += s;
        state.SetIterationTime(s);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["anchor_ms"] = anchor_total / double(state.iterations()) * 1000.0;
    state.counters["ratio"] = ours_total / anchor_total;
}
BENCHMARK(BM_OpenViewWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The anchor's figures of one column.
struct NativeFigures {
    qint64 considered = 0, valid = 0, above = 0, below = 0;
    double sum = 0, maximum = 0, minimum = 0, mean = 0, m2 = 0;
    std::array<double, 256> block{};
    int in_block = 0;
    double upper = 0, lower = 0;

    void merge() {
        if (in_block == 0) return;
        double s = 0, hi = block[0], lo = block[0];
        for (int i = 0; i < in_block; ++i) {
            s += block[size_t(i)];
            hi = std::max(hi, block[size_t(i)]);
            lo = std::min(lo, block[size_t(i)]);
            above += block[size_t(i)] > upper;
            below += block[size_t(i)] < lower;
        }
        const double m = s / in_block;
        double d2 = 0;
        for (int i = 0; i < in_block; ++i)
            d2 += (block[size_t(i)] - m) * (block[size_t(i)] - m);
        if (valid == 0) {
            maximum = hi, minimum = lo, mean = m, m2 = d2;
        } else {
            maximum = std::max(maximum, hi), minimum = std::min(minimum, lo);
            const double n = double(valid + in_block), delta = m - mean;
            mean += delta * (in_block / n);
            m2 += d2 + delta * delta * (double(valid) * in_block / n);
        }
        valid += in_block;
        sum += s;
        in_block = 0;
    }
    void add(double v) {
        ++considered;
        if (v != v || v == -999999999.0) return;
        block[size_t(in_block++)] = v;
        if (in_block == 256) merge();
    }
};

// The anchor: the table file read and summed by hand. `fields` are 0-based positions.
std::vector<NativeFigures> native_statistics(const QString& path, const std::vector<int>& fields,
                                             const std::vector<double>& upper,
                                             const std::vector<double>& lower, qint64 first,
                                             qint64 last) {
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "rb");
    const bench::NativeLayout l = bench::read_native_layout(f);
    const quint32 count = l.count;
    const quint16 header_length = l.header_length, record_length = l.record_length;
    const std::vector<int>& offset = l.offset;
    std::vector<NativeFigures> figures(fields.size());
    for (size_t k = 0; k < fields.size(); ++k)
        figures[k].upper = upper[k], figures[k].lower = lower[k];
    const bool ranged = last > first;
    // The rows are in sample order: a block's first row is found by halving.
    quint32 from = 0;
    if (ranged) {
        quint32 after = count;
        while (from < after) {
            const quint32 mid = from + (after - from) / 2;
            qint32 sample = 0;
            std::fseek(f, long(header_length + qint64(mid) * record_length + offset[0]), SEEK_SET);
            if (std::fread(&sample, 4, 1, f) != 1) std::abort();
            if (sample < first)
                from = mid + 1;
            else
                after = mid;
        }
    }
    std::fseek(f, long(header_length + qint64(from) * record_length), SEEK_SET);
    std::vector<unsigned char> chunk(size_t(record_length) * ((1 << 20) / record_length));
    bool past = false;
    for (quint32 done = from; done < count && !past;) {
        const size_t want = std::min<size_t>(chunk.size() / record_length, count - done);
        if (std::fread(chunk.data(), record_length, want, f) != want) std::abort();
        for (size_t r = 0; r < want; ++r) {
            const unsigned char* record = chunk.data() + r * record_length;
            if (record[0] == '*') continue;
            if (ranged) {
                qint32 sample;
                std::memcpy(&sample, record + offset[0], 4);
                if (sample > last) {
                    past = true;
                    break;
                }
                if (sample < first) continue;
            }
            for (size_t k = 0; k < fields.size(); ++k) {
                double v;
                std::memcpy(&v, record + offset[size_t(fields[k])], 8);
                figures[k].add(v);
            }
        }
        done += quint32(want);
    }
    std::fclose(f);
    for (NativeFigures& figure : figures)
        figure.merge();
    return figures;
}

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
    Tables* tables = shared_tables();
    std::vector<int> fields;
    std::vector<double> upper, lower;
    for (const ViewReading& r : v->props().readings) {
        const StatisticsColumn c =
            statistics_column(r, tables->table("probes"), tables->table("quanity"));
        fields.push_back(r.fieldnumber - 1);
        upper.push_back(c.upper_limit);
        lower.push_back(c.lower_limit);
    }
    const QString path = v->copy()->path();
    v->copy()->flush();
    std::vector<NativeFigures> native;
    auto anchor = [&] {
        native = native_statistics(path, fields, upper, lower, block_first, block_last);
    };
    auto ours = [&] {
        ViewStatistics stats(*v);
        if (!stats.update()) std::abort();
        benchmark::DoNotOptimize(stats.sheet().cells.size());
    };
    bench::paired(state, anchor, ours);
    // The same work: the anchor found the figures the table shows.
    dbf::Table* copy = v->copy();
    QList<int> columns(fields.begin(), fields.end());
    const SampleRange range =
        block_last > block_first ? SampleRange{false, block_first, block_last} : SampleRange{};
    const std::vector<ColumnStatistics> figures =
        table_statistics(*copy, columns, upper, lower, range);
    for (size_t k = 0; k < fields.size(); ++k)
        if (figures[k].valid != native[k].valid || figures[k].above != native[k].above ||
            figures[k].considered != native[k].considered)
            state.SkipWithError("the anchor's figures differ");
    v->discard();
}

void BM_StatisticsAll(benchmark::State& state) {
    statistics(state, 0, 0);
}
BENCHMARK(BM_StatisticsAll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_StatisticsBlock(benchmark::State& state) {
    statistics(state, 500'001, 1'500'000);
}
BENCHMARK(BM_StatisticsBlock)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_StatisticsSmallBlock(benchmark::State& state) {
    statistics(state, 1'234'501, 1'234'600);
}
BENCHMARK(BM_StatisticsSmallBlock)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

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
