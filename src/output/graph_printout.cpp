/*
 * Gathers what a printed graph draws into one GraphPrintout, by two separate routes.
 * view_graph_printout reopens the file of a view's table copy, reads the drawn columns block by
 * block, drops rows outside the marked block and returns nothing, with the reason in errormessage,
 * when a step fails. arrays_graph_printout converts the percent positions in graph_arrays() into
 * the same structure and has no failing path. The routes differ in the unit of their keys,
 * date-time milliseconds against millionths of a percent, so a key has meaning only relative to
 * first_key and last_key.
 */
#include "output/graph_printout.h"

#include "app/app.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/table_access.h"
#include "app/tables.h"
#include "link/dataset_procedures.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "setup/logger_words.h"
#include "views/graph/graph_legend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelk {

namespace {

// Only records the reason; the caller still has to return nothing itself. A run that succeeds does
// not clear an earlier message.
void fail(const QByteArray& why) {
    app().publics.errormessage = why;
}

QString trimmed_text(const QVariant& v) {
    return from_cp1252(v.toByteArray()).trimmed();
}

QString heading_line_1() {
    return trimmed_text(option_value("reporttxt1"));
}

} // namespace

QByteArray print_colour_field(int row) {
    // Rows outside 1 to 16 take the nearest end: row 23 gives graphcol16.
    return "graphcol" + QByteArray::number(std::clamp(row, 1, 16));
}

QColor print_colour(int row) {
    const QVariant v = option_value(print_colour_field(row).constData());
    return v.isValid() ? colour_of(qint64(v.toDouble())) : QColor(Qt::black);
}

std::vector<YSpanEntry> shipped_yspan() {
    Tables* t = shared_tables();
    dbf::Table* yspan = t ? t->table("yspan") : nullptr;
    return yspan ? read_yspan(*yspan) : std::vector<YSpanEntry>{};
}

QString logger_line(qint64 logtype, const QByteArray& serialnum, const QByteArray& trips,
                    bool is_dds, const QByteArray& dataset) {
    // A derived dataset returns before a table is touched, and its type, serial number and trips
    // are ignored.
    if (is_dds) return "Derived dataset " + from_cp1252(dataset).trimmed();
    Tables* t = shared_tables();
    dbf::Table* types = t ? t->table("logtype") : nullptr;
    // Without the logtype table the bare type number stands in for the long words, so the line is
    // still made.
    const QByteArray words = types ? logtype_to_longwords(*types, logtype)
                                   : "Logge Type " + QByteArray::number(logtype) + " UNKNOWN?";
    return from_cp1252("Logger: " + words + " " + serialnum.trimmed() + " Trip " + trips.trimmed())
        .trimmed();
}

std::optional<GraphPrintout> view_graph_printout(const ViewGraphSource& source, const Publics& p) {
    Tables* tables = shared_tables();
    dbf::Table* copy = tables ? tables->table(source.filename) : nullptr;
    dbf::Table* legend = tables ? tables->table(source.legendfilename) : nullptr;
    if (!copy) {
        fail("The view's table " + source.filename + " is not open");
        return std::nullopt;
    }
    if (!legend) {
        fail("The view's legend " + source.legendfilename + " is not open");
        return std::nullopt;
    }

    // The legend's rows in channel order: which are drawn and, for percent of range, the
    // extremes the view scaled them by.
    struct LegendFacts {
        bool draw = false;
        double max = 0, min = 0;
    };
    std::vector<LegendFacts> rows;
    {
        // A negative index means the legend lacks the column: without draw no channel is drawn,
        // without max or min that extreme is 0.
        const int draw = legend->field_index("draw");
        const int max = legend->field_index("max");
        const int min = legend->field_index("min");
        legend->scan([&](const dbf::RecordView& r) {
            LegendFacts f;
            f.draw = draw >= 0 && r.value(draw).logical();
            f.max = max >= 0 ? r.number(max) : 0;
            f.min = min >= 0 ? r.number(min) : 0;
            // Undrawn rows are stored too, because the position in rows also indexes
            // reportfieldnumber, reportlong and reportunits.
            rows.push_back(f);
            return true;
        });
    }

    GraphPrintout g;
    g.scale_type = source.graphpcrange ? GraphScaleType::Percent : GraphScaleType::Absolute;
    g.min_chx = source.graphpcrange ? 0 : source.graphmin;
    g.max_chx = source.graphpcrange ? 100 : source.graphmax;
    std::vector<int> fields; // 0-based column of each drawn channel
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].draw || r >= p.reportfieldnumber.size()) continue;
        // Field numbers count from 1, table columns from 0. Columns 0 and 1 are read below as
        // sample number and date-time, so field 3 (column 2) is the first accepted as a channel
        // and field 2 is passed over.
        const int field = int(p.reportfieldnumber[r]) - 1;
        if (field < 2 || field >= copy->field_count()) continue;
        PrintedChannel c;
        // The row is the legend position, not a count of drawn channels: if only the fifth is
        // drawn, it keeps row 5 and the colour graphcol5.
        c.row = int(r + 1);
        c.name = r < p.reportlong.size() ? from_cp1252(p.reportlong[r]) : QString();
        c.units = r < p.reportunits.size() ? from_cp1252(p.reportunits[r]) : QString();
        c.colour = print_colour(c.row);
        // In percent mode each channel spans the box by its own extremes: with min 10 and max 30,
        // a reading of 20 lies halfway up.
        c.low = source.graphpcrange ? rows[r].min : g.min_chx;
        c.high = source.graphpcrange ? rows[r].max : g.max_chx;
        g.channels.push_back(std::move(c));
        // Kept in step with g.channels: fields[k] is the column that fills channel k.
        fields.push_back(field);
    }

    // The rows of the marked block (headings 13 and 15), else of every sample, in table order.
    const qint64 from = p.reportheadings[12].toLongLong();
    const qint64 to = p.reportheadings[14].toLongLong();
    // Empty headings convert to 0, so 0 and 0 together mean no marked block; 0 to 5 is still a
    // range.
    const bool ranged = !(from == 0 && to == 0);
    dbf::Table table;
    // A second, read-only Table on the same file, so that go_top and go_bottom below move its own
    // record position and not that of the view's copy.
    if (!table.open(copy->path(), dbf::OpenMode::ReadOnly)) {
        fail(table.error().toLocal8Bit());
        return std::nullopt;
    }
    const qint64 expected = table.reccount();
    g.keys.reserve(size_t(expected));
    for (PrintedChannel& c : g.channels)
        c.values.reserve(size_t(expected));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    qint64 first_sample = 0, last_sample = 0;
    // A blank sample number reads as 0, a blank date-time as its 0.
    const auto sample_of = [](double number) {
        // The cast is made only below 9e18, since converting a double beyond the qint64 range is
        // undefined; NaN fails this test as well.
        const qint64 whole = std::fabs(number) < 9e18 ? qint64(number) : 0;
        // NaN is the one value unequal to itself and gives 0. Whole numbers pass unchanged, others
        // are rounded: 12.6 gives 13.
        return number != number          ? 0
               : double(whole) == number ? whole
                                         : qint64(std::llround(number));
    };
    // Only the columns drawn are read, each straight into its array, with the sample number
    // where a marked block picks the rows (else only the first and last row's are needed).
    std::vector<dbf::Table::ColumnTarget> targets = {{1, nullptr, &g.keys}};
    // The targets point into g.channels, so no channel may be added or moved until the read has
    // ended.
    for (size_t k = 0; k < fields.size(); ++k)
        targets.push_back({fields[k], &g.channels[k].values, nullptr});
    std::vector<double> samples; // of the block just read
    // The keys' extremes, taken from each block's keys while they are at hand.
    qint64 lo_key = std::numeric_limits<qint64>::max(), hi_key = std::numeric_limits<qint64>::min();
    // Covers the keys from index `from` to the end and carries the result on in lo_key and hi_key,
    // so it has to run once for each block, after unwanted rows are gone.
    const auto note_keys = [&](size_t from) {
        // Four of each, each key to one, so that they are not one long chain of comparisons.
        qint64 lo[4] = {lo_key, lo_key, lo_key, lo_key}, hi[4] = {hi_key, hi_key, hi_key, hi_key};
        const qint64* k = g.keys.data() + from;
        const qint64* end = g.keys.data() + g.keys.size();
        for (; end - k >= 4; k += 4)
            for (int j = 0; j < 4; ++j) {
                lo[j] = std::min(lo[j], k[j]);
                hi[j] = std::max(hi[j], k[j]);
            }
        // The up to three keys left over: of 10 keys, eight go through the loop above and two come
        // here.
        for (; k != end; ++k) {
            lo[0] = std::min(lo[0], *k);
            hi[0] = std::max(hi[0], *k);
        }
        lo_key = std::min({lo[0], lo[1], lo[2], lo[3]});
        hi_key = std::max({hi[0], hi[1], hi[2], hi[3]});
    };
    // Of a block just read, the rows whose sample lies in the marked block are kept, in table
    // order, whatever order the samples are in.
    const double low = double(from), high = double(to);
    const auto keep_marked = [&](qint64 rows) {
        // The reader has already appended the block to the keys and channels, so its rows are the
        // last ones; samples holds this block alone.
        const size_t begin = g.keys.size() - size_t(rows);
        // Whole numbers within the bounds round within them: a block that lies inside the
        // marked block is kept as it is.
        qint64 outside = 0;
        // The negated test also counts NaN as outside. It may count too many, which only costs the
        // slower path: with a block from 5, a sample of 4.7 is outside here but rounds to 5 below
        // and is kept.
        for (const double* n = samples.data(); n != samples.data() + rows; ++n)
            outside += !(*n >= low && *n <= high);
        if (outside == 0) {
            // begin is 0 as long as no earlier block has left a row, so this is the first row
            // kept.
            if (begin == 0) first_sample = sample_of(samples.front());
            last_sample = sample_of(samples.back());
            samples.clear();
            note_keys(begin);
            return;
        }
        // Closes the gaps in place; kept never passes r, so no row is overwritten before it is
        // read. With begin 100, samples 4, 5, 6, 9 and a marked block 5 to 6, rows 101 and 102
        // move to 100 and 101 and the arrays are cut to 102.
        size_t kept = begin;
        for (size_t r = begin; r < g.keys.size(); ++r) {
            const qint64 sample = sample_of(samples[r - begin]);
            if (sample < from || sample > to) continue;
            if (kept == 0) first_sample = sample;
            last_sample = sample;
            if (kept != r) {
                g.keys[kept] = g.keys[r];
                for (PrintedChannel& c : g.channels)
                    c.values[kept] = c.values[r];
            }
            ++kept;
        }
        // Keys and values are cut to the same length, because the next block's begin is worked out
        // from the keys alone but indexes both.
        g.keys.resize(kept);
        for (PrintedChannel& c : g.channels)
            c.values.resize(kept);
        samples.clear();
        note_keys(begin);
    };
    bool read_all;
    if (ranged) {
        targets.push_back({0, &samples, nullptr});
        read_all = table.read_columns(1, targets, nan, 0, keep_marked);
    } else {
        read_all = table.read_columns(1, targets, nan, 0, [&](qint64 rows) {
            note_keys(g.keys.size() - size_t(rows));
        });
        // Without a marked block the sample column is not read through; two single reads give the
        // numbers of the table's first and last rows.
        if (read_all && !g.keys.empty() && table.go_top()) {
            first_sample = sample_of(table.number_at(table.recno(), 0, nan));
            if (table.go_bottom()) last_sample = sample_of(table.number_at(table.recno(), 0, nan));
        }
    }
    // A copy that could not be read to its end is not printed as if it were whole.
    if (!read_all) {
        fail(table.error().toLocal8Bit());
        return std::nullopt;
    }
    // With no row kept, lo_key and hi_key still hold their starting extremes and must not reach
    // the printout.
    if (!g.keys.empty()) {
        g.min_msecs = g.first_key = lo_key;
        g.max_msecs = g.last_key = hi_key;
        g.has_times = true;
    }

    g.heading = heading_line_1();
    const QByteArray name = p.reportheadings[1].toByteArray();
    // Counted from 1, headings 2 to 5 supply the dataset name, logger type, serial number and
    // trips.
    g.logger_line = logger_line(p.reportheadings[2].toLongLong(), p.reportheadings[3].toByteArray(),
                                p.reportheadings[4].toByteArray(), source.is_dds, name);
    g.dataset_line = "Dataset " + from_cp1252(name).trimmed();
    // These are the samples of the first and last kept rows in table order, which need not be the
    // smallest and largest.
    if (g.has_times)
        g.dataset_line +=
            ", samples " + QString::number(first_sample) + " to " + QString::number(last_sample);
    g.yspan = shipped_yspan();
    g.format = app().environment.date_time;
    return g;
}

// Walks the flags in order and converts the graph of each set one. The scale type is not passed
// in, so scale_type keeps its default, and dataset_line stays empty.
GraphPrintout arrays_graph_printout(const std::vector<bool>& graph_channel,
                                    const std::vector<QString>& names,
                                    const std::vector<QString>& units, const QString& heading) {
    const Publics& p = app().publics;
    const GraphArrays& arrays = graph_arrays();
    GraphPrintout g;
    g.min_chx = p.min_chx;
    g.max_chx = p.max_chx;
    // Positions in percent, kept to a millionth: 0 at the left edge, 100 at the right.
    constexpr double kKeyScale = 1e6;
    g.first_key = 0;
    g.last_key = qint64(100 * kKeyScale);
    bool keys_taken = false;
    for (size_t k = 0; k < graph_channel.size(); ++k) {
        if (!graph_channel[k]) continue;
        const int n = int(k + 1);
        const auto it = arrays.graph.find(n);
        // A set flag whose graph has no array is skipped and leaves no legend entry.
        if (it == arrays.graph.end()) continue;
        const std::vector<PlotPoint>& points = it->second;
        // The first drawn graph supplies the x positions for all channels, so the others need
        // their points at the same positions. 12.5 percent becomes key 12500000.
        if (!keys_taken) {
            for (const PlotPoint& pt : points)
                g.keys.push_back(qint64(std::llround(pt[0] * kKeyScale)));
            keys_taken = true;
        }
        PrintedChannel c;
        c.row = n;
        const VariantRow* map = k < p.out_ch_map.size() ? &p.out_ch_map[k] : nullptr;
        // A given name wins even when it is empty; the channel map is asked only beyond the end of
        // names.
        c.name = k < names.size()         ? names[k]
                 : map && map->size() > 4 ? trimmed_text((*map)[4])
                                          : QString();
        if (c.name.isEmpty()) c.name = "Channel " + QString::number(n);
        c.units = k < units.size()         ? units[k]
                  : map && map->size() > 2 ? trimmed_text((*map)[2])
                                           : QString();
        c.colour = print_colour(n);
        // The arrays measure down from the top: 0 at max_chx, 100 at min_chx.
        c.low = 0;
        c.high = 100;
        c.values.reserve(points.size());
        // Turned round so that larger means higher: a point at 25, a quarter down from the top,
        // becomes 75 between low 0 and high 100.
        for (const PlotPoint& pt : points)
            c.values.push_back(100 - pt[1]);
        g.channels.push_back(std::move(c));
    }
    // The keys here are positions, not times, so the time axis takes its ends from min_dt and
    // max_dt and is left out unless both are valid.
    if (p.min_dt.isValid() && p.max_dt.isValid()) {
        g.min_msecs = dbf::Value(p.min_dt).msecs();
        g.max_msecs = dbf::Value(p.max_dt).msecs();
        g.has_times = true;
    }
    g.heading = heading.trimmed().isEmpty() ? heading_line_1() : heading.trimmed();
    TableAccess& t = app().tables();
    // Put together from the master table's serial number and the argument-free text helpers, not
    // through logger_line() above.
    g.logger_line = from_cp1252("Logger: " + logtype_to_longwords() + " " +
                                t.field("master", "serialnum").toByteArray().trimmed() + " Trip " +
                                trips_to_text())
                        .trimmed();
    g.yspan = shipped_yspan();
    g.format = app().environment.date_time;
    return g;
}

} // namespace zelk
