/*
 * Reads a table through a small cache: four blocks of up to 256 rows, each holding sample numbers,
 * times and values in memory. The readers sample, msecs and value go through block_of, which finds
 * or loads the block of a row; datetime builds on msecs. A separate scan answers whether samples
 * and times ascend.
 */
#include "views/view_rows.h"

#include <limits>

namespace zelk {

namespace {
constexpr double kBlank = std::numeric_limits<double>::quiet_NaN();
}

bool ViewRows::open(const QString& path, const QList<int>& value_fields, QString* why) {
    close();
    table_ = std::make_unique<dbf::Table>();
    if (!table_->open(path, dbf::OpenMode::ReadOnly)) {
        if (why) *why = table_->error();
        table_.reset();
        return false;
    }
    fields_ = value_fields;
    count_ = table_->reccount();
    return true;
}

void ViewRows::close() {
    if (table_) table_->close();
    table_.reset();
    count_ = 0;
    blocks_ = {};
    order_known_ = false;
}

// Blocks start at rows 1, 257, 513 and so on: row 300 gives 299 / 256 * 256 + 1 = 257. If no block
// matches, the least recently used one is overwritten, unused ones first as their `used` is 0. The
// pointer therefore holds good only until the next call.
ViewRows::Block* ViewRows::block_of(qint64 row) {
    if (!table_ || row < 1 || row > count_) return nullptr;
    const qint64 first = (row - 1) / kBlockRows * kBlockRows + 1;
    Block* oldest = &blocks_[0];
    for (Block& b : blocks_) {
        if (b.first == first) {
            b.used = ++clock_;
            return &b;
        }
        if (b.used < oldest->used) oldest = &b;
    }
    Block& b = *oldest;
    b.first = first;
    // The last block may be short: with 300 rows, the one from 257 holds 44.
    b.rows = std::min(kBlockRows, count_ - first + 1);
    b.sample.assign(size_t(b.rows), 0);
    b.msecs.assign(size_t(b.rows), 0);
    b.values.assign(size_t(b.rows * fields_.size()), kBlank);
    for (qint64 k = 0; k < b.rows; ++k) {
        if (!table_->go(first + k)) break;
        b.sample[size_t(k)] = table_->get(0).integer();
        const dbf::Value when = table_->get(1);
        b.msecs[size_t(k)] = when.is_null() ? std::numeric_limits<qint64>::min() : when.msecs();
        for (qsizetype f = 0; f < fields_.size(); ++f) {
            const dbf::Value v = table_->get(fields_[f]);
            b.values[size_t(k * fields_.size() + f)] = v.is_null() ? kBlank : v.number();
        }
    }
    b.used = ++clock_;
    return &b;
}

qint64 ViewRows::sample(qint64 row) {
    const Block* b = block_of(row);
    return b ? b->sample[size_t(row - b->first)] : 0;
}

qint64 ViewRows::msecs(qint64 row) {
    const Block* b = block_of(row);
    return b ? b->msecs[size_t(row - b->first)] : std::numeric_limits<qint64>::min();
}

QDateTime ViewRows::datetime(qint64 row) {
    const qint64 ms = msecs(row);
    if (ms == std::numeric_limits<qint64>::min()) return {};
    return dbf::Value::from_msecs(ms).datetime();
}

double ViewRows::value(qint64 row, int reading) {
    const Block* b = block_of(row);
    if (!b || reading < 0 || reading >= fields_.size()) return kBlank;
    // Values lie row after row: with 3 readings, reading 1 of row 300 is at 43 * 3 + 1 = 130.
    return b->values[size_t((row - b->first) * fields_.size() + reading)];
}

// Equal neighbours do not count as a fall. A blank date-time is the lowest value, so one after a
// dated row does. The scan stops once both orders are broken.
void ViewRows::check_order() {
    if (order_known_ || !table_) return;
    order_known_ = true;
    qint64 last_sample = std::numeric_limits<qint64>::min();
    qint64 last_time = std::numeric_limits<qint64>::min();
    table_->scan([&](const dbf::RecordView& r) {
        const qint64 s = qint64(r.number(0));
        const dbf::Value t = r.value(1);
        const qint64 ms = t.is_null() ? std::numeric_limits<qint64>::min() : t.msecs();
        if (s < last_sample) samples_up_ = false;
        if (ms < last_time) times_up_ = false;
        last_sample = s;
        last_time = ms;
        return samples_up_ || times_up_;
    });
}

bool ViewRows::samples_ascending() {
    check_order();
    return samples_up_;
}

bool ViewRows::datetimes_ascending() {
    check_order();
    return times_up_;
}

} // namespace zelk
