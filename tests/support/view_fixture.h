// Datasets for the view tests, made through the dataset store as a download or a derived-dataset
// registration leaves them: a registry pair with its channels, the data table in the `active`
// layout (Sample, DateTime, raw columns, converted columns), flagged active and open as `active`.
#pragma once

#include "app/publics.h"
#include "datasets/dds_table.h"
#include "platform/dbf/table.h"
#include "store_fixture.h"
#include "views/statistics.h"

#include <QDateTime>

#include <functional>
#include <vector>

namespace zelk::test {

struct FixtureChannel {
    int channel = 1;
    int mode = 1; // bits 0-3: Pnt, Ave, Max, Min
    QByteArray long_name;
    QByteArray units;
    int dp = 1;
    int probe = 1;
};

struct FixtureRow {
    qint64 sample = 0;
    QDateTime time;
    std::vector<double> si; // one per reading
};

inline const QDateTime kFirstSampleTime(QDate(2024, 3, 1), QTime(10, 1), Qt::UTC);

// n samples numbered from `first`, `period` seconds apart, readings given by value(sample, k).
inline std::vector<FixtureRow> fixture_rows(qint64 first, qint64 n, int readings,
                                            const std::function<double(qint64, int)>& value,
                                            int period = 600) {
    std::vector<FixtureRow> rows;
    rows.reserve(size_t(n));
    for (qint64 s = first; s < first + n; ++s) {
        FixtureRow r{s, kFirstSampleTime.addSecs((s - first) * period), {}};
        for (int k = 0; k < readings; ++k)
            r.si.push_back(value(s, k));
        rows.push_back(std::move(r));
    }
    return rows;
}

class ViewTest : public StoreTest {
  protected:
    // A type 60 logger's dataset `name` (serial 0001234, trip 3) with these channels and rows.
    void make_dataset(const QByteArray& name, const std::vector<FixtureChannel>& channels,
                      const std::vector<FixtureRow>& rows, int period = 600) {
        Registry reg = *registry();
        const qint64 rec = append_pair(reg);
        ASSERT_NE(rec, 0);
        RegistryRecord record = reg.record();
        QByteArray modes(15, '\0'), probes(15, '\0');
        for (const FixtureChannel& c : channels) {
            modes[c.channel - 1] = char(c.mode);
            probes[c.channel - 1] = char(c.probe);
            record.set_channel(c.channel, "long", dbf::Value(c.long_name));
            record.set_channel(c.channel, "short", dbf::Value(c.long_name.left(6)));
            record.set_channel(c.channel, "units", dbf::Value(c.units));
            record.set_channel(c.channel, "dp", dbf::Value(c.dp));
            record.set_channel(c.channel, "probe", dbf::Value(c.probe));
        }
        dbf::Table& m = s().master();
        m.replace("filename", dbf::Value(name));
        m.replace("modes", dbf::Value(modes));
        m.replace("probes", dbf::Value(probes));
        m.replace("logtype", dbf::Value(60));
        m.replace("serialnum", dbf::Value(QByteArray("0001234")));
        m.replace("trips", dbf::Value(3));
        m.replace("period", dbf::Value(period));
        m.replace("totsamples", dbf::Value(qint64(rows.size())));
        ASSERT_TRUE(make_only_active(reg, rec));
        ASSERT_TRUE(newtable(name)) << s().publics().errormessage.data();
        setactive();
        dbf::Table* active = s().active();
        ASSERT_NE(active, nullptr) << s().publics().errormessage.data();
        append(*active, rows);
    }

    static void append(dbf::Table& table, const std::vector<FixtureRow>& rows) {
        const int n = (table.field_count() - 2) / 2;
        std::vector<dbf::Value> values;
        values.reserve(rows.size() * size_t(2 + 2 * n));
        for (const FixtureRow& r : rows) {
            values.emplace_back(r.sample);
            values.emplace_back(r.time);
            for (int k = 0; k < n; ++k)
                values.emplace_back(0);
            for (int k = 0; k < n; ++k)
                values.emplace_back(k < int(r.si.size()) ? r.si[size_t(k)] : kNoDataValue);
        }
        ASSERT_TRUE(table.append_rows({}, values)) << table.error().toStdString();
        ASSERT_TRUE(table.flush());
    }

    // A derived dataset registered as the join leaves one, active and open as `active`.
    void make_derived(const QString& file, const std::vector<DdsChannel>& channels,
                      const std::vector<FixtureRow>& rows) {
        DdsRows d;
        for (const FixtureRow& r : rows) {
            d.sample.push_back(r.sample);
            d.time.push_back(r.time);
            for (size_t k = 0; k < channels.size(); ++k)
                d.values.push_back(k < r.si.size() ? r.si[k] : kNoDataValue);
        }
        QString why;
        const QString path = s().dbf(file);
        ASSERT_TRUE(write_dds_table(path, channels, d, &why)) << why.toStdString();
        ASSERT_TRUE(register_derived_dataset(path)) << s().publics().errormessage.data();
        ASSERT_NE(s().active(), nullptr);
    }

    QString temp(const QString& file = {}) const { return store_->publics().folder_temp + file; }
};

} // namespace zelk::test
