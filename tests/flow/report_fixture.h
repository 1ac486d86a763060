// Datasets for the flow report wizard: a type 60 logger's dataset with a volume channel, a
// flow-rate channel read as Point and Average, and a temperature, logged hourly across the end
// of 2024; dates in day-month-year order; and the rows of flowreport read back.
#pragma once

#include "flow/flow_report.h"
#include "platform/dbf/table.h"
#include "view_fixture.h"

#include <QDir>

namespace zelk::test {

inline const std::vector<FixtureChannel> kFlowChannels = {
    {1, 1, "Volume", "lt", 1, 85},
    {2, 3, "Flow lt/min", "lt/min", 2, 86}, // Point and Average
    {3, 1, "Temp", "C", 1, 1},
};

// Samples `period` seconds apart from 30 December 2024 20:00 to 2 January 2025 03:00: every
// volume reading 2 litres, the rate 60 and 30 litres per minute, the temperature 5.
inline std::vector<FixtureRow> year_end_rows(int period = 3600) {
    std::vector<FixtureRow> rows;
    const QDateTime first(QDate(2024, 12, 30), QTime(20, 0), Qt::UTC);
    const QDateTime last = first.addDays(2).addSecs(7 * 3600);
    for (qint64 s = 1; first.addSecs((s - 1) * period) <= last; ++s)
        rows.push_back({s, first.addSecs((s - 1) * period), {2, 60, 30, 5}});
    return rows;
}

template <class Base> class FlowDatasetTest : public Base {
  protected:
    FlowDatasetTest() { this->s().app().environment.date_time.apply_codes(1, 2); }

    void make_flow_dataset(int period = 3600,
                           const std::vector<FixtureChannel>& c = kFlowChannels) {
        this->make_dataset("Flow Logger", c, year_end_rows(period), period);
    }
    QByteArrayList box_texts() {
        QByteArrayList t;
        for (const auto& b : this->s().display.boxes)
            t << b.title + ": " + b.text;
        return t;
    }
    // The three fields of a period kind in flowreport, row after row.
    struct Row {
        QByteArray name;
        double flow, total;
    };
    std::vector<Row> table_rows(const FlowReportWizard& w, const char* kind) {
        dbf::Table t;
        EXPECT_TRUE(t.open(w.flowreport_path(), dbf::OpenMode::ReadOnly));
        std::vector<Row> rows;
        t.scan([&](const dbf::RecordView& r) {
            rows.push_back({r.value(QByteArray(kind) + "name").text(),
                            r.value(QByteArray(kind) + "flow").number(),
                            r.value(QByteArray(kind) + "total").number()});
            return true;
        });
        return rows;
    }
    QStringList copies() { return QDir(this->temp()).entryList({"temp*.dbf"}); }
};

} // namespace zelk::test
