/*
 * Keeps a sample table open next to in-memory lists of its times, types, sample numbers and event
 * names, so that filtering and ordering need no reads from disk. Opening, loading and creating all
 * hand their table to take_table(), which finds the columns and lets read_rows() rebuild the
 * lists. A row is numbered from 0, one less than its record number, and that number indexes the
 * lists. The spans given out point into the object's own vectors, so they must not be kept across
 * a reload, a close or a change of filter. Value columns are read on first request and then kept.
 */
#include "zelkmod/work_dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace zelk {

namespace {

bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

// The value columns ch1, ch2, ... as long as they run on without a gap.
std::vector<int> value_fields_of(const dbf::Table& t) {
    std::vector<int> fields;
    for (int k = 1;; ++k) {
        const int f = t.field_index("ch" + QByteArray::number(k));
        // With ch1, ch2 and ch4 present, the search ends at k = 3 and the table counts as having
        // two readings.
        if (f < 0) break;
        fields.push_back(f);
    }
    return fields;
}

} // namespace

// Takes ownership whatever the result. When sam_type or sam_dt is absent, the rows are still read,
// with 0 in place of the absent column, and the table stays attached although false is returned.
bool WorkDataset::take_table(std::unique_ptr<dbf::Table> table, QString* why) {
    table_ = std::move(table);
    type_field_ = table_->field_index("sam_type");
    dt_field_ = table_->field_index("sam_dt");
    num_field_ = table_->field_index("sam_num");
    name_field_ = table_->field_index("typename");
    diff_field_ = table_->field_index("timediff");
    value_fields_ = value_fields_of(*table_);
    read_rows();
    if (type_field_ < 0 || dt_field_ < 0)
        return fail(why, path_ + ": the table has no sam_type or sam_dt column");
    return true;
}

// An existing table that opens is emptied and keeps its own columns, including value columns.
// Otherwise a new one is created with the five basic columns only, so it has no readings until
// load() replaces it.
bool WorkDataset::open_empty(const QString& path, QString* why) {
    close();
    path_ = path;
    auto t = std::make_unique<dbf::Table>();
    if (QFileInfo::exists(path) && t->open(path)) {
        if (!t->zap()) return fail(why, t->error());
        return take_table(std::move(t), why);
    }
    const QList<dbf::FieldDef> plain = {
        dbf::numeric_field("sam_num", 10), dbf::numeric_field("sam_type", 3),
        dbf::typed_field("sam_dt", dbf::FieldType::DateTime), dbf::character_field("typename", 30),
        dbf::numeric_field("timediff", 10)};
    if (!t->create(path, plain)) return fail(why, t->error());
    return take_table(std::move(t), why);
}

// Replaces the work table with a copy of the source, at the path set by an earlier open; the
// source is opened read-only. Filter and date-time order are lost, since close() resets both.
bool WorkDataset::load(const QString& source, QString* why) {
    if (path_.isEmpty()) return fail(why, "The work table has no place");
    const QString work = path_;
    // The work file has to be closed here, because copy_to() is about to write over it.
    close();
    path_ = work;
    dbf::Table from;
    QString reason;
    if (!from.open(source, dbf::OpenMode::ReadOnly))
        reason = from.error();
    else if (!from.copy_to(work))
        reason = from.error();
    from.close();
    if (reason.isEmpty()) {
        auto t = std::make_unique<dbf::Table>();
        if (t->open(work)) return take_table(std::move(t), why);
        reason = t->error();
    }
    // Nothing half-loaded stays: the work table is left empty.
    open_empty(work);
    return fail(why, reason);
}

bool WorkDataset::open(const QString& path, QString* why) {
    close();
    path_ = path;
    auto t = std::make_unique<dbf::Table>();
    if (!t->open(path)) return fail(why, t->error());
    return take_table(std::move(t), why);
}

bool WorkDataset::copy_visible_to(const QString& path, QString* why) {
    if (!table_) return fail(why, "The work table is not open");
    dbf::CopyOptions options;
    if (filter_) {
        // One flag per row, so the copy filter can answer for a record at once instead of
        // searching visible(). Only membership counts: the order in which visible() lists the rows
        // does not affect which are copied.
        std::vector<bool> shown(msecs_.size(), false);
        for (qint64 row : visible())
            shown[size_t(row)] = true;
        options.filter = [shown = std::move(shown)](const dbf::RecordView& r) {
            // Records count from 1 and the flags from 0, so record 5 is answered by shown[4].
            const qint64 row = r.recno() - 1;
            return row >= 0 && size_t(row) < shown.size() && shown[size_t(row)];
        };
    }
    if (!table_->copy_to(path, options)) return fail(why, table_->error());
    return true;
}

bool WorkDataset::clear(QString* why) {
    if (!table_) return fail(why, "The work table is not open");
    // The filter goes before the table is emptied, so it is off even when zap() fails. The
    // date-time order setting is kept.
    filter_.reset();
    if (!table_->zap()) return fail(why, table_->error());
    read_rows();
    return true;
}

// Returns everything but path_ to the state of an empty dataset. names_ keeps its blank entry,
// because name number 0 must always exist, and a list without rows counts as being in time order.
void WorkDataset::close() {
    if (table_) table_->close();
    table_.reset();
    msecs_.clear();
    sam_nums_.clear();
    types_.clear();
    name_of_.clear();
    names_ = {QByteArray()};
    time_order_.clear();
    all_rows_.clear();
    forget_columns();
    filter_.reset();
    dt_order_ = false;
    in_time_order_ = true;
}

// These caches hold row numbers and values by row, so they must be dropped whenever the rows are
// read again; otherwise old values would appear under new rows.
void WorkDataset::forget_columns() {
    columns_.clear();
    visible_cache_.clear();
    cache_filter_.reset();
}

void WorkDataset::read_rows() {
    msecs_.clear();
    sam_nums_.clear();
    types_.clear();
    name_of_.clear();
    names_ = {QByteArray()};
    forget_columns();
    // Each distinct name is stored once and rows keep its number, with 0 reserved for blank. Names
    // "A", "", "B", "A" give the numbers 1, 0, 2, 1.
    QHash<QByteArray, quint16> known = {{QByteArray(), 0}};
    if (table_) {
        const qint64 n = table_->reccount();
        msecs_.reserve(size_t(n));
        sam_nums_.reserve(size_t(n));
        types_.reserve(size_t(n));
        // Entries are appended in scan order, and the rest of the class treats position i as
        // record i + 1, so every record must add exactly one entry to each list, even when a
        // column is absent.
        table_->scan([&](const dbf::RecordView& r) {
            msecs_.push_back(dt_field_ < 0 ? 0 : r.value(dt_field_).msecs());
            types_.push_back(type_field_ < 0 ? 0 : int(std::lround(r.number(type_field_, 0))));
            sam_nums_.push_back(num_field_ < 0 ? 0 : qint64(std::llround(r.number(num_field_, 0))));
            const QByteArray name = name_field_ < 0 ? QByteArray() : r.value(name_field_).text();
            auto it = known.constFind(name);
            // Past the limit a name reads blank: event names are few.
            if (it == known.constEnd() && names_.size() < 65535) {
                // The size before the append is the new name's number. The limit keeps the largest
                // at 65534, which fits in quint16.
                it = known.insert(name, quint16(names_.size()));
                names_.push_back(name);
            }
            name_of_.push_back(it == known.constEnd() ? 0 : *it);
            return true;
        });
    }
    all_rows_.resize(msecs_.size());
    std::iota(all_rows_.begin(), all_rows_.end(), qint64(0));
    sort_by_time();
}

// Rows already in order need no second list, and by_time() then uses all_rows_. Otherwise the
// stable sort keeps rows of equal time in file order: times 30, 10, 20, 10 give the rows 1, 3, 2,
// 0.
void WorkDataset::sort_by_time() {
    in_time_order_ = std::is_sorted(msecs_.begin(), msecs_.end());
    time_order_.clear();
    if (in_time_order_) return;
    time_order_ = all_rows_;
    std::stable_sort(time_order_.begin(), time_order_.end(),
                     [&](qint64 a, qint64 b) { return msecs_[size_t(a)] < msecs_[size_t(b)]; });
}

void WorkDataset::set_filter(const QDateTime& from, const QDateTime& to) {
    set_filter_msecs(dbf::Value(from).msecs(), dbf::Value(to).msecs());
}

void WorkDataset::set_filter_msecs(qint64 from, qint64 to) {
    filter_ = std::make_pair(from, to);
}

// Both ends are included, as in visible_by_time(); the two must agree, or the same filter would
// show different rows depending on the order in use.
bool WorkDataset::passes(qint64 row) const {
    if (!filter_) return true;
    const qint64 t = msecs_[size_t(row)];
    return t >= filter_->first && t <= filter_->second;
}

std::span<const qint64> WorkDataset::by_time() {
    return in_time_order_ ? std::span<const qint64>(all_rows_)
                          : std::span<const qint64>(time_order_);
}

// The rows within the filter lie side by side in time order, so two binary searches find them
// without copying. For times 10, 20, 20, 30 and a filter from 20 to 20, lo is position 1 and hi
// position 3, which gives two rows.
std::span<const qint64> WorkDataset::visible_by_time() {
    const std::span<const qint64> order = by_time();
    if (!filter_) return order;
    const auto time_of = [&](qint64 row) { return msecs_[size_t(row)]; };
    const auto lo = std::lower_bound(order.begin(), order.end(), filter_->first,
                                     [&](qint64 row, qint64 t) { return time_of(row) < t; });
    // Searching from lo onwards keeps hi from falling before it, so a filter whose end precedes
    // its start gives an empty span and not a negative length.
    const auto hi = std::upper_bound(lo, order.end(), filter_->second,
                                     [&](qint64 t, qint64 row) { return t < time_of(row); });
    return order.subspan(size_t(lo - order.begin()), size_t(hi - lo));
}

// When the file is already in time order, the slice by time is also the slice in file order. Only
// file order over unsorted times can leave the shown rows scattered, and those are collected into
// a list.
std::span<const qint64> WorkDataset::visible() {
    if (dt_order_ || in_time_order_) return visible_by_time();
    if (!filter_) return all_rows_;
    // The list is rebuilt when the filter differs from the one it was made for. forget_columns()
    // clears that stored filter, which forces a rebuild after the rows are read again.
    if (cache_filter_ != filter_) {
        visible_cache_.clear();
        for (qint64 row : all_rows_)
            if (passes(row)) visible_cache_.push_back(row);
        cache_filter_ = filter_;
    }
    return visible_cache_;
}

QDateTime WorkDataset::sam_dt(qint64 row) const {
    return dbf::Value::from_msecs(msecs_[size_t(row)]).datetime();
}

// Reads from the table itself and moves its current record. A missing column or a record that
// cannot be reached gives 0, while a null cell gives NaN, so a caller can tell null from zero.
double WorkDataset::timediff(qint64 row) {
    if (!table_ || diff_field_ < 0 || !table_->go(row + 1)) return 0;
    const dbf::Value v = table_->get(diff_field_);
    return v.is_null() ? std::numeric_limits<double>::quiet_NaN() : v.number();
}

// Readings count from 1, and a number outside the table's columns gives an empty span. Null cells
// are held as NaN.
std::span<const double> WorkDataset::column(int k) {
    static const std::vector<double> none;
    if (!table_ || k < 1 || k > int(value_fields_.size())) return none;
    auto it = columns_.find(k);
    if (it == columns_.end())
        it = columns_
                 .emplace(k, table_->column_numbers(value_fields_[size_t(k - 1)],
                                                    std::numeric_limits<double>::quiet_NaN()))
                 .first;
    return it->second;
}

// An unknown reading ends up here as an empty column, so it yields NaN just as a row out of range
// does, and callers need only one test.
double WorkDataset::value(int k, qint64 row) {
    const std::span<const double> c = column(k);
    return row >= 0 && size_t(row) < c.size() ? c[size_t(row)]
                                              : std::numeric_limits<double>::quiet_NaN();
}

qint64 WorkDataset::sample_count() {
    qint64 n = 0;
    for (qint64 row : visible())
        n += is_sample(row);
    return n;
}

// The result is a row number, not a time. It is the earliest row when visible() is in time order,
// and otherwise the first in file order.
std::optional<qint64> WorkDataset::first_visible() {
    const auto v = visible();
    if (v.empty()) return std::nullopt;
    return v.front();
}

std::optional<qint64> WorkDataset::last_visible() {
    const auto v = visible();
    if (v.empty()) return std::nullopt;
    return v.back();
}

std::optional<qint64> WorkDataset::first_visible_sample() {
    for (qint64 row : visible())
        if (is_sample(row)) return row;
    return std::nullopt;
}

std::optional<qint64> WorkDataset::last_visible_sample() {
    const auto v = visible();
    // Walks back from the end and stops at the first match, so trailing event rows are skipped
    // without going through the whole list.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (is_sample(*it)) return *it;
    return std::nullopt;
}

// Looks at every periodic sample, whatever the filter, and needs no order: times 30, 10, 20 give
// 10 and 30. Without a periodic sample there is no range.
std::optional<std::pair<qint64, qint64>> WorkDataset::sample_time_range() const {
    std::optional<std::pair<qint64, qint64>> range;
    for (size_t i = 0; i < msecs_.size(); ++i) {
        if (types_[i] != kPeriodicSample) continue;
        const qint64 t = msecs_[i];
        if (!range)
            range = std::make_pair(t, t);
        else
            range = std::make_pair(std::min(range->first, t), std::max(range->second, t));
    }
    return range;
}

} // namespace zelk
