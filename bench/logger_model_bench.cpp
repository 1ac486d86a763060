// The real-time conversion of a 30-channel reply (two equations per channel, each run in the
// calibrated and the uncalibrated pass) and the channel maps of a 120-reading logger. Each runs
// its anchor in turn with it: for the conversion, the same two formulas written in C++ over the
// reply's counts in both passes (calibration and scale as the record holds them); for the maps,
// the same 120 rows (channel, probe, calibration and scale, equation texts, decimals) built by
// hand from the channel fields of the same record and probe catalogue read once by name.
// Counters: anchor_ms, ratio.
//
// Needs the shipped tables: run with ZELK7_PROGRAM_DIR pointing at the build's bin folder (by
// default the bin folder beside the bench folder).
#include "app/app.h"
#include "app/publics.h"
#include "logger_model/channel_fields.h"
#include "logger_model/channel_maps.h"
#include "logger_model/realtime.h"
#include "logger_model/registry_record.h"
#include "paired.h"
#include "platform/dbf/table.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace zelk;

namespace {

QString program_dir() {
    const QByteArray env = qgetenv("ZELK7_PROGRAM_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env) + "/";
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) +
           "/../bin/";
}

// A registry pair of type 101 (remote channels) with every channel fitted and logging all
// four readings in two bytes, and a probe catalogue whose probe 1 has two equations.
struct Setup {
    QTemporaryDir root;
    std::unique_ptr<App> app;
    dbf::Table master, submaster, probes;
    std::unique_ptr<RegistryRecord> record;

    Setup() {
        app = std::make_unique<App>(AppPaths::under(root.path(), program_dir()));
        const QString templates = program_dir() + "templates/system/";
        copy_structure(templates + "master.dbf", master);
        copy_structure(templates + "submaster.dbf", submaster);
        copy_structure(program_dir() + "probes.dbf", probes);
        for (int code = 0; code <= 2; ++code) {
            probes.append_blank();
            probes.replace("idnumber", code);
        }
        probes.go(2);
        probes.replace("firsteq", "1/(1/298.15+LOG(MAX(x,1)/MAX(65536-x,1))/3977)-273.15");
        probes.replace("secondeq", "x*cg-co");
        master.append_blank();
        submaster.append_blank();
        record = std::make_unique<RegistryRecord>(master, submaster);
        record->set("logtype", 101);
        record->set("numofch", 15);
        record->set("hasremote", true);
        record->set("trendsize", 0);
        record->set("probes", QByteArray(15, '\x01'));
        record->set("rprobes", QByteArray(15, '\x01'));
        record->set("modes", QByteArray(15, '\xcf'));
        record->set("rmodes", QByteArray(15, '\xcf'));
        for (int n = 1; n <= 30; ++n) {
            record->set_channel(n, "probe", 1);
            record->set_channel(n, "modes", 0xcf);
            record->set_channel(n, "calgain", 1.0);
            record->set_channel(n, "sclgain", 1.0);
            record->set_channel(n, "long", "Channel " + QByteArray::number(n));
            record->set_channel(n, "short", "C" + QByteArray::number(n));
            record->set_channel(n, "units", "degC");
            app->publics.rt_probe[size_t(n - 1)] = true;
        }
    }

    void copy_structure(const QString& from, dbf::Table& into) {
        dbf::Table shipped;
        if (!shipped.open(from, dbf::OpenMode::ReadOnly)) {
            fprintf(stderr, "cannot open %s: set ZELK7_PROGRAM_DIR\n", qPrintable(from));
            std::exit(1);
        }
        const QString path = root.path() + "/" + from.section('/', -1);
        shipped.copy_structure(path);
        into.open(path);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_RealTimeConvert30Channels(benchmark::State& state) {
    Setup& s = setup();
    QByteArray reply(4, '\0');
    for (int n = 1; n <= 30; ++n) {
        const int count = 20000 + 1000 * n;
        reply += char(count & 0xff);
        reply += char(count >> 8);
    }
    reply += QByteArray(4, '\0'); // alarm, checksum, trailing byte
    double si[30], cal[30];
    auto anchor = [&] {
        const auto* bytes = reinterpret_cast<const unsigned char*>(reply.constData()) + 4;
        for (int n = 0; n < 30; ++n) {
            const double x = double(bytes[2 * n] + 256 * bytes[2 * n + 1]);
            const double t =
                1 / (1 / 298.15 + std::log(std::max(x, 1.0) / std::max(65536 - x, 1.0)) / 3977) -
                273.15;
            si[n] = (t * 1.0 - 0.0) * 1.0 + 0.0; // calibrated, then scaled
            cal[n] = (t * 1.0 - 0.0) * 1.0 + 0.0;
        }
        benchmark::DoNotOptimize(si);
        benchmark::DoNotOptimize(cal);
    };
    bench::paired(state, anchor, [&] {
        RealTimeConvert(reply, *s.record, s.probes);
        benchmark::DoNotOptimize(s.app->publics.rt_si.data());
    });
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_RealTimeConvert30Channels)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The anchor's row of the map.
struct NativeMapRow {
    int channel = 0, probe = 0, decimals = 0;
    double co = 0, cg = 0, so = 0, sg = 0;
    QByteArray firsteq, secondeq;
};

void BM_MakeOutChMap120Readings(benchmark::State& state) {
    Setup& s = setup();
    std::vector<NativeMapRow> rows;
    auto anchor = [&] {
        rows.clear();
        s.probes.go(2);
        const QByteArray first = s.probes.get("firsteq").text().trimmed();
        const QByteArray second = s.probes.get("secondeq").text().trimmed();
        for (int n = 1; n <= 30; ++n) {
            const int modes = int(s.record->channel(n, "modes").integer());
            NativeMapRow row;
            row.channel = n;
            row.probe = int(s.record->channel(n, "probe").integer());
            row.co = s.record->channel(n, "caloff").number();
            row.cg = s.record->channel(n, "calgain").number();
            row.so = s.record->channel(n, "scloff").number();
            row.sg = s.record->channel(n, "sclgain").number();
            row.decimals = int(s.record->channel(n, "dp").integer());
            row.firsteq = first;
            row.secondeq = second;
            for (int bit = 0; bit < 4; ++bit)
                if (modes & (1 << bit)) rows.push_back(row);
        }
        benchmark::DoNotOptimize(rows.data());
    };
    bench::paired(state, anchor, [&] {
        makeoutchmap(*s.record, s.probes);
        benchmark::DoNotOptimize(s.app->publics.outchprams.data());
    });
    state.counters["readings"] = double(s.app->publics.outchmap.size() - 1);
}
BENCHMARK(BM_MakeOutChMap120Readings)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
