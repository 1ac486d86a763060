// A large logger dataset for the benchmarks, built through the dataset store in the `active`
// layout, flagged active and open as `active`: a type 60 logger's channel 1 as point, average,
// maximum and minimum, channels 2-5 as points (8 readings), one sample a minute from 2020-01-01,
// every 1000th sample (from the 7th) without a reading. Needs a BenchApp.
#pragma once

#include "app/shared_tables.h"
#include "app/tables.h"
#include "datasets/registry.h"
#include "logger_model/no_data.h"
#include "platform/dbf/table.h"

#include <QDateTime>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace zelk::bench {

inline constexpr int kBenchReadings = 8;

inline void make_bench_dataset(const QByteArray& name, qint64 samples) {
    Registry reg = *registry();
    const qint64 rec = append_pair(reg);
    RegistryRecord record = reg.record();
    QByteArray modes(15, '\0'), probes(15, '\0');
    modes[0] = 15;
    probes[0] = 3;
    record.set_channel(1, "long", dbf::Value(QByteArray("Air Temp")));
    record.set_channel(1, "short", dbf::Value(QByteArray("AirT")));
    record.set_channel(1, "units", dbf::Value(QByteArray("C")));
    record.set_channel(1, "dp", dbf::Value(1));
    record.set_channel(1, "probe", dbf::Value(3));
    for (int c = 2; c <= 5; ++c) {
        modes[c - 1] = 1;
        probes[c - 1] = 30;
        record.set_channel(c, "long", dbf::Value("Level " + QByteArray::number(c)));
        record.set_channel(c, "short", dbf::Value("Lev" + QByteArray::number(c)));
        record.set_channel(c, "units", dbf::Value(QByteArray("mm")));
        record.set_channel(c, "dp", dbf::Value(2));
        record.set_channel(c, "probe", dbf::Value(30));
    }
    reg.master.replace("filename", dbf::Value(name));
    reg.master.replace("modes", dbf::Value(modes));
    reg.master.replace("probes", dbf::Value(probes));
    reg.master.replace("logtype", dbf::Value(60));
    reg.master.replace("period", dbf::Value(60));
    reg.master.replace("serialnum", dbf::Value(QByteArray("0001234")));
    reg.master.replace("totsamples", dbf::Value(samples));
    make_only_active(reg, rec);
    if (!newtable(name)) std::abort();
    setactive();
    dbf::Table& active = *shared_tables()->table("active");
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    constexpr qint64 kChunk = 100'000;
    std::vector<dbf::Value> values;
    for (qint64 first = 1; first <= samples; first += kChunk) {
        values.clear();
        for (qint64 s = first; s < first + kChunk && s <= samples; ++s) {
            values.emplace_back(s);
            values.emplace_back(start.addSecs(s * 60));
            for (int k = 0; k < kBenchReadings; ++k)
                values.emplace_back(int(s % 4096));
            for (int k = 0; k < kBenchReadings; ++k)
                values.emplace_back(s % 1000 == 7 ? kNoData
                                                  : 20.0 + 10.0 * std::sin(double(s + k) / 500.0));
        }
        if (!active.append_rows({}, values)) std::abort();
    }
    active.flush();
}

} // namespace zelk::bench
