// The graph's redraw over 2,000,000 samples on a plot box 1000 pixels wide (a panel 1157 wide),
// painted into an image:
//
// - BM_TraceReduced: the window's extremes, the trace reduced to the first, lowest, highest and
//   last point of each pixel column, and its painting; BM_TraceEveryPoint the same painted
//   through every point, for comparison. Both from columns in memory, every sample drawn (no
//   quick drawing). BM_TraceQuick: BM_TraceReduced with quick drawing, which passes over rows
//   but keeps each group's lowest and highest value.
// - BM_GraphRedrawSameWindow: the graph panel's full redraw (time labels, auto scale, value
//   labels, the trace) over a dataset view of a 2,000,000-sample dataset with the reading
//   shown, and the whole picture painted, the window unchanged, so its extremes are known from
//   the redraw before; BM_GraphRedrawCold the same over a window new each time (the whole set
//   and the set less its last sample in turn), its extremes worked out anew;
//   BM_GraphRedrawColdQuick that with quick drawing on, as shipped; BM_GraphRedrawZoomed the
//   same window again over a block of 100,000 samples. The columns are read from the view's
//   copy once, before timing. BM_GraphPan: "Pan Right 1/2 Screen" and back over a window of
//   1,800,000 samples, each a new window to scale and draw.
//
// Every benchmark runs its anchor in turn with it, on the same columns and box: the window's
// extremes, the trace reduced per pixel column and painted as one polyline into an image of
// the same size, written as plain C++ with QPainter would (native_trace.h). Counters:
// anchor_ms, ratio.
//
// Needs the shipped tables: run with ZELK7_PROGRAM_DIR pointing at the build's bin folder (by
// default the bin folder beside the bench folder). The dataset is made once in a temporary
// folder.
#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/tables.h"
#include "bench_app.h"
#include "datasets/registry.h"
#include "native_trace.h"
#include "paired.h"
#include "platform/dbf/table.h"
#include "views/graph/graph_view.h"
#include "views/statistics.h"
#include "views/view_data.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

using namespace zelk;

namespace {

constexpr qint64 kSamples = 2'000'000;
constexpr QSize kPanel(1157, 560); // a plot box 1000 pixels wide once laid out

QGuiApplication& qt() {
    static int argc = 1;
    static char name[] = "graph_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    return application;
}

// A noisy daily swing with a missing reading now and then.
double reading(qint64 s, std::mt19937& rng) {
    static std::normal_distribution<double> noise(0, 0.4);
    if (s % 9973 == 17) return kNoDataValue;
    return 20.0 + 8.0 * std::sin(double(s) / 720.0) + noise(rng);
}

struct Columns {
    std::vector<qint64> sample;
    std::vector<double> value;
    Columns() {
        std::mt19937 rng(11);
        sample.resize(size_t(kSamples));
        value.resize(size_t(kSamples));
        for (qint64 s = 1; s <= kSamples; ++s) {
            sample[size_t(s - 1)] = s;
            value[size_t(s - 1)] = reading(s, rng);
        }
    }
};

Columns& columns() {
    static Columns c;
    return c;
}

// The anchor over samples first .. last of the columns, into `image` in the box of `g`.
void native_redraw(QImage& image, const GraphGeometry& g, qint64 first, qint64 last) {
    const Columns& c = columns();
    const size_t from = size_t(std::max<qint64>(first, 1) - 1);
    const size_t to = size_t(std::min<qint64>(last, kSamples));
    const std::span<const double> values(c.value.data() + from, to - from);
    const bench::NativeExtremes e = bench::native_extremes(values);
    const QPolygon points = bench::native_trace(
        {c.sample.data() + from, to - from}, values,
        QRect(g.box_left, g.box_top, g.box_width, g.box_height), first, last, e.low, e.high);
    image.fill(Qt::white);
    QPainter p(&image);
    bench::native_paint(p, points, QColor(255, 0, 0));
}

void trace(benchmark::State& state, bool reduced, bool quick = false) {
    qt();
    const Columns& c = columns();
    const GraphGeometry g = graph_geometry(kPanel, false);
    QImage image(kPanel, QImage::Format_RGB32), anchor_image(kPanel, QImage::Format_RGB32);
    auto anchor = [&] { native_redraw(anchor_image, g, 1, kSamples); };
    bench::paired(state, anchor, [&] {
        const TraceRows rows{c.sample, c.value, 0, c.sample.size(),
                             quick_drawing_skip(quick, 1, kSamples)};
        const ValueExtremes e = window_extremes(rows, 1, kSamples);
        const ScaleBounds b = auto_scale(e.max, e.min);
        TraceMapping m{g.box_left, g.box_top, g.box_width, g.box_height, 1,
                       kSamples,   b.bottom,  b.top,       true};
        const TracePath path = reduced ? reduced_trace(rows, m) : every_point_trace(rows, m);
        image.fill(Qt::white);
        QPainter p(&image);
        paint_trace(p, path, QColor(255, 0, 0));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        state.counters["points"] = double(path.points.size());
    });
    state.counters["box_width"] = g.box_width;
}

void BM_TraceReduced(benchmark::State& state) {
    trace(state, true);
}
BENCHMARK(BM_TraceReduced)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TraceQuick(benchmark::State& state) {
    trace(state, true, true);
}
BENCHMARK(BM_TraceQuick)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TraceEveryPoint(benchmark::State& state) {
    trace(state, false);
}
BENCHMARK(BM_TraceEveryPoint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

struct BigDataset {
    // The Qt application comes first: the start-up's tables need it.
    bool qt_ready = (qt(), true);
    bench::BenchApp started;

    BigDataset() {
        Registry reg = *registry();
        const qint64 rec = append_pair(reg);
        RegistryRecord record = reg.record();
        QByteArray modes(15, '\0'), probes(15, '\0');
        modes[0] = 1;
        probes[0] = 3;
        record.set_channel(1, "long", dbf::Value(QByteArray("Air Temp")));
        record.set_channel(1, "short", dbf::Value(QByteArray("Air T")));
        record.set_channel(1, "units", dbf::Value(QByteArray("C")));
        record.set_channel(1, "dp", dbf::Value(1));
        record.set_channel(1, "probe", dbf::Value(3));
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
        const Columns& c = columns();
        constexpr qint64 kChunk = 100'000;
        std::vector<dbf::Value> values;
        for (qint64 first = 1; first <= kSamples; first += kChunk) {
            values.clear();
            for (qint64 s = first; s < first + kChunk && s <= kSamples; ++s) {
                values.emplace_back(s);
                values.emplace_back(start.addSecs(s * 60));
                values.emplace_back(0);
                values.emplace_back(c.value[size_t(s - 1)]);
            }
            if (!active.append_rows({}, values)) std::abort();
        }
        active.flush();
    }
};

BigDataset& dataset() {
    static BigDataset d;
    return d;
}

enum class Redraw { SameWindow, NewWindow, Pan };

void redraw(benchmark::State& state, qint64 block_first, qint64 block_last,
            Redraw mode = Redraw::SameWindow, bool quick = false) {
    dataset();
    set_option("graphhispd", quick);
    std::unique_ptr<DatasetView> v = DatasetView::open(1, 3);
    if (!v) std::abort();
    if (block_last > block_first) v->set_block_rows(block_first, block_last);
    GraphView graph(*v);
    graph.setup(kPanel);
    if (!graph.makelegend()) std::abort();
    graph.set_exists();
    graph.graphresize(kPanel);
    graph.resizelegend();
    graph.pushed(1); // reads the column once and draws it
    QImage image(kPanel, QImage::Format_RGB32), anchor_image(kPanel, QImage::Format_RGB32);
    const GraphGeometry geometry = graph_geometry(kPanel, false);
    bool right = true;
    auto anchor = [&] {
        native_redraw(anchor_image, geometry, graph.first_shown(), graph.last_shown());
    };
    bench::paired(state, anchor, [&] {
        if (mode == Redraw::Pan) {
            // A new window each time: the extremes, the scale and the trace all anew.
            graph.menureturn(right ? GraphCommand::PanRight1 : GraphCommand::PanLeft1);
        } else if (mode == Redraw::NewWindow) {
            v->set_block_rows(1, right ? kSamples : kSamples - 1);
            graph.update();
        } else {
            graph.update();
        }
        right = !right;
        image.fill(QColor(240, 240, 240));
        QPainter p(&image);
        paint_graph(p, graph.picture());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    });
    state.counters["points"] = double(graph.picture().traces.at(0).path.points.size());
    state.counters["samples"] = double(graph.last_shown() - graph.first_shown() + 1);
    v->discard();
    set_option("graphhispd", false);
}

void BM_GraphRedrawSameWindow(benchmark::State& state) {
    redraw(state, 0, 0);
}
BENCHMARK(BM_GraphRedrawSameWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GraphRedrawCold(benchmark::State& state) {
    redraw(state, 0, 0, Redraw::NewWindow);
}
BENCHMARK(BM_GraphRedrawCold)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GraphRedrawColdQuick(benchmark::State& state) {
    redraw(state, 0, 0, Redraw::NewWindow, true);
}
BENCHMARK(BM_GraphRedrawColdQuick)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GraphRedrawZoomed(benchmark::State& state) {
    redraw(state, 700'001, 800'000);
}
BENCHMARK(BM_GraphRedrawZoomed)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GraphPan(benchmark::State& state) {
    redraw(state, 1, 1'800'001, Redraw::Pan);
}
BENCHMARK(BM_GraphPan)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
