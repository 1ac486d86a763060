#include "datasets/join/splice_run.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "datasets/dds_format.h"
#include "datasets/dds_table.h"
#include "datasets/join/join_output.h"
#include "datasets/join/join_sources.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelk {

namespace {

constexpr char kSpliceTitle[] = "Splice";

bool refuse(const QByteArray& text, const QByteArray& title = kSpliceTitle,
            MessageIcon icon = MessageIcon::Warning) {
    app().display().message_box(text, title, icon);
    return false;
}

// A dataset's table with its channel count: a derived table's columns less 3, half of a logger
// table's columns less 2.
struct SpliceTable {
    SourceColumns columns;
    int channels = 0;
};

std::optional<SpliceTable> read_table(const SourceDataset& d, int wanted, QString* why) {
    int fields = 0;
    {
        dbf::Table t;
        if (d.table_path.isEmpty() || !t.open(d.table_path, dbf::OpenMode::ReadOnly)) {
            *why = d.table_path.isEmpty()
                       ? "The data table of " + from_cp1252(d.name) + " was not found"
                       : t.error();
            return std::nullopt;
        }
        fields = t.field_count();
    }
    SpliceTable s;
    s.channels = d.is_dds ? fields - 3 : (fields - 2) / 2;
    if (wanted < 0) wanted = s.channels;
    QList<int> value_fields;
    // A channel this table lacks reads as no data.
    for (int a = 1; a <= wanted; ++a)
        value_fields << (a <= s.channels ? value_field(d.is_dds, s.channels, a) : -1);
    if (!read_source_columns(d.table_path, value_fields, &s.columns, why)) return std::nullopt;
    return s;
}

// The first and last times of a table's rows that have one.
std::optional<std::pair<qint64, qint64>> time_span(const std::vector<qint64>& msecs) {
    auto first = std::find_if(msecs.begin(), msecs.end(), [](qint64 t) { return t != kNoTime; });
    auto last = std::find_if(msecs.rbegin(), msecs.rend(), [](qint64 t) { return t != kNoTime; });
    if (first == msecs.end()) return std::nullopt;
    return std::make_pair(*first, *last);
}

} // namespace

bool run_splice(const QByteArray& main_dataset, const QByteArray& second_dataset) {
    MasterBackOnActive back_on_active;
    const std::optional<QString> target = ask_dds_target("splice_", main_dataset, kSpliceTitle);
    if (!target) return false;
    if (same_table_path(*target, active_table_path()))
        return refuse("You are trying to create a Splice File\rthat has the same filename as the "
                      "Active Dataset\rand I'm not coping with this real well",
                      "I just can't do that, not now, not never");
    const std::optional<SourceDataset> second = find_source_dataset(second_dataset);
    if (!second) return false;
    const std::optional<SourceDataset> main = find_source_dataset(main_dataset);
    if (!main) return false;

    QString why;
    std::optional<SpliceTable> m = read_table(*main, -1, &why);
    if (!m) return refuse(to_cp1252(why));
    const int n = m->channels;
    std::optional<SpliceTable> s = read_table(*second, n, &why);
    if (!s) return refuse(to_cp1252(why));
    if (n < 1) return refuse("The main dataset " + main->name + " has no channels");
    if (m->columns.msecs.empty() || m->columns.msecs.back() == kNoTime)
        return refuse("The main dataset " + main->name + " holds no samples to continue");

    const qint64 last_main = m->columns.msecs.back();
    const auto span = time_span(s->columns.msecs);
    if (!span || span->second <= last_main)
        return refuse("Nothing to Splice", {}, MessageIcon::None);
    const auto [first_second, last_second] = *span;
    // A period of 0 would never reach the second dataset's end.
    const qint64 period = std::llround(main->period * 1000.0);
    if (period < 1)
        return refuse("The main dataset " + main->name +
                      " has no sample period, so it cannot be continued");
    const qint64 extra = (last_second - last_main + period - 1) / period;
    const qint64 main_rows = qint64(m->columns.msecs.size());
    const qint64 limit = join_row_limit(n);
    if (main_rows + extra > limit)
        return refuse("The Splice file would hold " + QByteArray::number(main_rows + extra) +
                      " rows of " + QByteArray::number(n) + " channels; it can hold at most " +
                      QByteArray::number(limit) + ".");

    // The header: a derived main dataset's own, else one entry per stored reading.
    QByteArray header = m->columns.header;
    if (!main->is_dds) {
        if (int(main->channels.size()) < n)
            return refuse("The channels of " + main->name + " do not match its data table");
        header = build_dds_header(
            std::vector<DdsChannel>(main->channels.begin(), main->channels.begin() + n));
    }

    // Sample numbers and times: the main dataset's, then on at its period.
    std::vector<qint64> sample = std::move(m->columns.sample);
    std::vector<qint64> msecs = std::move(m->columns.msecs);
    sample.reserve(size_t(main_rows + extra));
    msecs.reserve(size_t(main_rows + extra));
    while (msecs.back() < last_second) {
        sample.push_back(sample.back() + 1);
        msecs.push_back(msecs.back() + period);
    }
    const size_t rows = msecs.size();

    std::vector<std::vector<double>> columns = std::move(m->columns.values);
    for (auto& c : columns)
        c.resize(rows, kNoData); // the gap, and whatever the second dataset cannot fill
    // The spliced part starts at the first appended row not before the second's first time,
    // with the second's first record not before that row's time; then record by record.
    size_t row = size_t(main_rows);
    while (row < rows && msecs[row] < first_second)
        ++row;
    const std::vector<qint64>& t2 = s->columns.msecs;
    size_t record = 0;
    if (row < rows)
        while (record < t2.size() && (t2[record] == kNoTime || t2[record] < msecs[row]))
            ++record;
    for (; row < rows && record < t2.size(); ++row, ++record)
        for (int a = 0; a < n; ++a)
            columns[size_t(a)][row] = s->columns.values[size_t(a)][record];

    if (!write_derived_table(sample, msecs, columns, header, "splice_temp.dds", *target, &why))
        return refuse("The Splice file could not be written:\r" + to_cp1252(why));
    if (!register_derived_dataset(*target)) return refuse(app().publics.errormessage);
    return true;
}

} // namespace zelk
