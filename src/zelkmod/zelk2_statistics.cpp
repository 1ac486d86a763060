/*
 * Turns the channels of a view's copy into text cells, one set per channel, keeps them for the
 * window and writes them turned round into a table: a row per statistic, a column per channel. One
 * update opens the copy read-only, gathers columns and limits, computes, formats and then writes.
 * `firstupdate` carries over from one update to the next and changes the flow total.
 */
#include "zelkmod/zelk2_statistics.h"

#include "app/app.h"
#include "app/publics.h"
#include "platform/dbf/table.h"
#include "views/statistics_table.h"
#include "zelkmod/zelk2_module.h"

#include <QFileInfo>

namespace zelk {

namespace {

constexpr int kTotalRow = 6;
constexpr int kTimeRows[] = {10, 14, 18, 22};
constexpr qint64 kFlowRateProbe = 50;

} // namespace

// "trip.dbf" gives "tripstat.dbf"; a name without the extension is only added to.
QString Zelk2StatsGrid::table_path(const QString& filename) {
    QString base = filename;
    if (base.endsWith(".dbf", Qt::CaseInsensitive)) base.chop(4);
    return base + "stat.dbf";
}

bool Zelk2StatsGrid::update(const StatsGridHost& host, QString* why) {
    app().publics.waitwindowmesg = "Calculating Statistics - Please wait";
    // Each return below goes through this, so the wait message is cleared on failure too.
    const auto done = [&](bool ok, const QString& reason) {
        app().publics.waitwindowmesg = "Clear";
        if (!ok && why) *why = reason;
        return ok;
    };
    dbf::Table copy;
    if (!copy.open(host.filename, dbf::OpenMode::ReadOnly)) return done(false, copy.error());
    dbf::Table* probes = zelk2_table("probes");
    dbf::Table* quanity = zelk2_table("quanity");
    QList<int> fields;
    std::vector<double> upper, lower;
    std::vector<StatisticsColumn> columns;
    headings_.clear();
    for (const ViewReading& r : host.channels) {
        // Field numbers count from 1, the table's columns from 0.
        fields << r.fieldnumber - 1;
        columns.push_back(statistics_column(r, probes, quanity));
        upper.push_back(columns.back().upper_limit);
        lower.push_back(columns.back().lower_limit);
        headings_ << (host.is_dds ? r.long_name.trimmed()
                                  : r.long_name.trimmed() + ":" + r.readingtype);
    }
    block_ = host.viewblockendnum > host.viewblockstartnum;
    SampleRange range;
    // With equal or reversed ends the range keeps its default.
    if (block_) range = {false, host.viewblockstartnum, host.viewblockendnum};
    const std::vector<ColumnStatistics> stats = table_statistics(copy, fields, upper, lower, range);
    cells_.clear();
    for (size_t k = 0; k < columns.size() && k < stats.size(); ++k) {
        StatisticsColumn c = columns[k];
        const bool flow = c.probe == kFlowRateProbe && c.allowsum;
        // Worked out as a plain column: the flow amount of the main grid is not made here.
        if (flow) c.probe = 0;
        auto cells = statistics_cells(stats[k], c, host.period);
        for (int row : kTimeRows)
            cells[size_t(row)].clear();
        // `flow` was taken before the probe was set to 0, so it still tells a flow channel here.
        if (flow && firstupdate) cells[size_t(kTotalRow)].clear();
        cells_.push_back(std::move(cells));
    }

    // The table: one text column per channel and Type.
    dbf::Table t;
    QList<dbf::FieldDef> defs;
    int width = 20;
    for (const auto& cells : cells_)
        for (const QByteArray& c : cells)
            width = std::max(width, int(c.size()));
    // All channel columns share the width of the longest cell, at least 20 and at most 254, the
    // limit of a character field.
    for (size_t k = 0; k < cells_.size(); ++k)
        defs << dbf::character_field("ch" + QByteArray::number(qint64(k + 1)),
                                     std::min(width, 254));
    defs << dbf::character_field("Type", 20);
    if (!t.create(table_path(host.filename), defs, dbf::TableForm::FoxPro2))
        return done(false, t.error());
    // One flat list, row by row in field order: with two channels ch1, ch2, Type, then ch1 again.
    std::vector<dbf::Value> values;
    const auto& labels = statistics_labels();
    for (int row = 0; row < kStatisticsRows; ++row) {
        for (const auto& cells : cells_)
            values.emplace_back(cells[size_t(row)]);
        values.emplace_back(labels[size_t(row)]);
    }
    const bool ok = t.append_rows({}, values) && t.close();
    // Reached only once the table was created; after an earlier failure the next build still
    // counts as the first.
    firstupdate = false;
    return done(ok, t.error());
}

} // namespace zelk
