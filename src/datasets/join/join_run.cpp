/*
 * Carries out a join from the user's request to a registered dataset. run_join checks the request,
 * asks for the target, builds a time base in one of three ways, resolves each list row to a table
 * field, then reads and matches one column at a time. The file is written only after every column
 * has been matched. Helpers that stop the join show their own message and return false or nothing,
 * so callers return without adding another. Times and margins are in milliseconds here, while the
 * request gives seconds.
 */
#include "datasets/join/join_run.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "datasets/dds_format.h"
#include "datasets/dds_table.h"
#include "datasets/join/join_list.h"
#include "datasets/join/join_output.h"
#include "datasets/join/join_sources.h"
#include "datasets/join/join_timebase.h"
#include "datasets/registry.h"
#include "link/memory_model.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelk {

namespace {

constexpr char kJoinTitle[] = "Join";
// About 134 years, and above the range of a signed 32-bit integer, hence the 64-bit type.
constexpr qint64 kPickerReachSeconds = 4228250625; // 255^4

void box(const QByteArray& text, const QByteArray& title, MessageIcon icon = MessageIcon::Warning) {
    app().display().message_box(text, title, icon);
}

// Always returns false, so that a check can show its message and leave in one statement.
bool refuse(const QByteArray& text, const QByteArray& title = kJoinTitle) {
    box(text, title);
    return false;
}

bool refuse_text(const QString& text) {
    return refuse(to_cp1252(text));
}

// True means the join must stop and the message has already been shown.
bool limit_exceeded(qint64 rows, int channels) {
    const qint64 limit = join_row_limit(channels);
    if (rows <= limit) return false;
    refuse("The Join file would hold " + QByteArray::number(rows) + " rows of " +
           QByteArray::number(channels) + " channels; it can hold at most " +
           QByteArray::number(limit) + ".\rChoose a longer period or a shorter span.");
    return true;
}

void margin_warning(qint64 margin_ms, qint64 step_ms) {
    // With a step of 60000 ms, a margin of 59000 passes silently and 58000 warns. This is only a
    // warning: the join goes on.
    if (margin_ms >= step_ms - 1000) return;
    box("The Synchronisation margine is less than\rthe Join file Period. Some Data will be "
        "lost\rin the Join",
        "Join file data loss");
    box(QByteArray::number(margin_ms / 1000) + "  " + QByteArray::number(step_ms / 1000), {},
        MessageIcon::None);
}

// The dataset's own sample numbers and times become the rows unchanged, blank times included;
// match_donor leaves such rows at no-data.
std::optional<TimeBase> one_dataset_base(const QByteArray& name, int channels) {
    const std::optional<SourceDataset> d = find_source_dataset(name);
    if (!d) {
        box("Not Found", {}, MessageIcon::None);
        return std::nullopt;
    }
    SourceColumns c;
    QString why;
    // An empty field list reads just the sample numbers and times.
    if (!read_source_columns(d->table_path, {}, &c, &why)) {
        refuse_text(why);
        return std::nullopt;
    }
    if (c.msecs.empty()) {
        refuse("The Time Base Dataset " + name + " holds no samples");
        return std::nullopt;
    }
    if (limit_exceeded(qint64(c.msecs.size()), channels)) return std::nullopt;
    return TimeBase{std::move(c.sample), std::move(c.msecs)};
}

std::optional<TimeBase> grid_base(qint64 start, qint64 stop, qint64 step, qint64 margin_ms,
                                  int channels) {
    const qint64 rows = grid_rows(start, stop, step);
    // The row count is checked before make_grid, so that an oversized grid is never allocated.
    if (limit_exceeded(rows, channels)) return std::nullopt;
    TimeBase base = make_grid(start, rows, step);
    margin_warning(margin_ms, step);
    return base;
}

// Spans the earliest start to the latest stop at the longest period. Spans of 0 to 100 s every 10
// s and 50 to 200 s every 30 s give a grid from 0 to 200 s every 30 s, which is 7 rows, the last
// at 180 s.
std::optional<TimeBase> all_datasets_base(const std::vector<JoinRow>& rows, qint64 margin_ms) {
    std::optional<DatasetSpan> all;
    for (const JoinRow& row : rows) {
        const std::optional<SourceDataset> d = find_source_dataset(row.filename);
        // A row without a dataset or a programming time adds nothing to the span. If the dataset
        // is missing altogether, join_columns stops the join later.
        if (!d || !d->lastprog.isValid()) continue;
        // A derived dataset has no logger memory behind it: it holds all its samples.
        const qint64 first = d->is_dds ? 1 : FirstSampleNumber(d->totsamples);
        const DatasetSpan s =
            dataset_span(to_msecs(d->lastprog), d->start, d->period, first, d->totsamples);
        if (!all) {
            all = s;
            continue;
        }
        all->start = std::min(all->start, s.start);
        all->stop = std::max(all->stop, s.stop);
        all->period = std::max(all->period, s.period);
    }
    if (!all) {
        box("Not Found", {}, MessageIcon::None);
        return std::nullopt;
    }
    // The step is at least one second, because grid_rows gives no rows for a step below 1.
    return grid_base(all->start, all->stop, std::max<qint64>(all->period, 1000), margin_ms,
                     int(rows.size()));
}

std::optional<TimeBase> specified_base(const JoinRequest& r, qint64 margin_ms, int channels) {
    // Checked before the grid is built, since a step of 0 would give no rows.
    if (r.period_seconds < 1) {
        refuse("The Period for Join File must be at least 0:00:01");
        return std::nullopt;
    }
    // An invalid time would become kNoTime, which is a marker and no point to count a grid from. A
    // finish at or before the start is let through and gives a single row.
    if (!r.start.isValid() || !r.finish.isValid()) {
        refuse("The Start and Finish of the Join File must be set");
        return std::nullopt;
    }
    return grid_base(to_msecs(r.start), to_msecs(r.finish), r.period_seconds * 1000, margin_ms,
                     channels);
}

// A row's source, its header entry and the table field of its values.
struct JoinColumn {
    SourceDataset source;
    DdsChannel entry;
    // One less than the list's fieldnum, which counts from 1.
    int field = 0; // 0-based
};

// Builds the header entries; the first stop shows its messages.
std::optional<std::vector<JoinColumn>> join_columns(const std::vector<JoinRow>& rows) {
    std::vector<JoinColumn> columns;
    for (const JoinRow& row : rows) {
        std::optional<SourceDataset> d = find_source_dataset(row.filename);
        if (!d) {
            box("File Not Found - Join " + row.filename + "   Master ", {}, MessageIcon::None);
            box("Not Found", {}, MessageIcon::None);
            return std::nullopt;
        }
        // The position of the column among the dataset's channels, as the row was added.
        const qint64 at = d->is_dds ? row.fieldnum - 2 : row.fieldnum - d->readings - 2;
        // Sample and Datetime come first, so field 3 of a derived table is channel 1. In a logger
        // table with 4 stored readings the converted columns follow these, so field 7 is channel
        // 1. A row whose dataset has changed kind, or whose position falls outside the channels,
        // is refused.
        if (row.dds != d->is_dds || at < 1 || at > qint64(d->channels.size())) {
            refuse("Data Error creating join file", "Data Error");
            return std::nullopt;
        }
        JoinColumn c;
        c.entry = d->channels[size_t(at - 1)];
        c.entry.name = row.newcolhead.trimmed();
        c.field = int(row.fieldnum - 1);
        // Moved last, because the entry above is copied out of d's channels.
        c.source = std::move(*d);
        columns.push_back(std::move(c));
    }
    return columns;
}

QByteArray number(qint64 n) {
    return QByteArray::number(n);
}

bool write_and_register(const TimeBase& base, const std::vector<std::vector<double>>& values,
                        const QByteArray& header, const QString& target) {
    QString why;
    if (!write_derived_table(base.sample, base.msecs, values, header, "join_temp.dds", target,
                             &why))
        return refuse("The Join file could not be written:\r" + to_cp1252(why));
    if (!register_derived_dataset(target)) return refuse(app().publics.errormessage);
    return true;
}

} // namespace

bool run_join(const JoinRequest& request) {
    // Declared first so that it covers every return below; the lookups that follow all move
    // master.
    MasterBackOnActive back_on_active;
    const std::vector<JoinRow> rows = join_rows();
    if (rows.empty()) return refuse("No Datasets selected to Join");
    if (request.choice == TimeBaseChoice::OneDataset &&
        request.timebase_dataset.trimmed().isEmpty())
        return refuse("No Timebase Datasets selected");

    // Asked before any table is read, so that cancelling costs nothing. The other two choices may
    // come with an empty dataset name, which leaves "join_" as the suggestion.
    const std::optional<QString> target =
        ask_dds_target("join_", request.timebase_dataset, kJoinTitle);
    if (!target) return false;
    if (same_table_path(*target, active_table_path()))
        return refuse("You are trying to create a Join File\rthat has the same filename as the "
                      "Active Dataset\rand I'm not coping with this real well",
                      "I just can't do that, not now, not never");

    const int n = int(rows.size());
    if (n > kMaxJoinChannels)
        return refuse("A Join file can hold at most " + number(kMaxJoinChannels) +
                      " channels; the list has " + number(n) + ".");
    // A negative margin counts as 0. The comparisons in match_donor are strict, so a margin of 0
    // matches no sample, not even one at the same time.
    const qint64 margin = std::max<qint64>(request.margin_seconds, 0) * 1000;
    std::optional<TimeBase> base;
    switch (request.choice) {
    case TimeBaseChoice::OneDataset:
        base = one_dataset_base(request.timebase_dataset, n);
        break;
    case TimeBaseChoice::AllDatasets:
        base = all_datasets_base(rows, margin);
        break;
    case TimeBaseChoice::Specified:
        base = specified_base(request, margin, n);
        break;
    }
    if (!base) return false;

    // Every row is resolved before the first donor is read, so that a bad row stops the join
    // early.
    const std::optional<std::vector<JoinColumn>> columns = join_columns(rows);
    if (!columns) return false;
    std::vector<DdsChannel> entries;
    for (const JoinColumn& c : *columns)
        entries.push_back(c.entry);

    const qint64 total = base->rows();
    std::vector<std::vector<double>> values;
    values.reserve(size_t(n));
    for (int k = 1; k <= n; ++k) {
        const JoinColumn& c = (*columns)[size_t(k - 1)];
        message_display("Joining Data Set " + number(k) + "...");
        // Lives for one pass of the loop, so only one source table's columns are in memory at a
        // time beside the results.
        SourceColumns donor;
        QString why;
        if (!read_source_columns(c.source.table_path, {c.field}, &donor, &why))
            return refuse_text(why);
        // read_source_columns fills a field beyond the table with kNoData and still succeeds, so
        // the missing column has to be caught here.
        if (c.field >= donor.field_count)
            return refuse("Data Error creating join file", "Data Error");
        const auto progress = [&](qint64 record) {
            // Progress runs over all columns together: with 4 columns of 10000 rows, record 5000
            // of column 2 is 15000 / 40000, shown as 38%.
            const qint64 q =
                std::llround(double(record + (k - 1) * total) / double(qint64(n) * total) * 100.0);
            message_display("Joining Data Set " + number(k) + "......Join " + number(q) +
                            "% Complete");
        };
        values.push_back(match_donor(base->msecs,
                                     Donor{std::move(donor.msecs), std::move(donor.values[0])},
                                     margin, progress));
    }
    message_display("Joining Data Sets Complete");
    return write_and_register(*base, values, build_dds_header(entries), *target);
}

QDateTime join_picker_limit(const QDateTime& now) {
    return now.addSecs(kPickerReachSeconds);
}

QDateTime check_join_picker(const QDateTime& value, const QDateTime& now) {
    const QDateTime limit = join_picker_limit(now);
    // A value equal to the limit is kept without a message.
    if (value <= limit) return value;
    box("Maximum Start Time Exceeded", kJoinTitle);
    return limit;
}

int wrap_join_hour(int hour) {
    // The test for 12 and above has to come first, or 23 would become 0 instead of 9.
    if (hour > 11) return 9;
    if (hour >= 10) return 0;
    return hour;
}

} // namespace zelk
