// Datasets of the second viewer made on demand, for its tests and its demonstration: the
// master1, master2 and master3 records and the sample table of a dataset, and the two datasets
// the screenshots show (a river logger and a location of three blocks).
#pragma once

#include "logger_model/no_data.h"
#include "platform/dbf/table.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_download.h"
#include "zelkmod/zelk2_module.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <functional>
#include <vector>

namespace zelk::test {

inline QDateTime at(int day, int h, int m, int s = 0) {
    return QDateTime(QDate(2024, 5, day), QTime(h, m, s), QTimeZone::utc());
}

struct Z2Channel {
    int n = 1;
    QByteArray long_name, units;
    int dec = 1;
    int probe = 1;
    int mode = 0x10; // Point
};

struct Z2Row {
    qint64 num = 0;
    int type = 1;
    QDateTime dt;
    QByteArray name;
    std::vector<double> values;
    qint64 timediff = 0;
};

// Periodic samples 1 .. n every `period` seconds from `start`, `columns` values each by `value`.
inline std::vector<Z2Row> periodic_rows(qint64 n, const QDateTime& start, int period, int columns,
                                        const std::function<double(qint64, int)>& value) {
    std::vector<Z2Row> rows;
    rows.reserve(size_t(n));
    for (qint64 i = 1; i <= n; ++i) {
        Z2Row r{i, 1, start.addSecs((i - 1) * period), {}, {}, 0};
        for (int k = 1; k <= columns; ++k)
            r.values.push_back(value(i, k));
        rows.push_back(std::move(r));
    }
    return rows;
}

struct Z2Dataset {
    QByteArray descript = "Logger 1";
    qint64 logtype = 1;
    QByteArray serialnum = "0012345";
    qint64 trips = 3;
    double firmware = 2.3;
    QByteArray user = "Weir North", location = "River Bend", project = "Flood Study";
    qint64 logstatus = 2, period = 600, totsamples = 0;
    QDateTime lastprog = at(1, 9, 0);
    qint64 start = 0, stop = 0, logtime = 3600;
    qint64 mem_point = 4096;
    QByteArray sync = "";
    std::vector<Z2Channel> channels = {{1, "Level", "m", 2, 30, 0x10}};
    std::vector<Z2Row> rows;
    bool write_samples = true;
};

// The readings a channel list logs: one per reading bit of each channel with a probe.
inline int zelk2_readings(const std::vector<Z2Channel>& channels) {
    int n = 0;
    for (const Z2Channel& c : channels)
        if (c.probe) n += __builtin_popcount(unsigned(c.mode) & 0xf0u);
    return n;
}

// A sample table with `columns` value columns.
inline bool write_zelk2_samples(const QByteArray& descript, const std::vector<Z2Row>& rows,
                                int columns, QString* why) {
    dbf::Table t;
    bool ok = t.create(sample_table_path(descript), zelk2_sample_fields(columns));
    std::vector<dbf::Value> values;
    const auto flush = [&] {
        ok = ok && t.append_rows({}, values);
        values.clear();
    };
    for (const Z2Row& r : rows) {
        values.emplace_back(r.num);
        values.emplace_back(qint64(r.type));
        values.emplace_back(r.dt);
        values.emplace_back(r.name);
        for (int k = 0; k < columns; ++k)
            values.emplace_back(k < int(r.values.size()) ? r.values[size_t(k)] : kNoData);
        values.emplace_back(r.timediff);
        if (values.size() > 60000) flush();
    }
    flush();
    ok = t.close() && ok;
    if (!ok && why) *why = t.error();
    return ok;
}

// The dataset's three header records and, unless told otherwise, its sample table; master1
// is left on the new record. Its record number, 0 on a failure.
inline qint64 add_zelk2_dataset(Z2Dataset d, QString* why) {
    static int keys = 0;
    if (d.sync.isEmpty()) d.sync = "K" + QByteArray::number(++keys).rightJustified(6, '0');
    dbf::Table* m1 = zelk2_table("master1");
    dbf::Table* m2 = zelk2_table("master2");
    dbf::Table* m3 = zelk2_table("master3");
    if (!m1 || !m2 || !m3) return 0;
    m1->append_blank();
    const qint64 recno = m1->recno();
    const std::pair<const char*, dbf::Value> header[] = {
        {"descript", d.descript},
        {"logtype", d.logtype},
        {"serialnum", d.serialnum},
        {"trips", d.trips},
        {"firmware", d.firmware},
        {"user", d.user},
        {"location", d.location},
        {"project", d.project},
        {"logstatus", d.logstatus},
        {"period", d.period},
        {"totsamples", d.totsamples ? d.totsamples : qint64(d.rows.size())},
        {"lastprog", d.lastprog},
        {"start", d.start},
        {"stop", d.stop},
        {"logtime", d.logtime},
        {"lastsync", d.lastprog},
        {"mem_point", d.mem_point},
        {"sync", d.sync}};
    for (const auto& [field, value] : header)
        m1->replace(field, value);
    m1->flush();
    m2->append_blank();
    m2->replace("sync", dbf::Value(d.sync));
    for (const Z2Channel& c : d.channels) {
        const QByteArray f = "C" + num_to_str2(c.n);
        m2->replace(f + "long", dbf::Value(c.long_name));
        m2->replace(f + "units", dbf::Value(c.units));
        m2->replace(f + "dec", dbf::Value(c.dec));
        m2->replace(f + "probe", dbf::Value(c.probe));
        m2->replace(f + "mode", dbf::Value(QByteArray(1, char(c.mode))));
    }
    m2->flush();
    m3->append_blank();
    m3->replace("sync", dbf::Value(d.sync));
    m3->flush();
    if (d.write_samples &&
        !write_zelk2_samples(d.descript, d.rows, zelk2_readings(d.channels), why))
        return 0;
    m1->go(recno);
    return recno;
}

// A river logger of two channels, a level and a temperature with its maxima, one sample every
// ten minutes for two days from 1 May 06:00, a gap without level readings and two events.
inline Z2Dataset river_logger() {
    Z2Dataset d;
    d.descript = "Weir North Trip 3";
    d.channels = {{1, "Level", "m", 2, 30, 0x10},
                  {2, "Water Temp",
                   "\xB0"
                   "C",
                   1, 1, 0x90}};
    d.rows = periodic_rows(288, at(1, 6, 0), 600, 3, [](qint64 i, int k) {
        const double t = double(i) / 24;
        if (k == 1) return i >= 100 && i < 106 ? kNoData : 1.2 + 0.4 * std::sin(t) + 0.02 * (i % 5);
        const double temp = 12 + 3 * std::sin(t / 2 + 1);
        return k == 2 ? temp : temp + 0.6;
    });
    d.rows.insert(d.rows.begin() + 50, {900, 6, at(1, 14, 15), "Start Event", {}, 0});
    d.rows.insert(d.rows.begin() + 151, {901, 5, at(2, 12, 55), "Time Sync", {}, 0});
    d.rows.back().timediff = 4096;
    return d;
}

// A location dataset of three blocks, the markers where they go: every block but the first
// begins with "Start of Block", every block but the last ends with "End of Block".
inline Z2Dataset bridge_location() {
    Z2Dataset d;
    d.descript = "Bridge";
    d.logtype = 255;
    d.location = "River Bend";
    qint64 num = 0;
    for (int b = 0; b < 3; ++b) {
        const QDateTime begin = at(3 + b, 8, 0);
        if (b > 0) d.rows.push_back({++num, 3, begin.addSecs(-60), "Start of Block", {}, 0});
        for (int i = 0; i < 5; ++i)
            d.rows.push_back({++num, 1, begin.addSecs(600 * i), {}, {1.0 + b + 0.1 * i}, 0});
        if (b < 2) d.rows.push_back({++num, 4, begin.addSecs(3000), "End of Block", {}, 0});
    }
    return d;
}

} // namespace zelk::test
