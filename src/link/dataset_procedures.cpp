/*
 * Answers small requests about datasets from the shared tables and the public settings. The
 * readers use the current master record and fall back to a fixed text when a table is not open.
 * The file name and plotting functions return little themselves: their results land in the publics
 * and in the App's GraphArrays, where callers pick them up. Plotting needs min_chx and max_chx set
 * beforehand and can move the current record of the dataset table.
 */
#include "link/dataset_procedures.h"

#include "app/publics.h"
#include "link/link_context.h"

#include "app/app.h"
#include "app/tables.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double kNoValue = -999999999;
constexpr char kDatasetExtension[] = ".zelk7ds";

// Null when there are no shared tables, so callers test the result before using it.
dbf::Table* shared(const char* alias) {
    Tables* tables = shared_tables();
    return tables ? tables->table(alias) : nullptr;
}

double ten_places(double v) {
    return std::round(v * 1e10) / 1e10;
}

} // namespace

QByteArray logtype_to_shortname() {
    dbf::Table* logtype = shared("logtype");
    dbf::Table* master = shared("master");
    if (!logtype || !master) return "UNKNOWN?";
    const qint64 type = master->get("logtype").integer();
    if (!logtype->locate([type](const dbf::RecordView& r) {
            return qint64(r.number(r.table().field_index("logtypenum"))) == type;
        }))
        return "UNKNOWN?";
    // Reads the row that the successful locate has just made current.
    return logtype->get("logtypestr").text().trimmed();
}

QByteArray trips_to_text() {
    const dbf::Table* master = shared("master");
    // Without a master table the text is "0".
    return QByteArray::number(master ? master->get("trips").integer() : 0);
}

bool make_Zelk7DS() {
    const LinkHooks& hooks = link_context().hooks;
    // Only the absent hook gets its reason here; when the hook runs, its result is passed on
    // unchanged.
    if (!hooks.save_dataset) {
        app().publics.errormessage = "The dataset could not be saved";
        return false;
    }
    return hooks.save_dataset();
}

void create_log_and_dbf_full_file_name(const QString& full_data_file_name) {
    Publics& p = app().publics;
    QString name = full_data_file_name;
    if (name.endsWith(QLatin1String(kDatasetExtension), Qt::CaseInsensitive))
        name.chop(int(sizeof(kDatasetExtension) - 1));
    // Without a separator both searches give -1, so cut + 1 is 0 and the whole name stays.
    // "C:\data\Run1.Zelk7DS" is reduced to "Run1" before safe_file_name sees it.
    const qsizetype cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    name = safe_file_name(name.mid(cut + 1));
    p.full_dbf_file_name = p.folder_dbf + name + ".dbf";
    p.full_log_file_name = p.folder_log + name + ".log";
}

GraphArrays& graph_arrays() {
    return app().service<GraphArrays>();
}

bool calc_graph_arrays_for_printing(int gtype, const std::vector<bool>& graph_channel) {
    dbf::Table* dataset = shared("dataset");
    if (gtype != 1 || !dataset) return false;
    Publics& p = app().publics;
    const int type_field = dataset->field_index("sam_type");
    const int dt_field = dataset->field_index("sam_dt");

    // The sample rows in table order, with their times.
    std::vector<qint64> recnos;
    std::vector<qint64> times;
    dataset->scan([&](const dbf::RecordView& r) {
        // Returning true moves the scan on to the next row. Without a sam_type column no row
        // qualifies, and the chosen channels get empty arrays.
        if (type_field < 0 || r.number(type_field) != 1) return true;
        recnos.push_back(r.recno());
        times.push_back(dt_field < 0 ? 0 : r.value(dt_field).msecs());
        return true;
    });
    qint64 earliest = 0, latest = 0;
    // With no sample rows, min_dt and max_dt keep their previous values.
    if (!times.empty()) {
        earliest = *std::min_element(times.begin(), times.end());
        latest = *std::max_element(times.begin(), times.end());
        p.min_dt = dbf::Value::from_msecs(earliest).datetime();
        p.max_dt = dbf::Value::from_msecs(latest).datetime();
    }
    const double time_span = double(latest - earliest) / 1000.0;
    const double value_span = p.max_chx - p.min_chx;

    GraphArrays& arrays = graph_arrays();
    for (size_t k = 0; k < graph_channel.size(); ++k) {
        if (!graph_channel[k]) continue;
        const int channel = int(k + 1);
        const int field = dataset->field_index("ch" + QByteArray::number(channel));
        std::vector<PlotPoint> points;
        points.reserve(recnos.size());
        for (size_t i = 0; i < recnos.size(); ++i) {
            // A sample 50 s after the earliest in a 200 s span lands at 25.
            const double x =
                time_span > 0 ? double(times[i] - earliest) / 1000.0 / time_span * 100.0 : 0.0;
            // A missing channel column or an unreachable record keeps this marker, so it is
            // plotted like a stored no-value.
            double value = kNoValue;
            if (field >= 0 && dataset->go(recnos[i])) value = dataset->get(field).number();
            double y;
            // Tested before scaling, since the marker would otherwise land far outside the plot.
            // On a scale of 0 to 50, a value of 10 gives 80, because positions count down from the
            // top.
            if (value == kNoValue)
                y = 100.0;
            else if (value_span != 0)
                y = 100.0 - (value - p.min_chx) / value_span * 100.0;
            else
                y = 50.0;
            points.push_back({ten_places(x), ten_places(y)});
        }
        // Channels whose flag is not set keep the array of an earlier calculation.
        arrays.graph[channel] = std::move(points);
    }
    return true;
}

} // namespace zelk
