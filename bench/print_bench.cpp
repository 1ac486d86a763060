// Printed reports of large datasets (bench_dataset.h: 8 readings, one sample a minute), each
// written to a PDF file as "Print" sends it to a PDF printer:
//
// - BM_ValuesReportPdf: the values report (layout valuesreport1) of 100,000 samples with the
//   five first channels: valreport filled, the report made over the view's copy, every page
//   painted into the PDF. Counter `pages`.
// - BM_GraphPrintoutPdf: the graph printout of 2,000,000 samples with `readings` readings
//   drawn: the rows read from the view's copy (time and values), the traces reduced to the
//   box's 1/960-inch columns, the page painted into the PDF.
// - BM_GraphPrintoutRead/<readings>: the printout's rows read from the view's copy
//   (prepare_view_graph: the legend, the headings and the rows: sample, date-time and the drawn
//   readings). Its anchor, run in turn with it: a native read of the same columns from the same
//   file, the header read for the field offsets, the records in 1 MiB pieces, the three kinds
//   of field taken from the record bytes into the same arrays. Counters: anchor_ms, ratio.
// - BM_GraphPrintoutPaint: the same page painted from the printout already read, the PDF
//   written.
// - BM_GraphPrintoutTraces: of that, the traces' reduction alone.
// - BM_ScreenRedraw: the view graph's full redraw of the same 2,000,000 samples
//   in a new window (its extremes worked out anew) with one reading shown, painted into an
//   image, the column read beforehand.
//
// Each runs its anchor in turn with it on the same rows, plain C++ over Qt's painter: for the
// values report, the rows read natively from the same copy and each written as a line of text
// (sample, date-time, the five values rounded as the report rounds them) onto A4 pages of a
// QPdfWriter, as many lines a page as the report puts; for the graph figures, the columns read
// natively (not in the Paint and Traces figures, which start from rows read), each trace
// reduced per 1/960-inch column of the box to its first, lowest, highest and last value and
// drawn as one polyline (native_trace.h) onto a QPdfWriter page (an image for the redraw).
// Counters: anchor_ms, ratio.
//
// Needs the shipped tables: run with ZELK7_PROGRAM_DIR pointing at the build's bin folder (by
// default the bin folder beside the bench folder). The datasets are made once in a temporary
// folder.
#include "app/options_model.h"
#include "app/publics.h"
#include "bench_app.h"
#include "bench_dataset.h"
#include "native_dbf.h"
#include "native_trace.h"
#include "output/graph_listener.h"
#include "output/print_report.h"
#include "output/report_pages.h"
#include "paired.h"
#include "platform/dbf/number_text.h"
#include "platform/sheets/sheet.h"
#include "views/graph/graph_view.h"
#include "views/view_data.h"
#include "views/view_report.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace zelk;

namespace {

constexpr qint64 kReportSamples = 100'000;
constexpr qint64 kGraphSamples = 2'000'000;
constexpr QSize kPanel(1157, 560);

QGuiApplication& qt() {
    static int argc = 1;
    static char name[] = "print_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    return application;
}

// The toolbar's print button over a view: the report publics and the window's arguments.
PrintWindowArgs print_button(DatasetView& view) {
    QObject o;
    o.setProperty("tag", QByteArray(kViewFormTag));
    const QVariantMap m = view_property_map(view.props());
    for (auto it = m.begin(); it != m.end(); ++it)
        o.setProperty(it.key().toLatin1().constData(), it.value());
    const ViewReportInfo info = read_view_report(&o);
    fill_report_arrays(info, app().publics);
    return PrintWindowArgs::from(print_window_args(info));
}

struct Datasets {
    bool qt_ready = (qt(), true);
    bench::BenchApp started;
    std::unique_ptr<DatasetView> values, graph;
    std::unique_ptr<GraphView> graph_view;
    QString pdf = started.app->publics.folder_temp + "bench.pdf";

    Datasets() {
        bench::make_bench_dataset("Hundred thousand", kReportSamples);
        values = DatasetView::open(1, 1);
        bench::make_bench_dataset("Two million", kGraphSamples);
        graph = DatasetView::open(2, 3);
        if (!values || !graph) std::abort();
        graph_view = std::make_unique<GraphView>(*graph);
        graph_view->setup(kPanel);
        if (!graph_view->makelegend()) std::abort();
        graph_view->set_exists();
        graph_view->graphresize(kPanel);
        graph_view->resizelegend();
    }
    // Readings 1 .. n drawn, the others not.
    void draw(int n) {
        LegendTable& legend = graph_view->legend();
        for (int r = 1; r <= legend.count(); ++r)
            legend.set_draw(r, r <= n);
        legend.flush();
        graph_view->update();
    }
};

Datasets& datasets() {
    static Datasets d;
    return d;
}

// The anchor of the read: the columns drawn (0-based fields) read by hand from the table file.
struct NativeRows {
    std::vector<qint64> keys;
    std::vector<std::vector<double>> values;
};
NativeRows native_read(const QString& path, const std::vector<int>& fields) {
    std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "rb");
    const bench::NativeLayout l = bench::read_native_layout(f);
    const quint32 count = l.count;
    const quint16 record_length = l.record_length;
    const std::vector<int>& offset = l.offset;
    NativeRows out;
    out.keys.reserve(count);
    out.values.resize(fields.size());
    for (auto& v : out.values)
        v.reserve(count);
    std::vector<unsigned char> chunk(size_t(record_length) * ((1 << 20) / record_length));
    for (quint32 done = 0; done < count;) {
        const size_t want = std::min<size_t>(chunk.size() / record_length, count - done);
        if (std::fread(chunk.data(), record_length, want, f) != want) std::abort();
        for (size_t r = 0; r < want; ++r) {
            const unsigned char* record = chunk.data() + r * record_length;
            if (record[0] == '*') continue;
            qint32 day, ms;
            std::memcpy(&day, record + offset[1], 4);
            std::memcpy(&ms, record + offset[1] + 4, 4);
            out.keys.push_back((qint64(day) - 2440588) * 86400000 + ms);
            for (size_t k = 0; k < fields.size(); ++k) {
                double v;
                std::memcpy(&v, record + offset[size_t(fields[k])], 8);
                out.values[k].push_back(v);
            }
        }
        done += quint32(want);
    }
    std::fclose(f);
    return out;
}

// The graph anchor: each channel's trace reduced and drawn onto one PDF page (or an image).
void native_graph(QPaintDevice& device, const NativeRows& rows, int width, int height) {
    QPainter p(&device);
    const QRect box(width / 10, height / 10, width * 8 / 10, height * 7 / 10);
    p.drawRect(box);
    if (rows.keys.empty()) return;
    const auto [lo, hi] = std::minmax_element(rows.keys.begin(), rows.keys.end());
    for (const std::vector<double>& v : rows.values) {
        const bench::NativeExtremes e = bench::native_extremes(v);
        bench::native_paint(p, bench::native_trace(rows.keys, v, box, *lo, *hi, e.low, e.high),
                            Qt::red);
    }
}
void native_graph_pdf(const QString& path, const NativeRows& rows) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(960);
    native_graph(pdf, rows, pdf.width(), pdf.height());
}

// The values report's anchor: the rows as lines of text on A4 pages.
void native_values_pdf(const QString& path, const NativeRows& rows, const NativeRows& samples,
                       const std::vector<int>& decimals, int lines_a_page) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    QPainter p(&pdf);
    const int line = pdf.height() / (lines_a_page + 8);
    const sheets::DateTimeStyle style{true, false};
    for (size_t r = 0; r < rows.keys.size(); ++r) {
        if (r > 0 && r % size_t(lines_a_page) == 0) pdf.newPage();
        QByteArray text = QByteArray::number(qint64(samples.values[0][r])) + "  " +
                          sheets::datetime_text(rows.keys[r], style);
        for (size_t k = 0; k < rows.values.size(); ++k)
            text += "  " + dbf::decimal_text(rows.values[k][r], decimals[k]);
        p.drawText(pdf.width() / 20, line * (4 + int(r % size_t(lines_a_page))),
                   QString::fromLatin1(text));
    }
}

void BM_ValuesReportPdf(benchmark::State& state) {
    Datasets& d = datasets();
    int pages = 0;
    const QString path = d.values->copy()->path();
    d.values->copy()->flush();
    const std::vector<int> fields = {10, 11, 12, 13, 14}, decimals = {1, 1, 1, 1, 2};
    const QString anchor_pdf = d.pdf + ".anchor.pdf";
    auto anchor = [&] {
        const NativeRows rows = native_read(path, fields), sample = native_read(path, {0});
        native_values_pdf(anchor_pdf, rows, sample, decimals,
                          int(kReportSamples / std::max(pages, 1)) + 1);
    };
    auto ours = [&] {
        const PrintWindowArgs args = print_button(*d.values);
        prepare_table_report(ReportKind::Values, {}, args, app().publics);
        const ReportLayout layout =
            report_layout(ReportKind::Values, false, app().publics, true, true);
        auto report = make_table_report(ReportKind::Values, layout, args, app().publics);
        if (!report || !write_report_pdf(*report, d.pdf)) std::abort();
        pages = report->page_count();
    };
    ours(); // the number of pages, for the anchor's lines a page
    bench::paired(state, anchor, ours);
    state.counters["pages"] = pages;
    state.counters["samples"] = double(kReportSamples);
}
BENCHMARK(BM_ValuesReportPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The columns of readings 1 .. n of the graph view (0-based fields), as the print button fills
// the report publics.
std::vector<int> drawn_fields(int n) {
    std::vector<int> fields;
    for (int r = 1; r <= n; ++r)
        fields.push_back(int(app().publics.reportfieldnumber[size_t(r - 1)]) - 1);
    return fields;
}

void BM_GraphPrintoutPdf(benchmark::State& state) {
    Datasets& d = datasets();
    d.draw(int(state.range(0)));
    const PrintWindowArgs args = print_button(*d.graph);
    const std::vector<int> fields = drawn_fields(int(state.range(0)));
    const QString path = d.graph->copy()->path();
    d.graph->copy()->flush();
    const QString anchor_pdf = d.pdf + ".anchor.pdf";
    auto anchor = [&] { native_graph_pdf(anchor_pdf, native_read(path, fields)); };
    bench::paired(state, anchor, [&] {
        const auto g = prepare_view_graph(args, app().publics);
        if (!g) std::abort();
        myListener_width3 listener(*g);
        if (!write_report_pdf(listener, d.pdf)) std::abort();
        state.counters["points"] = double(listener.picture().traces.at(0).path.points.size());
    });
    state.counters["samples"] = double(kGraphSamples);
}
BENCHMARK(BM_GraphPrintoutPdf)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The printout of the two-million view with readings 1 .. n drawn, read from its copy.
GraphPrintout read_printout(int n) {
    Datasets& d = datasets();
    d.draw(n);
    auto g = prepare_view_graph(print_button(*d.graph), app().publics);
    if (!g) std::abort();
    return std::move(*g);
}

void BM_GraphPrintoutRead(benchmark::State& state) {
    Datasets& d = datasets();
    const int n = int(state.range(0));
    d.draw(n);
    const PrintWindowArgs args = print_button(*d.graph);
    std::vector<int> fields;
    for (int r = 1; r <= n; ++r)
        fields.push_back(int(app().publics.reportfieldnumber[size_t(r - 1)]) - 1);
    const QString path = d.graph->copy()->path();
    d.graph->copy()->flush();
    NativeRows native;
    std::optional<GraphPrintout> g;
    auto anchor = [&] { native = native_read(path, fields); };
    auto ours = [&] {
        g = prepare_view_graph(args, app().publics);
        if (!g) std::abort();
    };
    bench::paired(state, anchor, ours);
    // The same work: the same rows read.
    if (g->keys != native.keys || g->channels.size() != size_t(n) ||
        g->channels[0].values != native.values[0])
        state.SkipWithError("the anchor read other rows");
    state.counters["samples"] = double(kGraphSamples);
}
BENCHMARK(BM_GraphPrintoutRead)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The printout's rows as the anchors take them.
NativeRows native_rows_of(const GraphPrintout& g) {
    NativeRows rows{g.keys, {}};
    for (const PrintedChannel& c : g.channels)
        rows.values.push_back(c.values);
    return rows;
}

void BM_GraphPrintoutPaint(benchmark::State& state) {
    Datasets& d = datasets();
    const GraphPrintout g = read_printout(int(state.range(0)));
    const NativeRows rows = native_rows_of(g);
    const QString anchor_pdf = d.pdf + ".anchor.pdf";
    bench::paired(
        state, [&] { native_graph_pdf(anchor_pdf, rows); },
        [&] {
            myListener_width3 listener(g);
            if (!write_report_pdf(listener, d.pdf)) std::abort();
        });
    state.counters["samples"] = double(kGraphSamples);
}
BENCHMARK(BM_GraphPrintoutPaint)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_GraphPrintoutTraces(benchmark::State& state) {
    const GraphPrintout g = read_printout(int(state.range(0)));
    const NativeRows rows = native_rows_of(g);
    const auto [lo, hi] = std::minmax_element(rows.keys.begin(), rows.keys.end());
    const QRect box(0, 0, 9600, 5000); // a landscape page's box in 1/960 inch
    bench::paired(
        state,
        [&] {
            for (const std::vector<double>& v : rows.values) {
                const bench::NativeExtremes e = bench::native_extremes(v);
                benchmark::DoNotOptimize(
                    bench::native_trace(rows.keys, v, box, *lo, *hi, e.low, e.high).size());
            }
        },
        [&] {
            myListener_width3 listener(g);
            benchmark::DoNotOptimize(listener.picture().traces.size());
        });
}
BENCHMARK(BM_GraphPrintoutTraces)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ScreenRedraw(benchmark::State& state) {
    Datasets& d = datasets();
    d.draw(1);
    QImage image(kPanel, QImage::Format_RGB32), anchor_image(kPanel, QImage::Format_RGB32);
    const NativeRows rows = native_rows_of(read_printout(1));
    std::vector<qint64> samples(rows.keys.size());
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qint64(i + 1);
    bool whole = true;
    auto anchor = [&] {
        const qint64 last = whole ? kGraphSamples : kGraphSamples - 1;
        const std::span<const double> v(rows.values[0].data(), size_t(last));
        const bench::NativeExtremes e = bench::native_extremes(v);
        anchor_image.fill(QColor(240, 240, 240));
        QPainter p(&anchor_image);
        bench::native_paint(p,
                            bench::native_trace({samples.data(), size_t(last)}, v,
                                                QRect(100, 40, 1000, 440), 1, last, e.low, e.high),
                            Qt::red);
    };
    bench::paired(state, anchor, [&] {
        d.graph->set_block_rows(1, whole ? kGraphSamples : kGraphSamples - 1);
        whole = !whole;
        d.graph_view->update();
        image.fill(QColor(240, 240, 240));
        QPainter p(&image);
        paint_graph(p, d.graph_view->picture());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    });
    d.graph->clear_block_show_all();
    state.counters["samples"] = double(kGraphSamples);
}
BENCHMARK(BM_ScreenRedraw)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
