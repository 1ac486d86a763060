// Two saved datasets for the join and the splice, made as the program makes them:
// - A, "Zn-5_sn0001234_trip1": a type 60 logger's download of 12 samples, saved; readings
//   Ch1Pnt, Ch2Ave, Ch2Max; samples at 10:01 + 10 min x i (i = 0..11) on 1 March 2024.
// - B, "site_b": a derived table in the dbf folder, registered as a loaded ".dds" file is;
//   channels Level:Ave, Flow, Temp:Pnt; 16 rows at 10:33 + 5 min x j (j = 0..15); channel 1 of
//   row 3 holds the no-data value.
// Further derived datasets are written and registered by `derived()`.
#pragma once

#include "app/publics.h"
#include "datasets/dds_table.h"
#include "datasets/join/join_list.h"
#include "datasets/join/join_sources.h"
#include "datasets/save.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace zelk::test {

inline QDateTime at(int h, int m, int s = 0) {
    return QDateTime(QDate(2024, 3, 1), QTime(h, m, s), Qt::UTC);
}
inline qint64 ms(int h, int m, int s = 0) {
    return to_msecs(at(h, m, s));
}

// A value expected in a result: a source's value column and row, or the no-data value.
struct Ref {
    char source = '-'; // 'A', 'B', 'C' (a further dataset), '-' no data
    int column = 0;    // 1-based value column of the source
    int row = 0;       // 0-based row of the source
};
inline Ref none() {
    return {};
}

// A value column keeps 10 decimals; the no-data value must come back exactly.
inline ::testing::AssertionResult same_value(double got, double want) {
    if (want == -999999999.0 || got == -999999999.0) {
        if (got == want) return ::testing::AssertionSuccess();
    } else if (std::abs(got - want) <= 1e-9 * std::max(1.0, std::abs(want))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

class JoinSpliceTest : public StoreTest {
  protected:
    static constexpr char kA[] = "Zn-5_sn0001234_trip1";
    static constexpr char kB[] = "site_b";

    void SetUp() override {
        s().connect_and_download(1, 12);
        ASSERT_TRUE(saveas("DefaultFileName")) << s().publics().errormessage.data();
        ASSERT_TRUE(s().names().contains(kA));
        std::vector<qint64> times;
        for (int j = 0; j < 16; ++j)
            times.push_back(ms(10, 33) + 300'000 * j);
        b_ = derived(kB,
                     {{"Level:Ave", 2, "m", 12}, {"Flow", 1, "l/s", 86}, {"Temp:Pnt", 1, "C", 3}},
                     times, 100);
        b_[0][3] = kNoData;
        rewrite(kB, b_, times);
        a_ = columns_of(s().dbf(QString(kA) + ".dbf"), {5, 6, 7}); // Si1Pnt, Si2Ave, Si2Max
        ASSERT_EQ(a_.size(), 3u);
        ASSERT_EQ(a_[0].size(), 12u);
        s().display.boxes.clear();
    }

    // Writes and registers a derived dataset `name` in the dbf folder: value k of row j is
    // base + 100 x (k - 1) + j. Returns the values by column.
    std::vector<std::vector<double>> derived(const QByteArray& name,
                                             const std::vector<DdsChannel>& channels,
                                             const std::vector<qint64>& times, double base) {
        std::vector<std::vector<double>> values(channels.size());
        for (size_t k = 0; k < channels.size(); ++k)
            for (size_t j = 0; j < times.size(); ++j)
                values[k].push_back(base + 100.0 * double(k) + double(j));
        channels_[name] = channels;
        rewrite(name, values, times);
        EXPECT_TRUE(register_derived_dataset(s().dbf(QString(name) + ".dds")))
            << s().publics().errormessage.data();
        return values;
    }
    void rewrite(const QByteArray& name, const std::vector<std::vector<double>>& values,
                 const std::vector<qint64>& times) {
        DdsRows rows;
        for (size_t j = 0; j < times.size(); ++j) {
            rows.sample.push_back(qint64(j + 1));
            rows.time.push_back(from_msecs(times[j]));
            for (const auto& column : values)
                rows.values.push_back(column[j]);
        }
        QString why;
        ASSERT_TRUE(write_dds_table(s().dbf(QString(name) + ".dds"), channels_[name], rows, &why))
            << why.toStdString();
    }

    static std::vector<std::vector<double>> columns_of(const QString& path, QList<int> fields) {
        SourceColumns c;
        QString why;
        EXPECT_TRUE(read_source_columns(path, fields, &c, &why)) << why.toStdString();
        return c.values;
    }
    // A result table: its times, samples, value columns and header.
    struct Result {
        SourceColumns c;
        int channels = 0;
    };
    static Result result_of(const QString& path) {
        Result r;
        dbf::Table t;
        EXPECT_TRUE(t.open(path, dbf::OpenMode::ReadOnly)) << path.toStdString();
        r.channels = t.field_count() - 3;
        t.close();
        QList<int> fields;
        for (int k = 1; k <= r.channels; ++k)
            fields << k + 1;
        QString why;
        EXPECT_TRUE(read_source_columns(path, fields, &r.c, &why)) << why.toStdString();
        return r;
    }

    double value_of(const Ref& ref, const std::vector<std::vector<double>>& c = {}) const {
        switch (ref.source) {
        case 'A':
            return a_[size_t(ref.column - 1)][size_t(ref.row)];
        case 'B':
            return b_[size_t(ref.column - 1)][size_t(ref.row)];
        case 'C':
            return c[size_t(ref.column - 1)][size_t(ref.row)];
        default:
            return kNoData;
        }
    }

    QByteArrayList box_texts() const {
        QByteArrayList texts;
        for (const auto& b : s_const().display.boxes)
            texts << b.text;
        return texts;
    }
    const StoreApp& s_const() const { return *store_; }

    std::vector<std::vector<double>> a_, b_;
    std::map<QByteArray, std::vector<DdsChannel>> channels_;
};

} // namespace zelk::test
