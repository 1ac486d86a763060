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
    if (is_dds) return "Derived dataset " + from_cp1252(dataset).trimmed();
    Tables* t = shared_tables();
    dbf::Table* types = t ? t->table("logtype") : nullptr;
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
        const int draw = legend->field_index("draw");
        const int max = legend->field_index("max");
        const int min = legend->field_index("min");
        legend->scan([&](const dbf::RecordView& r) {
            LegendFacts f;
            f.draw = draw >= 0 && r.value(draw).logical();
            f.max = max >= 0 ? r.number(max) : 0;
            f.min = min >= 0 ? r.number(min) : 0;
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
        const int field = int(p.reportfieldnumber[r]) - 1;
        if (field < 2 || field >= copy->field_count()) continue;
        PrintedChannel c;
        c.row = int(r + 1);
        c.name = r < p.reportlong.size() ? from_cp1252(p.reportlong[r]) : QString();
        c.units = r < p.reportunits.size() ? from_cp1252(p.reportunits[r]) : QString();
        c.colour = print_colour(c.row);
        c.low = source.graphpcrange ? rows[r].min : g.min_chx;
        c.high = source.graphpcrange ? rows[r].max : g.max_chx;
        g.channels.push_back(std::move(c));
        fields.push_back(field);
    }

    // The rows of the marked block (headings 13 and 15), else of every sample, in table order.
    const qint64 from = p.reportheadings[12].toLongLong();
    const qint64 to = p.reportheadings[14].toLongLong();
    const bool ranged = !(from == 0 && to == 0);
    dbf::Table table;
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
    const dbf::FieldType time_type = table.field(1).type;
    const bool dated = time_type == dbf::FieldType::DateTime || time_type == dbf::FieldType::Date;
    // Only the columns drawn are read: the date-time and the channels, and the sample number
    // where a marked block picks the rows (else only the first and last row's are needed).
    const size_t lead = ranged ? 2 : 1;
    QList<int> read;
    if (ranged) read << 0;
    read << 1;
    for (int field : fields)
        read << field;
    // A blank sample number reads as 0, a blank date-time as its 0.
    const auto sample_of = [](double number) {
        const qint64 whole = std::fabs(number) < 9e18 ? qint64(number) : 0;
        return number != number          ? 0
               : double(whole) == number ? whole
                                         : qint64(std::llround(number));
    };
    // The keys' extremes, taken from each block's keys while they are at hand.
    qint64 lo_key = std::numeric_limits<qint64>::max(), hi_key = std::numeric_limits<qint64>::min();
    const auto note_keys = [&](size_t from) {
        if (from >= g.keys.size()) return;
        const auto [lo, hi] = std::minmax_element(g.keys.begin() + qsizetype(from), g.keys.end());
        lo_key = std::min(lo_key, *lo);
        hi_key = std::max(hi_key, *hi);
    };
    table.scan_columns(1, read, nan, [&](qint64 rows, std::span<const double> v) {
        const double* samples = v.data();
        const double* times = v.data() + (lead - 1) * size_t(rows);
        // The block's rows taken: all of them, or those of the marked block.
        qint64 begin = 0, end = rows;
        bool whole_run = true;
        if (ranged) {
            while (begin < rows &&
                   !(sample_of(samples[begin]) >= from && sample_of(samples[begin]) <= to))
                ++begin;
            end = begin;
            while (end < rows && sample_of(samples[end]) >= from && sample_of(samples[end]) <= to)
                ++end;
            for (qint64 r = end; r < rows && whole_run; ++r)
                whole_run = !(sample_of(samples[r]) >= from && sample_of(samples[r]) <= to);
        }
        if (!whole_run) { // rows of the block out of sample order: one at a time
            const size_t at = g.keys.size();
            for (qint64 r = 0; r < rows; ++r) {
                const qint64 sample = sample_of(samples[r]);
                if (ranged && (sample < from || sample > to)) continue;
                if (g.keys.empty()) first_sample = sample;
                last_sample = sample;
                g.keys.push_back(dated && times[r] == times[r] ? qint64(times[r]) : 0);
                for (size_t k = 0; k < fields.size(); ++k)
                    g.channels[k].values.push_back(v[(lead + k) * size_t(rows) + size_t(r)]);
            }
            note_keys(at);
            return true;
        }
        if (begin == end) return true;
        if (ranged) {
            if (g.keys.empty()) first_sample = sample_of(samples[begin]);
            last_sample = sample_of(samples[end - 1]);
        }
        // The keys and their extremes in one pass, each key written once.
        qint64 lo = lo_key, hi = hi_key;
        if (dated) {
            for (qint64 r = begin; r < end; ++r) {
                const qint64 key = times[r] == times[r] ? qint64(times[r]) : 0;
                lo = std::min(lo, key);
                hi = std::max(hi, key);
                g.keys.push_back(key);
            }
        } else {
            g.keys.insert(g.keys.end(), size_t(end - begin), 0);
            lo = std::min<qint64>(lo, 0);
            hi = std::max<qint64>(hi, 0);
        }
        lo_key = lo;
        hi_key = hi;
        for (size_t k = 0; k < fields.size(); ++k) {
            const double* column = v.data() + (lead + k) * size_t(rows);
            g.channels[k].values.insert(g.channels[k].values.end(), column + begin, column + end);
        }
        return true;
    });
    if (!ranged && !g.keys.empty() && table.go_top()) {
        first_sample = sample_of(table.number_at(table.recno(), 0, nan));
        if (table.go_bottom()) last_sample = sample_of(table.number_at(table.recno(), 0, nan));
    }
    if (!g.keys.empty()) {
        g.min_msecs = g.first_key = lo_key;
        g.max_msecs = g.last_key = hi_key;
        g.has_times = true;
    }

    g.heading = heading_line_1();
    const QByteArray name = p.reportheadings[1].toByteArray();
    g.logger_line = logger_line(p.reportheadings[2].toLongLong(), p.reportheadings[3].toByteArray(),
                                p.reportheadings[4].toByteArray(), source.is_dds, name);
    g.dataset_line = "Dataset " + from_cp1252(name).trimmed();
    if (g.has_times)
        g.dataset_line +=
            ", samples " + QString::number(first_sample) + " to " + QString::number(last_sample);
    g.yspan = shipped_yspan();
    g.format = app().environment.date_time;
    return g;
}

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
        if (it == arrays.graph.end()) continue;
        const std::vector<PlotPoint>& points = it->second;
        if (!keys_taken) {
            for (const PlotPoint& pt : points)
                g.keys.push_back(qint64(std::llround(pt[0] * kKeyScale)));
            keys_taken = true;
        }
        PrintedChannel c;
        c.row = n;
        const VariantRow* map = k < p.out_ch_map.size() ? &p.out_ch_map[k] : nullptr;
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
        for (const PlotPoint& pt : points)
            c.values.push_back(100 - pt[1]);
        g.channels.push_back(std::move(c));
    }
    if (p.min_dt.isValid() && p.max_dt.isValid()) {
        g.min_msecs = dbf::Value(p.min_dt).msecs();
        g.max_msecs = dbf::Value(p.max_dt).msecs();
        g.has_times = true;
    }
    g.heading = heading.trimmed().isEmpty() ? heading_line_1() : heading.trimmed();
    TableAccess& t = app().tables();
    g.logger_line = from_cp1252("Logger: " + logtype_to_longwords() + " " +
                                t.field("master", "serialnum").toByteArray().trimmed() + " Trip " +
                                trips_to_text())
                        .trimmed();
    g.yspan = shipped_yspan();
    g.format = app().environment.date_time;
    return g;
}

} // namespace zelk
