// Exports of a dataset of 1,000,000 samples with 8 readings (bench_dataset.h), each run in turn
// with its anchor on the same dataset:
//
// - BM_ExportCsv: the Export window's CSV button whole (the file from the dataset's rows). Its
//   anchor: a plain C++ writer of the same CSV from the same table file, reading the records
//   in 1 MiB pieces, taking the sample number, the date-time and the 8 converted values from
//   the record bytes, formatting them by hand (the date-time by its digits, the values by
//   scaling to whole numbers, std::to_chars where a value is close to a rounding tie) into one
//   buffer written in 1 MiB pieces, the file replaced as the program replaces it (written
//   beside, synced, renamed over). The benchmark checks once that both files are the same.
// - BM_ExportXlsx: the Excel 2007 button (MakeFullXls10), the workbook of the whole dataset. Its
//   anchor: libxlsxwriter called directly with the same cells (the heading rows, then each
//   sample's number, date-time and values) in constant-memory mode, as plain C would.
// Counters: anchor_ms, ratio (the program over the anchor).
//
// Needs the shipped tables (ZELK7_PROGRAM_DIR, by default the bin folder beside the bench
// folder).
#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/tables.h"
#include "bench_app.h"
#include "bench_dataset.h"
#include "datasets/dataset_hooks.h"
#include "native_dbf.h"
#include "output/excel_workbook.h"
#include "output/export_actions.h"
#include "output/export_table.h"
#include "paired.h"
#include "platform/dbf/table.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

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

    Million() {
        bench::make_bench_dataset("One million", kSamples);
        dataset_hooks().choose_file = [this](const FileRequest&) { return csv; };
    }
};

Million& million() {
    static Million m;
    return m;
}

char* two(char* p, int v) {
    *p++ = char('0' + v / 10);
    *p++ = char('0' + v % 10);
    return p;
}

// `v` with `decimals` decimals, correctly rounded: by whole numbers, or by std::to_chars near a
// tie.
char* fixed(char* p, double v, int decimals) {
    static constexpr double kPowers[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
    const double scaled = std::fabs(v) * kPowers[decimals];
    const double whole = std::floor(scaled);
    if (scaled < 1e15 && std::fabs(scaled - whole - 0.5) > 1e-3) {
        quint64 n = quint64(whole) + (scaled - whole > 0.5);
        if (v < 0 && n != 0) *p++ = '-';
        char digits[24];
        int k = 0;
        for (int d = 0; d < decimals || n > 0 || k <= decimals; ++d, n /= 10)
            digits[k++] = char('0' + n % 10);
        while (k > 0) {
            if (k == decimals) *p++ = '.';
            *p++ = digits[--k];
        }
        return p;
    }
    return std::to_chars(p, p + 64, v == 0 ? 0.0 : v, std::chars_format::fixed, decimals).ptr;
}

// The anchor: the same CSV written by hand from the table file.
void native_csv(const QString& table, const QString& path, const std::vector<int>& decimals,
                const QByteArray& names, bool day_first, bool twelve_hour) {
    std::FILE* in = std::fopen(table.toLocal8Bit().constData(), "rb");
    const QByteArray beside = (path + ".new").toLocal8Bit();
    std::FILE* out = std::fopen(beside.constData(), "wb");
    const bench::NativeLayout l = bench::read_native_layout(in);
    std::fseek(in, l.header_length, SEEK_SET);
    std::fwrite(names.constData(), 1, size_t(names.size()), out);
    const int readings = int(decimals.size());
    std::vector<unsigned char> chunk(size_t(l.record_length) * ((1 << 20) / l.record_length));
    std::vector<char> text(1 << 20);
    char* p = text.data();
    for (quint32 done = 0; done < l.count;) {
        const size_t want = std::min<size_t>(chunk.size() / l.record_length, l.count - done);
        if (std::fread(chunk.data(), l.record_length, want, in) != want) std::abort();
        for (size_t r = 0; r < want; ++r) {
            const unsigned char* record = chunk.data() + r * l.record_length;
            if (record[0] == '*') continue;
            qint32 sample, day, ms;
            std::memcpy(&sample, record + l.offset[0], 4);
            std::memcpy(&day, record + l.offset[1], 4);
            std::memcpy(&ms, record + l.offset[1] + 4, 4);
            p = std::to_chars(p, p + 16, sample).ptr;
            *p++ = ',';
            // Julian day to the civil date.
            const qint64 z = qint64(day) - 2440588 + 719468;
            const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
            const qint64 doe = z - era * 146097;
            const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
            const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
            const qint64 mp = (5 * doy + 2) / 153;
            const int d = int(doy - (153 * mp + 2) / 5 + 1);
            const int m = int(mp < 10 ? mp + 3 : mp - 9);
            const int y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
            const int secs = ms / 1000;
            const int hour24 = secs / 3600;
            const int hour = !twelve_hour ? hour24 : hour24 % 12 == 0 ? 12 : hour24 % 12;
            p = two(p, day_first ? d : m);
            *p++ = '/';
            p = two(p, day_first ? m : d);
            *p++ = '/';
            p = std::to_chars(p, p + 8, y).ptr;
            *p++ = ' ';
            p = two(p, hour);
            *p++ = ':';
            p = two(p, secs / 60 % 60);
            *p++ = ':';
            p = two(p, secs % 60);
            if (twelve_hour) {
                *p++ = ' ';
                *p++ = hour24 >= 12 ? 'P' : 'A';
                *p++ = 'M';
            }
            for (int k = 0; k < readings; ++k) {
                double v;
                std::memcpy(&v, record + l.offset[size_t(2 + readings + k)], 8);
                *p++ = ',';
                p = fixed(p, v, decimals[size_t(k)]);
            }
            *p++ = '\r';
            *p++ = '\n';
            if (p - text.data() > (1 << 20) - 512) {
                std::fwrite(text.data(), 1, size_t(p - text.data()), out);
                p = text.data();
            }
        }
        done += quint32(want);
    }
    std::fwrite(text.data(), 1, size_t(p - text.data()), out);
    std::fflush(out);
    ::fdatasync(fileno(out));
    std::fclose(out);
    std::fclose(in);
    std::rename(beside.constData(), path.toLocal8Bit().constData());
}

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_ExportCsv(benchmark::State& state) {
    Million& m = million();
    const auto dataset = active_dataset();
    const auto plan = export_plan(*dataset);
    if (!plan) std::abort();
    std::vector<int> decimals;
    for (const ExportValue& v : plan->values)
        decimals.push_back(v.decimals);
    QByteArray names;
    for (const sheets::SheetColumn& c : plan->columns)
        names += (names.isEmpty() ? "" : ",") + c.name;
    names += "\r\n";
    const QString table = dataset->table.path();
    dataset->table.flush();
    const QString anchor_csv = m.started.app->publics.folder_temp + "anchor.csv";
    const sheets::DateTimeStyle style = program_datetime_style();
    auto anchor = [&] {
        native_csv(table, anchor_csv, decimals, names, style.day_first, style.twelve_hour);
    };
    auto ours = [&] {
        if (!run_export(ExportKind::Csv).written()) std::abort();
    };
    anchor();
    ours();
    if (file_bytes(anchor_csv) != file_bytes(m.csv))
        state.SkipWithError("the anchor does not write the program's CSV");
    bench::paired(state, anchor, ours);
    state.counters["rows"] = double(kSamples);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The anchor of the workbook: the same cells through libxlsxwriter directly.
void native_xlsx(const QString& path, const ExportPlan& plan, int heading_rows) {
    dbf::Table& active = *shared_tables()->table("active");
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.toLocal8Bit().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* when = workbook_add_format(book);
    format_set_num_format(when, "dd/mm/yyyy hh:mm:ss");
    for (int r = 0; r < heading_rows - 1; ++r)
        worksheet_write_string(sheet, lxw_row_t(r), 0, "heading", nullptr);
    for (size_t k = 0; k < plan.columns.size(); ++k)
        worksheet_write_string(sheet, lxw_row_t(heading_rows - 1), lxw_col_t(k),
                               plan.columns[k].name.constData(), nullptr);
    QList<int> fields = {0, 1};
    for (const ExportValue& v : plan.values)
        fields << v.field;
    lxw_row_t row = lxw_row_t(heading_rows);
    active.scan_columns(1, fields, std::nan(""), [&](qint64 rows, std::span<const double> v) {
        for (qint64 r = 0; r < rows; ++r, ++row) {
            worksheet_write_number(sheet, row, 0, v[size_t(r)], nullptr);
            worksheet_write_number(sheet, row, 1, 25569.0 + v[size_t(rows + r)] / 86400000.0, when);
            for (size_t k = 2; k < size_t(fields.size()); ++k)
                worksheet_write_number(sheet, row, lxw_col_t(k), v[k * size_t(rows) + size_t(r)],
                                       nullptr);
        }
        return true;
    });
    workbook_close(book);
}

void BM_ExportXlsx(benchmark::State& state) {
    Million& m = million();
    const auto dataset = active_dataset();
    const auto plan = export_plan(*dataset);
    if (!plan) std::abort();
    const QString anchor_book = m.started.app->publics.folder_temp + "anchor.xlsx";
    qint64 bytes = 0;
    auto anchor = [&] { native_xlsx(anchor_book, *plan, 12); };
    auto ours = [&] {
        const ExportOutcome o = MakeFullXls10();
        if (!o.written() || o.rows_written != kSamples) std::abort();
        bytes = QFile(o.path).size();
    };
    bench::paired(state, anchor, ours);
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace
