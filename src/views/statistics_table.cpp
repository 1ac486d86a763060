/*
 * Computes the statistics of a view's columns and writes them as text rows into a scratch table.
 * update() builds a key from the marked block and the current catalogue limits, and does nothing
 * if that key is already the one shown. Otherwise it takes the sheet from the recent ones or has
 * table_statistics() scan the view's copy, and write_table() replaces the table's rows. Column
 * order is shared by the readings, fields, limits, accumulators and cells, so index k means the
 * same column throughout.
 */
#include "views/statistics_table.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "platform/dbf/table.h"
#include "views/view_data.h"

#include <limits>

namespace zelk {

namespace {

constexpr char kTypeColumn[] = "Type";
constexpr int kTextWidth = 20;
constexpr int kLongestText = 254;

} // namespace

std::vector<ColumnStatistics> table_statistics(dbf::Table& table, const QList<int>& fields,
                                               const std::vector<double>& upper,
                                               const std::vector<double>& lower,
                                               const SampleRange& range) {
    std::vector<StatisticsAccumulator> acc;
    acc.reserve(size_t(fields.size()));
    for (qsizetype k = 0; k < fields.size(); ++k)
        acc.emplace_back(upper[size_t(k)], lower[size_t(k)]);
    // Blank cells read as NaN, which the accumulators count as considered but not valid, and which
    // fails each comparison with a sample number.
    constexpr double kBlank = std::numeric_limits<double>::quiet_NaN();
    // Rows are in sample order: the block's first row is found by halving, and the scan ends at
    // the first row past the block.
    qint64 from = 1;
    if (!range.all) {
        qint64 after = table.reccount() + 1;
        // Narrows down to the first row whose sample number is not below the start. With samples 1
        // to 100 and a start of 40, the middles tried are 51, 26, 39, 45, 42, 41 and 40, and
        // `from` ends at 40.
        while (from < after) {
            const qint64 mid = from + (after - from) / 2;
            if (table.number_at(mid, 0, kBlank) < double(range.first))
                from = mid + 1;
            else
                after = mid;
        }
    }
    QList<int> read = fields;
    // The sample number is read as an extra first column, so value column k sits at position k + 1
    // in each batch.
    read.prepend(0);
    const qsizetype n = fields.size();
    table.scan_columns(from, read, kBlank, [&](qint64 rows, std::span<const double> values) {
        const double* sample = values.data();
        qint64 stop = rows; // the first row past the block
        qint64 begin = 0;
        bool contiguous = true;
        if (!range.all) {
            for (qint64 r = 0; r < rows; ++r)
                if (sample[r] > double(range.last)) {
                    stop = r;
                    break;
                }
            // Written as a negated >= so that a blank sample number, being NaN, is skipped as
            // well.
            while (begin < stop && !(sample[begin] >= double(range.first)))
                ++begin;
            // If each remaining row belongs to the block, the run can be added in one call; a
            // blank or out-of-order number inside it forces the test row by row below.
            for (qint64 r = begin; r < stop && contiguous; ++r)
                contiguous = sample[r] >= double(range.first);
        }
        for (qsizetype k = 0; k < n; ++k) {
            // A batch holds its columns one after another, `rows` values each.
            const double* column = values.data() + (k + 1) * rows;
            StatisticsAccumulator& a = acc[size_t(k)];
            if (contiguous) {
                a.add(std::span<const double>(column + begin, size_t(stop - begin)));
                continue;
            }
            for (qint64 r = begin; r < stop; ++r)
                if (sample[r] >= double(range.first)) a.add(column[r]);
        }
        // Ends the scan once a row past the block has turned up; otherwise the next batch is asked
        // for.
        return stop == rows;
    });
    std::vector<ColumnStatistics> out;
    out.reserve(acc.size());
    for (const StatisticsAccumulator& a : acc)
        out.push_back(a.result());
    return out;
}

namespace {

// Flattens what the sheet depends on in the catalogues into three numbers per column, so that keys
// compare by value.
std::vector<double> limits_of(const std::vector<StatisticsColumn>& columns) {
    std::vector<double> limits;
    limits.reserve(columns.size() * 3);
    for (const StatisticsColumn& c : columns) {
        limits.push_back(c.upper_limit);
        limits.push_back(c.lower_limit);
        limits.push_back(c.allowsum ? 1 : 0);
    }
    return limits;
}

} // namespace

StatisticsColumn statistics_column(const ViewReading& reading, dbf::Table* probes,
                                   dbf::Table* quanity) {
    StatisticsColumn c;
    c.decimals = reading.decimalplace;
    c.units = reading.units.trimmed();
    c.probe = reading.probe;
    QByteArray quantity;
    bool found = false;
    if (probes)
        probes->scan([&](const dbf::RecordView& r) {
            // Returning true moves on to the next record; false stops at the first match.
            if (r.value("idnumber").integer() != reading.probe) return true;
            c.allowsum = r.value("allowsum").logical();
            quantity = r.value("quantity").text().trimmed();
            found = true;
            return false;
        });
    // Without a matching probe the quantity is empty and could match a blank name, so the second
    // lookup is skipped and the limits stay 0.
    if (found && quanity)
        quanity->scan([&](const dbf::RecordView& r) {
            if (r.value("name").text().trimmed() != quantity) return true;
            c.upper_limit = r.value("ulimit").number();
            c.lower_limit = r.value("llimit").number();
            return false;
        });
    return c;
}

bool ViewStatistics::update() {
    const ViewProperties& p = view_.props();
    SampleRange range;
    if (p.block_marked()) range = {false, p.viewblockstartnum, p.viewblockendnum};
    // The limits and totals come from the catalogues each time: a sheet made under other limits
    // (the user changed them with the view open) is not shown again.
    Tables* tables = shared_tables();
    dbf::Table* probes = tables ? tables->table("probes") : nullptr;
    dbf::Table* quanity = tables ? tables->table("quanity") : nullptr;
    const int n = p.numberofchannels();
    std::vector<StatisticsColumn> columns;
    std::vector<double> upper, lower;
    QList<int> fields;
    for (const ViewReading& r : p.readings) {
        columns.push_back(statistics_column(r, probes, quanity));
        upper.push_back(columns.back().upper_limit);
        lower.push_back(columns.back().lower_limit);
        // Field numbers of the readings count from 1, those of the scan from 0.
        fields << r.fieldnumber - 1;
    }
    const SheetKey key{range, limits_of(columns)};
    if (done_ && *done_ == key) return false;
    // Going back to a recent block still rewrites the table, which holds only the sheet shown
    // last.
    for (const auto& [seen, sheet] : recent_)
        if (seen == key) {
            sheet_ = sheet;
            done_ = key;
            write_table();
            return true;
        }

    Publics& pub = app().publics;
    pub.waitwindowmesg = "Calculating Statistics - Please wait";
    message_display("Calculating Statistics");

    std::vector<ColumnStatistics> stats;
    if (dbf::Table* copy = view_.copy())
        stats = table_statistics(*copy, fields, upper, lower, range);
    // Without a copy to scan, each column gets empty statistics and so shows "No Data".
    stats.resize(size_t(n));

    StatisticsSheet sheet;
    sheet.block = !range.all;
    for (int i = 0; i < n; ++i) {
        const ViewReading& r = p.readings[size_t(i)];
        sheet.columns << (p.is_dds ? "S" + QByteArray::number(i + 1) : r.column);
        sheet.headings << (p.is_dds ? r.long_name.trimmed()
                                    : r.long_name.trimmed() + ":" + r.readingtype);
        sheet.kinds << r.readingtype;
        sheet.cells.push_back(statistics_cells(stats[size_t(i)], columns[size_t(i)], p.period));
        // Stops at 99%: four columns give 24, 49, 74 and 99.
        message_display("Calculating Statistics " + QByteArray::number(qint64(99.0 / n * (i + 1))) +
                        "%");
    }
    sheet_ = std::move(sheet);
    done_ = key;
    ++computations_;
    constexpr size_t kRecent = 8;
    // Drops the sheet computed longest ago; showing a sheet again does not renew its place.
    if (recent_.size() == kRecent) recent_.erase(recent_.begin());
    recent_.emplace_back(key, sheet_);
    write_table();

    pub.waitwindowmesg = "Clear";
    message_display(" ");
    return true;
}

bool ViewStatistics::write_table() {
    // Texts are never cut: a column is widened past 20 characters when a text needs it.
    int width = kTextWidth;
    for (const auto& cells : sheet_.cells)
        for (const QByteArray& c : cells)
            width = std::max(width, int(c.size()));
    width = std::min(width, kLongestText);
    const QString path = view_.statistics_table_path();
    dbf::Table t;
    bool ok;
    // The open comes last because it is also what readies the table for emptying in the other
    // branch. A first update, a changed width or a failed open makes the table anew.
    if (firstupdate_ || width != width_ || !t.open(path)) {
        QList<dbf::FieldDef> defs;
        for (const QByteArray& name : sheet_.columns)
            defs << dbf::character_field(name, width);
        defs << dbf::character_field(kTypeColumn, kTextWidth);
        // A scratch table beside the view's copy, gone when the view closes.
        ok = t.create(path, defs, dbf::TableForm::FoxPro2, true);
        firstupdate_ = false;
        width_ = width;
    } else {
        ok = t.zap_in_place();
    }
    if (!ok) {
        app().publics.errormessage = t.error().toLocal8Bit();
        return false;
    }
    std::vector<dbf::Value> values;
    const auto& labels = statistics_labels();
    // Values go in row by row, each row ending with its label, to match the field order of value
    // columns followed by Type.
    for (int row = 0; row < kStatisticsRows; ++row) {
        for (const auto& cells : sheet_.cells)
            values.emplace_back(cells[size_t(row)]);
        values.emplace_back(labels[size_t(row)]);
    }
    ok = t.append_rows({}, values) && t.close();
    if (!ok) app().publics.errormessage = t.error().toLocal8Bit();
    return ok;
}

} // namespace zelk
